#include "platform/Convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Regional.h"
#include "platform/Text.h"

namespace rtl {
namespace {

[[noreturn]] void InvalidInteger(std::string_view text) {
  throw EConvertError(Format("'%s' is not a valid integer value", {text}));
}

[[noreturn]] void InvalidFloat(std::string_view text) {
  throw EConvertError(Format("'%s' is not a valid floating point value", {text}));
}

[[noreturn]] void InvalidDate(std::string_view text) {
  throw EConvertError(Format("'%s' is not a valid date", {text}));
}

[[noreturn]] void InvalidDateTime(std::string_view text) {
  throw EConvertError(Format("'%s' is not a valid date and time", {text}));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// A decimal integer with leading blanks and a sign, nothing after the digits;
// false when the text is not one or the value leaves [-limit - 1, limit].
bool ScanInteger(std::string_view text, uint64_t limit, int64_t& result) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  const uint64_t bound = limit + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    if (magnitude > (bound - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  result = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// The significant decimal digits of a number: value = 0.digits times 10 to
// the power exponent. No leading or trailing zeros; empty digits are zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// More significant digits than the exact decimal value of any double has (767).
constexpr int kExactDigits = 780;

// The decimal form of a double, from the scientific text of to_chars: the
// shortest that reads back as the same double (significant 0), or the exact
// value correctly rounded to that many significant digits, a tie to even.
Decimal ToDecimal(double value, int significant) {
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char buf[kExactDigits + 16];
  const auto res = significant == 0
                       ? std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                       significant - 1);
  // "d.dddde+XX", or "de+XX" for a single digit
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  d.digits.push_back(text[0]);
  if (e > 2) d.digits.append(text.substr(2, e - 2));
  int exponent = 0;
  const char* first = text.data() + e + 1;
  if (*first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), exponent);
  d.exponent = exponent + 1;
  StripTrailingZeros(d);
  return d;
}

// The shortest decimal text that reads back as the same double: every digit
// that the value was written with (a packet's 123456789012345.67 keeps its
// cents), and no binary noise (2.285 stays 2.285 and rounds to 2.29).
Decimal ToDecimalShortest(double value) { return ToDecimal(value, 0); }

// Rounds half away from zero to the given number of places after the point.
void RoundToDecimals(Decimal& d, int decimals) {
  const int64_t keep = static_cast<int64_t>(d.exponent) + decimals;
  if (keep >= static_cast<int64_t>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  }
  StripTrailingZeros(d);
}

// To 15 significant digits, the precision at which the run-time shows
// doubles, decided on the exact binary value; a value exactly half way
// goes away from zero, as the run-time rounds (562949953421312.5 gives
// 562949953421313). Such a value has exactly 16 significant digits, the last
// a 5, which to_chars would round to even.
Decimal ToDecimal15(double value) {
  Decimal d = ToDecimal(value, 16);
  if (d.digits.size() == 16 && d.digits.back() == '5' && ToDecimal(value, kExactDigits).digits.size() == 16) {
    RoundToDecimals(d, 15 - d.exponent);
    return d;
  }
  return ToDecimal(value, 15);
}

// The digits before the point (empty for a value below 1) and after it.
std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return {};
  std::string out = d.digits.substr(0, static_cast<size_t>(d.exponent));
  out.append(static_cast<size_t>(d.exponent) - out.size(), '0');
  return out;
}

std::string FractionDigits(const Decimal& d) {
  if (d.digits.empty()) return {};
  if (d.exponent >= 0)
    return static_cast<size_t>(d.exponent) < d.digits.size() ? d.digits.substr(static_cast<size_t>(d.exponent))
                                                            : std::string{};
  return std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
}

// The value of a currency without its sign, in ten-thousandths.
uint64_t Magnitude(Currency value) {
  return value.raw < 0 ? 0 - static_cast<uint64_t>(value.raw) : static_cast<uint64_t>(value.raw);
}

const char* NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// The general text of at most 15 significant digits: fixed notation while
// the value has at most 15 digits before the point and a magnitude of at
// least 0.00001, the exponent form otherwise; no trailing zeros.
std::string GeneralText(const Decimal& d) {
  if (d.digits.empty()) return "0";
  const char separator = FormatSettings().DecimalSeparator;
  std::string out;
  if (d.negative) out += '-';
  if (d.exponent > 15 || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += separator;
      out.append(d.digits, 1);
    }
    out += 'E';
    out += IntToStr(d.exponent - 1);
    return out;
  }
  const std::string integer = IntegerDigits(d);
  out += integer.empty() ? "0" : integer;
  const std::string fraction = FractionDigits(d);
  if (!fraction.empty()) {
    out += separator;
    out += fraction;
  }
  return out;
}

// ---- number texts ---------------------------------------------------------

// The run-time's number syntax: blanks, a sign, digits with at most one
// regional decimal separator, an optional exponent, blanks. Fills the
// significant digits and the power of ten of the last of them.
struct ScannedNumber {
  bool negative = false;
  std::string digits;  // without leading zeros
  int64_t scale = 0;   // value = digits times 10 to the power scale
};

bool ScanNumber(std::string_view text, ScannedNumber& out, char separator) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';
  bool anyDigit = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (!(out.digits.empty() && c == '0')) out.digits += c;
      if (point) --out.scale;
    } else if (c == separator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size() || !IsDigit(text[i])) return false;
    int64_t exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    out.scale += negativeExponent ? -exponent : exponent;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i == text.size();
}

// ---- pattern formatting of numbers ----------------------------------------

// Splits a number pattern into its sections (positive; negative; zero).
std::vector<std::string_view> PatternSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
      if (sections.size() == 3) return sections;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

struct SectionLayout {
  int integerPlaces = 0;   // '0' and '#' before the point
  int minIntegerDigits = 0;
  int decimalPlaces = 0;   // '0' and '#' after the point
  int minDecimals = 0;
  bool grouping = false;   // a ',' anywhere in the section
};

SectionLayout ScanSection(std::string_view section) {
  SectionLayout layout;
  int firstIntegerZero = -1;
  bool point = false;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"' || c == '\'') {
      const size_t close = section.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '0' || c == '#') {
      if (!point) {
        if (c == '0' && firstIntegerZero < 0) firstIntegerZero = layout.integerPlaces;
        ++layout.integerPlaces;
      } else {
        ++layout.decimalPlaces;
        if (c == '0') layout.minDecimals = layout.decimalPlaces;
      }
    } else if (c == '.') {
      point = true;
    } else if (c == ',') {
      layout.grouping = true;
    }
  }
  if (firstIntegerZero >= 0) layout.minIntegerDigits = layout.integerPlaces - firstIntegerZero;
  return layout;
}

std::string ApplySection(std::string_view section, const Decimal& value, bool minus) {
  const SectionLayout layout = ScanSection(section);
  const TFormatSettings& settings = FormatSettings();

  Decimal rounded = value;
  RoundToDecimals(rounded, layout.decimalPlaces);
  std::string integer = IntegerDigits(rounded);
  if (integer.size() < static_cast<size_t>(layout.minIntegerDigits))
    integer.insert(0, static_cast<size_t>(layout.minIntegerDigits) - integer.size(), '0');
  std::string fraction = FractionDigits(rounded);
  if (fraction.size() < static_cast<size_t>(layout.minDecimals))
    fraction.append(static_cast<size_t>(layout.minDecimals) - fraction.size(), '0');

  std::string out;
  // A value that rounds to zero is shown without a sign.
  if (minus && !rounded.digits.empty()) out += '-';

  // The first integer placeholder also takes every digit that the pattern
  // has no place for; each later one takes one digit.
  const int64_t excess = static_cast<int64_t>(integer.size()) - layout.integerPlaces;
  size_t nextDigit = 0;
  auto emitIntegerUpTo = [&](int64_t last) {
    for (; static_cast<int64_t>(nextDigit) <= last && nextDigit < integer.size(); ++nextDigit) {
      out += integer[nextDigit];
      const size_t left = integer.size() - 1 - nextDigit;
      if (layout.grouping && left > 0 && left % 3 == 0) out += settings.ThousandSeparator;
    }
  };

  int integerIndex = 0;
  size_t fractionIndex = 0;
  bool point = false;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"' || c == '\'') {
      const size_t close = section.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? section.size() : close;
      out.append(section.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '0' || c == '#') {
      if (!point) {
        emitIntegerUpTo(excess + integerIndex++);
      } else if (fractionIndex < fraction.size()) {
        out += fraction[fractionIndex++];
      }
    } else if (c == '.') {
      if (point) continue;
      point = true;
      emitIntegerUpTo(static_cast<int64_t>(integer.size()));
      if (!fraction.empty()) out += settings.DecimalSeparator;
    } else if (c != ',') {
      out += c;
    }
  }
  return out;
}

// ---- dates ------------------------------------------------------------------

void AppendNumber(std::string& out, unsigned value, size_t width) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  const size_t length = static_cast<size_t>(res.ptr - buf);
  if (length < width) out.append(width - length, '0');
  out.append(buf, length);
}

// Digits (at most four, as the run-time reads them) with blanks around.
bool ScanDatePart(std::string_view text, size_t& i, int& value, size_t& length) {
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t start = i;
  value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    if (i - start == 4) return false;
    value = value * 10 + (text[i++] - '0');
  }
  length = i - start;
  while (i < text.size() && text[i] == ' ') ++i;
  return length > 0;
}

}  // namespace

std::string IntToStr(int64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

int32_t StrToInt(std::string_view text) {
  int64_t value = 0;
  if (!ScanInteger(text, std::numeric_limits<int32_t>::max(), value)) InvalidInteger(text);
  return static_cast<int32_t>(value);
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  int64_t scanned = 0;
  if (!ScanInteger(text, std::numeric_limits<int32_t>::max(), scanned)) return false;
  value = static_cast<int32_t>(scanned);
  return true;
}

int64_t StrToInt64(std::string_view text) {
  int64_t value = 0;
  if (!ScanInteger(text, std::numeric_limits<int64_t>::max(), value)) InvalidInteger(text);
  return value;
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return GeneralText(ToDecimal15(value));
}

std::string FloatToStr(Currency value) {
  Decimal d;
  d.negative = value.raw < 0;
  d.digits = std::to_string(Magnitude(value));
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  StripTrailingZeros(d);
  RoundToDecimals(d, 15 - d.exponent);
  return GeneralText(d);
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value, FormatSettings().DecimalSeparator)) InvalidFloat(text);
  return value;
}

bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator) {
  ScannedNumber number;
  if (!ScanNumber(text, number, decimalSeparator)) return false;
  if (number.digits.empty()) {
    value = number.negative ? -0.0 : 0.0;
    return true;
  }
  // Handed to the locale-independent reader in its own notation.
  const std::string canonical = number.digits + "e" + std::to_string(number.scale);
  double read = 0;
  const auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), read);
  if (res.ec == std::errc::result_out_of_range) {
    // Below the smallest double reads as zero; above the largest is no number.
    if (number.scale + static_cast<int64_t>(number.digits.size()) > 0) return false;
    read = 0;
  } else if (res.ec != std::errc{}) {
    return false;
  }
  value = number.negative ? -read : read;
  return true;
}

std::string FormatFloat(std::string_view pattern, double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const std::vector<std::string_view> sections = PatternSections(pattern);
  if (sections[0].empty()) return FloatToStr(value);
  const Decimal d = ToDecimalShortest(value);
  // The section is chosen by the value itself; an empty or missing negative
  // or zero section falls back to the first, which then writes the minus.
  size_t index = d.digits.empty() ? 2 : (d.negative ? 1 : 0);
  if (index >= sections.size() || sections[index].empty()) index = 0;
  const bool minus = index == 0 && d.negative;
  return ApplySection(sections[index], d, minus);
}

std::string CurrToStr(Currency value) {
  const uint64_t magnitude = Magnitude(value);
  std::string out;
  if (value.raw < 0) out += '-';
  out += IntToStr(static_cast<int64_t>(magnitude / Currency::kScale));
  unsigned fraction = static_cast<unsigned>(magnitude % Currency::kScale);
  if (fraction != 0) {
    size_t width = 4;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --width;
    }
    out += FormatSettings().DecimalSeparator;
    AppendNumber(out, fraction, width);
  }
  return out;
}

Currency StrToCurr(std::string_view text) {
  Currency value;
  if (!TryStrToCurr(text, value, FormatSettings().DecimalSeparator, TieRounding::ToEven)) InvalidFloat(text);
  return value;
}

bool TryStrToCurr(std::string_view text, Currency& value, char decimalSeparator, TieRounding ties) {
  ScannedNumber number;
  if (!ScanNumber(text, number, decimalSeparator)) return false;
  // Exact decimal arithmetic: the value in ten-thousandths.
  const std::string& digits = number.digits;
  if (digits.empty()) {
    value = Currency{};
    return true;
  }
  const int64_t whole = static_cast<int64_t>(digits.size()) + number.scale + 4;  // digits left of the cut
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (number.negative ? 1 : 0);
  if (whole > 19) return false;
  uint64_t raw = 0;
  for (int64_t k = 0; k < whole; ++k) {
    const size_t at = static_cast<size_t>(k);
    const uint64_t digit = at < digits.size() ? static_cast<uint64_t>(digits[at] - '0') : 0;
    if (raw > (limit - digit) / 10) return false;
    raw = raw * 10 + digit;
  }
  if (whole >= 0 && static_cast<size_t>(whole) < digits.size()) {
    const size_t cut = static_cast<size_t>(whole);
    const bool tail = digits.find_first_not_of('0', cut + 1) != std::string::npos;
    const bool tieUp = ties == TieRounding::AwayFromZero || raw % 2 == 1;
    if (digits[cut] > '5' || (digits[cut] == '5' && (tail || tieUp))) {
      if (raw == limit) return false;
      ++raw;
    }
  }
  value = Currency::FromRaw(number.negative ? static_cast<int64_t>(0 - raw) : static_cast<int64_t>(raw));
  return true;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(FormatSettings().ShortDateFormat, value); }

std::string DateTimeToStr(TDateTime value) {
  std::string text = DateToStr(value);
  if (value != std::trunc(value)) {
    text += ' ';
    text += FormatDateTime(FormatSettings().LongTimeFormat, value);
  }
  return text;
}

bool TryStrToDate(std::string_view text, TDateTime& result) {
  const TFormatSettings& settings = FormatSettings();
  // The order of year, month and day is the order of their first letters in
  // the short date format.
  std::string order;
  for (char c : settings.ShortDateFormat) {
    const char l = LowerAscii(c);
    if ((l == 'y' || l == 'm' || l == 'd') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "mdy";

  int year = 0, month = 0, day = 0;
  size_t yearLength = 0;
  size_t i = 0;
  for (size_t k = 0; k < 3; ++k) {
    if (k > 0) {
      if (i >= text.size() || text[i] != settings.DateSeparator) return false;
      ++i;
    }
    int value = 0;
    size_t length = 0;
    if (!ScanDatePart(text, i, value, length)) return false;
    if (order[k] == 'y') {
      year = value;
      yearLength = length;
    } else if (order[k] == 'm') {
      month = value;
    } else {
      day = value;
    }
  }
  if (i != text.size()) return false;
  if (yearLength <= 2) {
    // A two-digit year falls in the fifty years either side of this year.
    uint16_t currentYear = 0, m = 0, d = 0;
    DecodeDate(Now(), currentYear, m, d);
    const int centuryBase = currentYear - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase) year += 100;
  }
  return TryEncodeDate(year, month, day, result);
}

TDateTime StrToDate(std::string_view text) {
  TDateTime result = 0;
  if (!TryStrToDate(text, result)) InvalidDate(text);
  return result;
}

TDateTime StrToDateTime(std::string_view text) {
  const char separator = FormatSettings().TimeSeparator;
  const size_t firstSeparator = text.find(separator);
  TDateTime date = 0;
  if (firstSeparator == std::string_view::npos) {
    if (!TryStrToDate(text, date)) InvalidDateTime(text);
    return date;
  }
  // The time begins with the hour just before the first time separator; a
  // date, when there is one, stands before it, apart by a blank.
  size_t hourStart = text.find_last_not_of(' ', firstSeparator == 0 ? 0 : firstSeparator - 1);
  hourStart = hourStart == std::string_view::npos ? 0 : text.find_last_of(' ', hourStart);
  hourStart = hourStart == std::string_view::npos ? 0 : hourStart + 1;
  const std::string_view datePart = text.substr(0, hourStart);
  if (datePart.find_first_not_of(' ') != std::string_view::npos && !TryStrToDate(datePart, date)) InvalidDateTime(text);

  // Hours, minutes and optional seconds, each of at most four digits.
  int parts[3] = {0, 0, 0};
  size_t count = 0;
  size_t i = hourStart;
  while (count < 3) {
    size_t length = 0;
    if (!ScanDatePart(text, i, parts[count], length)) InvalidDateTime(text);
    ++count;
    if (i == text.size() || text[i] != separator) break;
    ++i;
  }
  if (count < 2 || i != text.size()) InvalidDateTime(text);
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) InvalidDateTime(text);
  const TDateTime time = (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
  // Before day zero the time of day counts away from zero, as the fraction
  // of a negative date-time value does.
  return date < 0 ? date - time : date + time;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  const TFormatSettings& settings = FormatSettings();
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);

  std::string out;
  char previous = 0;  // the last date or time letter, so that m after h is minutes
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const char letter = LowerAscii(c);
    if (c == '"' || c == '\'') {
      const size_t close = pattern.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '/') {
      out += settings.DateSeparator;
      ++i;
      continue;
    }
    if (c == ':') {
      out += settings.TimeSeparator;
      ++i;
      continue;
    }
    if (letter != 'y' && letter != 'm' && letter != 'd' && letter != 'h' && letter != 'n' && letter != 's' &&
        letter != 'z') {
      out += c;
      ++i;
      continue;
    }
    size_t count = 0;
    while (i < pattern.size() && LowerAscii(pattern[i]) == letter) {
      ++count;
      ++i;
    }
    const size_t width = count >= 2 ? 2 : 1;
    switch (letter) {
      case 'y':
        if (count <= 2)
          AppendNumber(out, year % 100u, 2);
        else
          AppendNumber(out, year, 4);
        break;
      case 'm':
        AppendNumber(out, previous == 'h' ? minute : month, width);
        break;
      case 'd':
        AppendNumber(out, day, width);
        break;
      case 'h':
        AppendNumber(out, hour, width);
        break;
      case 'n':
        AppendNumber(out, minute, width);
        break;
      case 's':
        AppendNumber(out, second, width);
        break;
      case 'z':
        AppendNumber(out, msec, count >= 3 ? 3 : 1);
        break;
    }
    previous = letter;
  }
  return out;
}

}  // namespace rtl
