// Duration formatting settings: how a duration is shown and typed. A
// settings object (TTimeFmtToolPersist) owns five unit formatters
// (TTimeSecCalc: seconds, minutes, hours, days, weeks) and derives from its
// settings a number display pattern for each unit and one compact format
// text, which can also be typed in and read back (CustomFormatText). Neither
// class formats a value: the patterns and the text are for the editors and
// grids that show durations.
//
// One settings object, DefaultTimeFmtTool, is made when the library loads
// and freed when it unloads; no import or export reads it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/JStrUtils.h"
#include "platform/Component.h"
#include "platform/PublishedProperties.h"
#include "platform/StringList.h"

namespace bank {

// The unit in which durations are stored.
enum class TTimeUnitsStore : uint8_t { tusDay, tusHour, tusMinute, tusSecond };
enum class TTimeRoundTo : uint8_t { trtNone, trtDay, trtHour, trtMinute };
enum class TDisplayFormatTimeMode : uint8_t {
  dftCustom,
  dftSettings,
  dftPointDH,
  dftPointHM,
  dftTime_dhms,
  dftTime_dhm,
  dftTime_hms,
  dftTime_hm,
};
enum class TEditFormatTimeMode : uint8_t { eftDefault, eftOnlyDigit, eftPointDH, eftPointHM };

extern const rtl::TEnumType TimeUnitsStoreType;
extern const rtl::TEnumType TimeRoundToType;
extern const rtl::TEnumType DisplayFormatTimeModeType;
extern const rtl::TEnumType EditFormatTimeModeType;

// Unit indexes: the five formatters and the unit tables use this order.
inline constexpr int kUnitSecond = 0;
inline constexpr int kUnitMinute = 1;
inline constexpr int kUnitHour = 2;
inline constexpr int kUnitDay = 3;
inline constexpr int kUnitWeek = 4;
inline constexpr int kUnitCount = 5;

// The letter of each unit in a value pattern, and its default names.
inline constexpr char kTimeUnitLetters[kUnitCount] = {'s', 'm', 'h', 'd', 'w'};
inline constexpr std::string_view kTimeUnitShortNames[kUnitCount] = {"s", "m", "h", "d", "t"};
inline constexpr std::string_view kTimeUnitLongNames[kUnitCount] = {" sec", " min", " godz", " dn", " ty"};
// The code of each TTimeUnitsStore in a format text: TD, TH, TM, TS.
std::string_view TimeUnitsCode(TTimeUnitsStore store);

// Calendar lengths, used while the work-day and work-week switches are off.
inline constexpr int32_t kCalendarHoursPerDay = 24;
inline constexpr int32_t kCalendarDaysPerWeek = 7;

// The characters an editor accepts in each edit mode. Loading the library
// adds the regional decimal separator in force then to every set.
const CharSet& EditFormatChars(TEditFormatTimeMode mode);

// The display settings of one unit.
class TTimeSecCalc : public rtl::TPersistent {
 public:
  // Active and hidden, with the value pattern "0", no prefix, default units
  // (the long name) and no text for a zero value.
  explicit TTimeSecCalc(uint8_t unitIndex);
  std::string_view ClassName() const override { return "TTimeSecCalc"; }
  const rtl::TPropList& PublishedProperties() const override;

  // Takes the unit index, the visibility and the Fmt properties of another
  // TTimeSecCalc; any other source is refused as the base class refuses it.
  void Assign(rtl::TPersistent* Source) override;

  // Sets the formatter active and its six Fmt properties, then derives the pattern.
  void SetFormat(std::string Pre, std::string Value, std::string Units, std::string EmptyInfo, bool LongUnits,
                 bool NeedFrac);
  // Derives DisplayFormat from the Fmt properties: up to three sections
  // (positive, negative, zero) of the number-format pattern language.
  void UpdateDisplayFormat();
  // The unit's item of a format text: the quoted prefix, the value pattern,
  // the quoted units and "/0" when a zero value is shown.
  std::string FormatItemText() const;

  // Shown only while both active and visible; setting touches the visible flag alone.
  bool Visible() const { return active_ && visible_; }
  void SetVisible(bool value) { visible_ = value; }
  uint8_t UnitIndex() const { return unitIndex_; }

  const std::string& DisplayFormat() const { return displayFormat_; }
  // A pattern set by hand lasts until the next change of a Fmt property.
  void SetDisplayFormat(std::string value);

  // Each write that changes the value derives the pattern again.
  const std::string& FmtPre() const { return fmtPre_; }
  void SetFmtPre(std::string value);
  // The value pattern, written with the unit's letter ("hh", "ss.#").
  const std::string& FmtValue() const { return fmtValue_; }
  void SetFmtValue(std::string value);
  // Empty for the default name, "_" for none.
  const std::string& FmtUnits() const { return fmtUnits_; }
  void SetFmtUnits(std::string value);
  // Non-empty: a zero value is shown; empty: it shows as an empty text.
  const std::string& FmtEmptyInfo() const { return fmtEmptyInfo_; }
  void SetFmtEmptyInfo(std::string value);
  bool FmtLongUnits() const { return fmtLongUnits_; }
  void SetFmtLongUnits(bool value);
  // Kept and copied for the editors; nothing here reads it.
  bool FmtNeedFrac() const { return fmtNeedFrac_; }
  void SetFmtNeedFrac(bool value);

 private:
  bool active_ = true;
  bool visible_ = false;
  std::string displayFormat_;
  bool fmtLongUnits_ = true;
  uint8_t unitIndex_;
  std::string fmtUnits_;
  bool fmtNeedFrac_ = false;
  std::string fmtPre_;
  std::string fmtEmptyInfo_;
  std::string fmtValue_;
};

// The five texts of a custom format text, sorted by what they say.
struct TCustomFormatParts {
  std::string UnitCodeItem;  // the first item that holds TS, TM, TH or TD
  std::string WorkDayItem;   // the first that holds #pd
  std::string WorkWeekItem;  // the first that holds #pw
  std::string FormatItems;   // the unit items, joined by ";"
  std::string ZeroText;      // from the first item that starts with a double quote
};

class TTimeFmtToolPersist : public rtl::TPersistent {
 public:
  // Hours stored, 8-hour work days and 5-day work weeks (both switched
  // off), the custom mode with an empty custom text, every formatter hidden;
  // the format text is #TH. The custom text is not read here.
  TTimeFmtToolPersist();
  ~TTimeFmtToolPersist() override;
  std::string_view ClassName() const override { return "TTimeFmtToolPersist"; }
  const rtl::TPropList& PublishedProperties() const override;

  // Takes the settings of another TTimeFmtToolPersist, written as they are
  // (no display mode, no formatters, no reading of the custom text, no new
  // format text); any other source is refused as the base class refuses it.
  void Assign(rtl::TPersistent* Source) override;

  // FormatText = BuildFormatText(DisplayFormatMode).
  virtual void RebuildFormatText();
  // Hooks for descendants; they do nothing here and nothing calls them.
  virtual void Changed();
  virtual void Modified();

  // The format text of the settings as the display mode would show them.
  std::string BuildFormatText(TDisplayFormatTimeMode mode);
  // Reads CustomFormatText into the settings and the formatters.
  void ApplyCustomFormatText();
  // HoursPerDay and DaysPerWeek from the switches: work lengths or calendar ones.
  void UpdateIntervalLengths();
  // Cuts a custom format text into its five parts.
  TCustomFormatParts SplitCustomFormatText(std::string_view text);

  // Writes take effect only when the value changes, except RoundTo and the formatters.
  TTimeUnitsStore TimeUnitsStore() const { return timeUnitsStore_; }
  void SetTimeUnitsStore(TTimeUnitsStore value);
  TTimeUnitsStore TimeUnitsDefault() const { return timeUnitsDefault_; }
  void SetTimeUnitsDefault(TTimeUnitsStore value);
  TTimeRoundTo RoundTo() const { return roundTo_; }
  void SetRoundTo(TTimeRoundTo value) { roundTo_ = value; }
  const std::string& ZeroText() const { return zeroText_; }
  void SetZeroText(std::string value);
  bool UseIntervalWeeks() const { return useIntervalWeeks_; }
  void SetUseIntervalWeeks(bool value);
  bool UseIntervalDays() const { return useIntervalDays_; }
  void SetUseIntervalDays(bool value);
  // Read at once in the custom mode, else only stored.
  const std::string& CustomFormatText() const { return customFormatText_; }
  void SetCustomFormatText(std::string value);
  const std::string& FormatText() const { return formatText_; }
  // The format text does not change with the work lengths.
  int32_t DefaultHoursPerWorkDay() const { return defaultHoursPerWorkDay_; }
  void SetDefaultHoursPerWorkDay(int32_t value);
  int32_t DefaultDaysPerWorkWeek() const { return defaultDaysPerWorkWeek_; }
  void SetDefaultDaysPerWorkWeek(int32_t value);
  // Sets the formatters up for the mode (dftSettings leaves them as they are).
  TDisplayFormatTimeMode DisplayFormatMode() const { return displayFormatMode_; }
  void SetDisplayFormatMode(TDisplayFormatTimeMode value);
  TEditFormatTimeMode EditFormatMode() const { return editFormatMode_; }
  void SetEditFormatMode(TEditFormatTimeMode value);

  // The owned formatters; writing one copies the given formatter into it (Assign).
  TTimeSecCalc* Fmt(int unit) const { return formatters_[static_cast<size_t>(unit)].get(); }
  TTimeSecCalc* FmtSecond() const { return Fmt(kUnitSecond); }
  TTimeSecCalc* FmtMinute() const { return Fmt(kUnitMinute); }
  TTimeSecCalc* FmtHour() const { return Fmt(kUnitHour); }
  TTimeSecCalc* FmtDay() const { return Fmt(kUnitDay); }
  TTimeSecCalc* FmtWeek() const { return Fmt(kUnitWeek); }
  void SetFmtSecond(TTimeSecCalc* value) { Fmt(kUnitSecond)->Assign(value); }
  void SetFmtMinute(TTimeSecCalc* value) { Fmt(kUnitMinute)->Assign(value); }
  void SetFmtHour(TTimeSecCalc* value) { Fmt(kUnitHour)->Assign(value); }
  void SetFmtDay(TTimeSecCalc* value) { Fmt(kUnitDay)->Assign(value); }
  void SetFmtWeek(TTimeSecCalc* value) { Fmt(kUnitWeek)->Assign(value); }

  // Derived for the editors.
  int32_t HoursPerDay() const { return hoursPerDay_; }
  int32_t DaysPerWeek() const { return daysPerWeek_; }
  const CharSet& EditChars() const { return editChars_; }

 protected:
  // One unit item of a custom text: makes its formatter visible and sets it.
  void ParseFormatItem(std::string_view item);
  // Shows two units, the larger with the decimal separator after it.
  void SetupPointMode(int smaller, int larger);
  // Shows days (in the d modes), hours, minutes and seconds (in the s modes) as a clock does.
  void SetupTimeMode(TDisplayFormatTimeMode mode);

 private:
  // Items of a text cut at ";" and at runs of blanks and control characters, empty ones skipped.
  const rtl::TStringList& CutIntoItems(std::string_view text);

  std::string customFormatText_;
  int32_t defaultDaysPerWorkWeek_ = 5;
  int32_t defaultHoursPerWorkDay_ = 8;
  TTimeUnitsStore timeUnitsStore_ = TTimeUnitsStore::tusHour;
  std::string zeroText_;
  bool useIntervalDays_ = false;
  bool useIntervalWeeks_ = false;
  TDisplayFormatTimeMode displayFormatMode_ = TDisplayFormatTimeMode::dftCustom;
  TEditFormatTimeMode editFormatMode_ = TEditFormatTimeMode::eftDefault;
  TTimeRoundTo roundTo_ = TTimeRoundTo::trtNone;
  int32_t hoursPerDay_ = kCalendarHoursPerDay;
  int32_t daysPerWeek_ = kCalendarDaysPerWeek;
  CharSet editChars_;
  std::unique_ptr<rtl::TStringList> workList_;
  std::string formatText_;
  TTimeUnitsStore timeUnitsDefault_ = TTimeUnitsStore::tusHour;
  std::array<std::unique_ptr<TTimeSecCalc>, kUnitCount> formatters_;
};

// The settings made at load; none before load and after unload.
extern TTimeFmtToolPersist* DefaultTimeFmtTool;

// The unit's load and unload steps: loading completes the edit character
// sets with the regional decimal separator, then makes DefaultTimeFmtTool;
// unloading frees it and gives the sets back their bare characters.
void InitializeJmTimeUtils();
void FinalizeJmTimeUtils();

}  // namespace bank
