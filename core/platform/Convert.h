// Number and date conversions with the run-time's rules and error texts.
// Every text is 1250; separators come from FormatSettings unless a function
// says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace rtl {

std::string IntToStr(int64_t value);
// A decimal 32-bit integer: leading blanks and a sign allowed, nothing after
// the digits. Raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view text);
// StrToInt's syntax without the error: false when text is not such an integer.
bool TryStrToInt(std::string_view text, int32_t& value);
int64_t StrToInt64(std::string_view text);

// Up to 15 significant digits of the exact binary value, a value half way
// rounded away from zero, the regional decimal separator, no trailing zeros;
// the exponent form ("1E20", "1,5E-7") from 10^15 up and below 0.00001.
std::string FloatToStr(double value);
// The same text of a currency value, from its own decimal digits rather than
// a double's (667307321676142.5412 gives 667307321676143); never in the
// exponent form.
std::string FloatToStr(Currency value);
// Blanks, a sign, digits with the regional decimal separator, an optional
// exponent ("1,5E3"), blanks; no digit grouping. Raises EConvertError
// "'%s' is not a valid floating point value".
double StrToFloat(std::string_view text);
// StrToFloat's syntax with the given decimal separator, without the error:
// false when text is no such number (or is beyond the largest double).
bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator);

// Pattern formatting, as "##0.00", "###0.00" or "0000.00": "0" a digit that
// is always shown, "#" a digit shown when significant, "." the regional
// decimal separator, "," digit grouping, quoted text and other characters
// copied; up to three sections for positive;negative;zero values. The value
// is taken as the shortest decimal text that reads back as the same double
// and rounded half away from zero to the pattern's decimals (2.285 gives
// 2,29; 10000000000000.01 keeps its cent); a value that rounds to zero has no
// minus sign. No exponent form.
std::string FormatFloat(std::string_view pattern, double value);

// Up to four decimals, no trailing zeros, the regional decimal separator.
std::string CurrToStr(Currency value);
// StrToFloat's syntax, read exactly and rounded to four decimals (ties to
// even); raises EConvertError "'%s' is not a valid floating point value",
// also for a value that does not fit.
Currency StrToCurr(std::string_view text);
// Which way a value half way between two neighbours goes.
enum class TieRounding { ToEven, AwayFromZero };
// StrToCurr's reading with the given decimal separator and rule for ties,
// without the error: false when text is no such number or does not fit.
bool TryStrToCurr(std::string_view text, Currency& value, char decimalSeparator, TieRounding ties);

// The short date format of FormatSettings ("yyyy-mm-dd" by default).
std::string DateToStr(TDateTime value);
// DateToStr, then a blank and the long time format, unless the value is midnight exactly.
std::string DateTimeToStr(TDateTime value);
// Three numbers in the short date format's order of year, month and day,
// separated by the regional date separator, blanks allowed around them; a
// year of one or two digits falls within 50 years of the current one.
// Raises EConvertError "'%s' is not a valid date".
TDateTime StrToDate(std::string_view text);
bool TryStrToDate(std::string_view text, TDateTime& result);
// A date as StrToDate reads it, a time of hours, minutes and optional
// seconds with the regional time separator, or a date, a blank and a time.
// Raises EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateTime(std::string_view text);
// Date and time patterns, letters in either case: yyyy, yy, m, mm (minutes
// right after an h), d, dd, h, hh, n, nn, s, ss, z, zzz, "/" (the regional
// date separator), ":" (the regional time separator) and quoted literals;
// any other character is copied. Month and day names are not supported.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

}  // namespace rtl
