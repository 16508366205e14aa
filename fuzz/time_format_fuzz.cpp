// Fuzz target for the duration texts: the input is read as a custom format
// text and as a time-span code text. Reading never fails; the format text it
// gives reads back into the same settings, whatever the input held; every
// display mode gives a format text with its unit code; the time-span text of
// any code text and value (taken from the input's first eight bytes) is made
// without an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "lib/JTimeUtils.h"
#include "lib/JmTimeUtils.h"

namespace {

using bank::TDisplayFormatTimeMode;

// The visible formatters' patterns and items.
std::string Formatters(const bank::TTimeFmtToolPersist& tool) {
  std::string out;
  for (int unit = 0; unit < bank::kUnitCount; ++unit) {
    const bank::TTimeSecCalc& fmt = *tool.Fmt(unit);
    if (fmt.Visible()) out += fmt.DisplayFormat() + '\n' + fmt.FormatItemText() + '\n';
    out += '|';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bank::InitializeJmTimeUtils();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    bank::TTimeFmtToolPersist tool;
    tool.SetCustomFormatText(std::string(text));
    const std::string formatText = tool.FormatText();
    if (!formatText.starts_with("#T")) std::abort();

    bank::TTimeFmtToolPersist again;
    again.SetCustomFormatText(formatText);
    if (again.FormatText() != formatText || Formatters(again) != Formatters(tool) ||
        again.ZeroText() != tool.ZeroText() || again.TimeUnitsStore() != tool.TimeUnitsStore() ||
        again.HoursPerDay() != tool.HoursPerDay() || again.DaysPerWeek() != tool.DaysPerWeek())
      std::abort();

    for (int mode = 1; mode <= static_cast<int>(TDisplayFormatTimeMode::dftTime_hm); ++mode) {
      tool.SetDisplayFormatMode(static_cast<TDisplayFormatTimeMode>(mode));
      if (!tool.FormatText().starts_with("#T")) std::abort();
    }

    int64_t raw = 0;
    std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
    for (int flags = 0; flags < 4; ++flags)
      (void)bank::FormatTimeSpan(text, flags & 1, flags & 2, rtl::Currency::FromRaw(raw));
  } catch (...) {
    std::abort();  // nothing here may fail
  }
  return 0;
}
