// Regional settings: one mutable global with the Polish defaults that the
// plug-ins were built for. Tests may change it and put it back with
// ResetFormatSettings.
#pragma once

#include <array>
#include <string>

namespace rtl {

// The Polish day and month names of the regional settings, in 1250: days
// from Sunday, months from January.
std::array<std::string, 7> PolishLongDayNames();
std::array<std::string, 7> PolishShortDayNames();
std::array<std::string, 12> PolishLongMonthNames();
std::array<std::string, 12> PolishShortMonthNames();

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '\xA0';  // no-break space in 1250
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongTimeFormat = "hh:nn:ss";
  // Index 0 is Sunday, as day 1 of the run-time's day-of-week numbering;
  // index 0 of the months is January.
  std::array<std::string, 7> LongDayNames = PolishLongDayNames();
  std::array<std::string, 7> ShortDayNames = PolishShortDayNames();
  std::array<std::string, 12> LongMonthNames = PolishLongMonthNames();
  std::array<std::string, 12> ShortMonthNames = PolishShortMonthNames();
};

// A function rather than a bare global, so that it is ready whenever a
// library's load hooks run.
TFormatSettings& FormatSettings();
void ResetFormatSettings();

}  // namespace rtl
