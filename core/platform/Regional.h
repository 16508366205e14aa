// Regional settings: one mutable global with the Polish defaults that the
// plug-ins were built for. Tests may change it and put it back with
// ResetFormatSettings.
#pragma once

#include <string>

namespace rtl {

struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '\xA0';  // no-break space in 1250
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongTimeFormat = "hh:nn:ss";
};

// A function rather than a bare global, so that it is ready whenever a
// library's load hooks run.
TFormatSettings& FormatSettings();
void ResetFormatSettings();

}  // namespace rtl
