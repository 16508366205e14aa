/*
 * Builds short Polish duration texts. FormatTimeSpan reads switches from a code text and passes
 * them to TimeSpanText, which splits a Currency value into hours and rounded minutes, and
 * optionally days and weeks, and appends each part with a unit word chosen by style.
 * InitializeJTimeUtils fills the character sets and the preset list, which is built through
 * FormatTimeSpan; FinalizeJTimeUtils frees and empties them.
 */
#include "lib/JTimeUtils.h"

#include <utility>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Interfaces.h"
#include "platform/Regional.h"
#include "platform/Text.h"

namespace bank {
namespace {

enum TimeSpanRow { kOneWeek, kWeeks, kOneDay, kDays, kHours, kMinutes, kRowCount };

// In 1250: the only non-ASCII letter is the "ń" of "dzień".
std::string_view UnitText(int row, int style) {
  // Converted to the active ANSI code page once, at the first call; the table leaves this slot
  // empty.
  static const std::string oneDay = rtl::Utf8ToAnsi(" dzień ");
  static constexpr std::string_view texts[kRowCount][kTimeSpanStyles] = {
      {" tydz.", "t", "t"}, {" tyg.", "t", "t"},   {"", "d", "."},
      {" dni ", "d", "."},  {" godz.", " h ", ""}, {" min.", " m ", ""},
  };
  if (row == kOneDay && style == 0) return oneDay;
  return texts[row][style];
}

// num / den rounded to the nearest whole number, halves to the even one; den > 0.
int64_t RoundHalfEven(int64_t num, int64_t den) {
  // Division truncates toward zero: 25/10 gives 2 (even), 35/10 gives 4, and -25/10 gives -2.
  int64_t quotient = num / den;
  const int64_t twice = 2 * (num % den);  // |num % den| < den, so this cannot overflow for our dens
  const int64_t sign = num < 0 ? -1 : 1;
  if (twice * sign > den || (twice * sign == den && quotient % 2 != 0)) quotient += sign;
  return quotient;
}

int64_t CheckedDiv(int64_t a, int32_t b) {
  // Raises the platform exception rather than performing an undefined integer division.
  if (b == 0) throw rtl::EDivByZero();
  return a / b;
}

// Counts only from the third character on.
bool HasCode(std::string_view fmt, std::string_view code) { return rtl::Pos(code, fmt) >= 3; }

}  // namespace

std::string_view TimeSpanUnitTexts(int row, int style) {
  if (row < 0 || row >= kRowCount || style < 0 || style >= kTimeSpanStyles) throw rtl::ERangeError();
  return UnitText(row, style);
}

std::string TimeSpanText(bool InHours, bool UseDays, bool UseWeeks, rtl::Currency Value, int32_t HoursPerDay,
                         int32_t DaysPerWeek, std::string_view EmptyText, int Style, bool Raw) {
  if (Raw) return rtl::FloatToStr(Value);
  if (Value.raw == 0) return EmptyText.empty() ? std::string("0") : std::string(EmptyText);
  // Checked after the zero case, so a zero value never raises here.
  if (Style < 0 || Style >= kTimeSpanStyles) throw rtl::ERangeError();

  int64_t hours = 0, minutes = 0;
  if (InHours) {
    // No carry: a fraction of 0.9917 hour or more gives 60 minutes.
    const int64_t fraction = Value.raw % rtl::Currency::kScale;
    hours = Value.raw / rtl::Currency::kScale;
    // Hours are held in ten-thousandths: 15000 gives 1 hour and a fraction of 5000, and
    // 5000*60/10000 rounds to 30 minutes.
    minutes = RoundHalfEven(fraction * 60, rtl::Currency::kScale);
  } else {
    // Minutes are rounded first, then split: 905000 (90.5) rounds half to even to 90, which gives
    // 1 hour 30.
    const int64_t total = RoundHalfEven(Value.raw, rtl::Currency::kScale);
    hours = total / 60;
    minutes = total % 60;
  }
  int64_t days = 0;
  if (UseDays) {
    days = CheckedDiv(hours, HoursPerDay);
    // Only reached once CheckedDiv has ruled out a zero HoursPerDay.
    hours %= HoursPerDay;
  }

  std::string text;
  const auto append = [&](int64_t number, int row) {
    text += rtl::IntToStr(number);
    text += UnitText(row, Style);
  };
  // With 8 hours per day and 5 days per week, 100 hours become 2 weeks, 2 days and 4 hours.
  if (days != 0 && UseWeeks) {
    const int64_t weeks = CheckedDiv(days, DaysPerWeek);
    days %= DaysPerWeek;
    // Negative weeks are written as negative days and hours are.
    if (weeks != 0) append(weeks, weeks == 1 ? kOneWeek : kWeeks);
  }
  // Style 2 writes a zero day count; styles 0 and 1 leave it out.
  if (days != 0)
    append(days, days == 1 ? kOneDay : kDays);
  else if (Style == 2)
    append(0, kOneDay);
  // Needs a whole hour: 1 hour 30 gives "1,5" and the hour word and ends the text here, while 0
  // hours 30 stays in minutes.
  if (minutes == 30 && hours > 0) {
    // The comma of the half hour is the text's own, whatever the region.
    text += rtl::IntToStr(hours);
    text += ",5 ";
    text += UnitText(kHours, Style);
    return text;
  }
  if (hours != 0)
    append(hours, kHours);
  else if (Style == 2)
    append(0, kHours);
  if (minutes != 0) append(minutes, kMinutes);
  return text;
}

std::string FormatTimeSpan(std::string_view Fmt, bool NoRaw, bool NoIntervals, rtl::Currency Value) {
  int style = 0;
  // The first of #Fmt0, #Fmt1 and #Fmt2 found, tested in that order, wins.
  if (rtl::Contains(Fmt, "#Fmt0"))
    style = 0;
  else if (rtl::Contains(Fmt, "#Fmt1"))
    style = 1;
  else if (rtl::Contains(Fmt, "#Fmt2"))
    style = 2;
  const bool inHours = !Fmt.starts_with("TM");
  const bool useDays = !NoIntervals && HasCode(Fmt, "#d");
  const bool useWeeks = !NoIntervals && style != 2 && HasCode(Fmt, "#w");
  const int32_t hoursPerDay = HasCode(Fmt, "#pd") ? WorkHoursPerDay : 24;
  const int32_t daysPerWeek = HasCode(Fmt, "#pw") ? WorkDaysPerWeek : 7;
  const bool raw = !NoRaw && HasCode(Fmt, "#v");
  // With no double quote the zero text is empty, so a zero value writes "0".
  return TimeSpanText(inHours, useDays, useWeeks, Value, hoursPerDay, daysPerWeek, TextBetween(Fmt, '"', '"'), style,
                      raw);
}

void FillTimeSpanPresets(rtl::TStringList& list) {
  list.Clear();
  // Hours as ten-thousandths.
  static constexpr int64_t kShortSpans[] = {1667,  2500,  3333,  5000,  6667,  7500,  8333,  10000,
                                            15000, 20000, 25000, 30000, 35000, 40000, 45000, 50000,
                                            55000, 60000, 65000, 70000, 75000, 80000};
  const auto add = [&list](int64_t raw) {
    // NoIntervals turns days and weeks off, so each preset is hours and minutes only: 1667 gives
    // 10 minutes.
    list.Add(FormatTimeSpan("TH#w#pd#pw", true, true, rtl::Currency::FromRaw(raw)));
  };
  for (int64_t raw : kShortSpans) add(raw);
  // 8 to 240 hours, never split into days.
  for (int64_t i = 1; i <= 30; ++i) add(8 * i * rtl::Currency::kScale);
  for (int64_t i = 1; i <= 12; ++i) list.Add(rtl::Format("%d h", {i}));
  for (int64_t i = 1; i <= 12; ++i) list.Add(rtl::Format("%dh", {i}));
  for (int64_t i = 1; i <= 14; ++i) list.Add(rtl::Format("%d d", {i}));
  for (int64_t i = 1; i <= 14; ++i) list.Add(rtl::Format("%dd", {i}));
}

constinit CharSet TimeSpanEditChars;
constinit CharSet TimeSpanDigitChars;
constinit rtl::TStringList* TimeSpanPresets = nullptr;

void InitializeJTimeUtils() {
  // Read once at load; later regional changes do not reach the sets.
  const char separator = rtl::FormatSettings().DecimalSeparator;
  TimeSpanEditChars = CharSet("+,-0123456789adeghimnoz" + rtl::Utf8ToAnsi("ń"));
  TimeSpanEditChars.Include(separator);
  TimeSpanDigitChars = CharSet(" 0123456789");
  TimeSpanDigitChars.Include(separator);
  TimeSpanPresets = rtl::New<rtl::TStringList>();
  FillTimeSpanPresets(*TimeSpanPresets);
}

void FinalizeJTimeUtils() {
  rtl::FreeObject(std::exchange(TimeSpanPresets, nullptr));
  TimeSpanEditChars = CharSet();
  TimeSpanDigitChars = CharSet();
}

}  // namespace bank
