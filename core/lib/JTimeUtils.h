// Short Polish texts of a duration in weeks, days, hours and minutes
// ("3 dni 4 godz.5 min."), steered by switches (TimeSpanText) or by a code
// text (FormatTimeSpan), and the preset duration texts and character sets
// that the library fills when it loads. No import or export reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/JStrUtils.h"
#include "platform/Currency.h"
#include "platform/StringList.h"

namespace bank {

inline constexpr int32_t WorkHoursPerDay = 8;
inline constexpr int32_t WorkDaysPerWeek = 5;

// The unit words (a constant table): by row (0 one week, 1 several weeks, 2
// one day, 3 several days, 4 hours, 5 minutes) and style 0, 1 or 2; a blank
// at either end belongs to the text. Raises ERangeError outside the table.
inline constexpr int kTimeSpanStyles = 3;
std::string_view TimeSpanUnitTexts(int row, int style);

// A duration as text.
// - Raw: the plain number (regional decimal separator, up to 15 significant
//   digits of the value's own decimals, rounded half away from zero),
//   nothing else.
// - Zero: EmptyText, or "0" when that is empty.
// - Otherwise the value counts hours (InHours) or minutes and is split into
//   whole hours and rounded minutes; with UseDays whole days of HoursPerDay
//   hours come off the hours, with UseWeeks whole weeks of DaysPerWeek days
//   off the days. A negative value gives negative parts.
// Raises EDivByZero when a switch that is on has a length of 0, and
// ERangeError for a style other than 0, 1 or 2.
std::string TimeSpanText(bool InHours, bool UseDays, bool UseWeeks, rtl::Currency Value, int32_t HoursPerDay,
                         int32_t DaysPerWeek, std::string_view EmptyText, int Style, bool Raw);

// TimeSpanText with its switches read from a code text: "TM" at the very
// start counts minutes; "#d", "#w", "#pd", "#pw" and "#v" count only from
// the third character on (the first two hold the unit code); "#Fmt0",
// "#Fmt1" and "#Fmt2" choose the style anywhere; the text between the first
// two double quotes is the text for zero. NoRaw turns "#v" off, NoIntervals
// turns "#d", "#w", "#pd" and "#pw" off.
std::string FormatTimeSpan(std::string_view Fmt, bool NoRaw, bool NoIntervals, rtl::Currency Value);

// Empties the list and fills it with the 104 preset duration texts.
void FillTimeSpanPresets(rtl::TStringList& list);

// Filled at load, each with the regional decimal separator in force then;
// empty before load and after unload.
extern CharSet TimeSpanEditChars;   // signs, digits and the letters of the unit words
extern CharSet TimeSpanDigitChars;  // the blank and the digits
// The presets from load to unload; none before and after.
extern rtl::TStringList* TimeSpanPresets;

// The unit's load and unload steps.
void InitializeJTimeUtils();
void FinalizeJTimeUtils();

}  // namespace bank
