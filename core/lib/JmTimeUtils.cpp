/*
 * Formats time intervals stored in one chosen unit. Each unit has a TTimeSecCalc that builds a
 * display format string from its prefix, value pattern, units and empty-value marker.
 * TTimeFmtToolPersist keeps one formatter per unit, along with the store unit, the work-day and
 * work-week lengths, the zero text and the display and edit modes. Setters rebuild derived state
 * only when a value changes: unit settings rebuild DisplayFormat, tool settings rebuild
 * FormatText, and a new DisplayFormatMode either parses CustomFormatText or applies a fixed point
 * or clock layout. The load step adds the decimal separator to the edit character sets and creates
 * DefaultTimeFmtTool; the unload step frees the tool and resets the sets.
 */
#include "lib/JmTimeUtils.h"

#include <type_traits>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Regional.h"
#include "platform/Text.h"

namespace bank {
namespace {

// Names in enumeration order; the type descriptors below pair each table with its type name for
// the published enum properties.
constexpr std::string_view kTimeUnitsStoreNames[] = {"tusDay", "tusHour", "tusMinute", "tusSecond"};
constexpr std::string_view kTimeRoundToNames[] = {"trtNone", "trtDay", "trtHour", "trtMinute"};
constexpr std::string_view kDisplayFormatTimeModeNames[] = {
    "dftCustom", "dftSettings", "dftPointDH", "dftPointHM", "dftTime_dhms", "dftTime_dhm", "dftTime_hms", "dftTime_hm",
};
constexpr std::string_view kEditFormatTimeModeNames[] = {"eftDefault", "eftOnlyDigit", "eftPointDH", "eftPointHM"};

// One character set per edit mode; EditFormatChars sends any index at or past this count to index
// 0.
constexpr size_t kEditModeCount = std::size(kEditFormatTimeModeNames);
constexpr std::string_view kDigits = "0123456789";

// The sets without the decimal separator.
std::array<CharSet, kEditModeCount> BareEditFormatChars() {
  // The set for eftDefault: digits, signs, the comma and the letters that unit words are made of.
  CharSet standard(kDigits);
  for (char c : std::string_view("+,-adeghimnosz")) standard.Include(c);
  // The letter is converted from UTF-8 so that the set holds its bytes in the ANSI code page,
  // which is what edited text uses.
  for (char c : rtl::Utf8ToAnsi("ń")) standard.Include(c);
  CharSet onlyDigit(kDigits);
  onlyDigit.Include(' ');
  CharSet point(kDigits);
  point.Include('.');
  // The order follows kEditFormatTimeModeNames, so both point modes share the same
  // digits-and-point set.
  return {standard, onlyDigit, point, point};
}

// The sets in force, and the bare ones they go back to at unload. Plain
// values, made at first use: ready whenever a load hook runs, and never
// destroyed under an unload hook.
struct TEditFormatCharSets {
  // bare is declared first, so it is built before current copies it.
  std::array<CharSet, kEditModeCount> bare = BareEditFormatChars();
  std::array<CharSet, kEditModeCount> current = bare;
};

// With no destructor to run at exit, the sets can still be used from any unload hook.
static_assert(std::is_trivially_destructible_v<TEditFormatCharSets>);

// A function-local static is built on first call, so the sets are ready whichever load hook asks
// first.
TEditFormatCharSets& EditFormatCharSets() {
  static TEditFormatCharSets sets;
  return sets;
}

// The characters after which the units need no blank.
bool EndsUnits(char c) {
  // The decimal separator is read from the format settings at each call, not once.
  return c == ' ' || c == ',' || c == '.' || c == ':' || c == rtl::FormatSettings().DecimalSeparator;
}

// The unit of a value pattern's letter, or -1.
int UnitOfLetter(char c) {
  // Callers pass the letter through AnsiUpperChar first, so both cases match.
  switch (c) {
    case 'W': return kUnitWeek;
    case 'D': return kUnitDay;
    case 'H': return kUnitHour;
    case 'M': return kUnitMinute;
    case 'S': return kUnitSecond;
    default: return -1;
  }
}

// Returns false and leaves value untouched when it equals field; otherwise it moves value into
// field, so the caller's value is left moved-from. Setters use the result to skip rebuilds when
// nothing changed.
template <class T>
bool StoreChanged(T& field, T& value) {
  if (field == value) return false;
  field = std::move(value);
  return true;
}

}  // namespace

constinit const rtl::TEnumType TimeUnitsStoreType{"TTimeUnitsStore", kTimeUnitsStoreNames};
constinit const rtl::TEnumType TimeRoundToType{"TTimeRoundTo", kTimeRoundToNames};
constinit const rtl::TEnumType DisplayFormatTimeModeType{"TDisplayFormatTimeMode", kDisplayFormatTimeModeNames};
constinit const rtl::TEnumType EditFormatTimeModeType{"TEditFormatTimeMode", kEditFormatTimeModeNames};

// tusHour, and any value outside the enumeration, gives "TH"; for example, tusMinute gives "TM".
std::string_view TimeUnitsCode(TTimeUnitsStore store) {
  switch (store) {
    case TTimeUnitsStore::tusDay: return "TD";
    case TTimeUnitsStore::tusMinute: return "TM";
    case TTimeUnitsStore::tusSecond: return "TS";
    case TTimeUnitsStore::tusHour: break;
  }
  return "TH";
}

// An out-of-range mode falls back to the eftDefault set.
const CharSet& EditFormatChars(TEditFormatTimeMode mode) {
  const auto index = static_cast<size_t>(mode);
  return EditFormatCharSets().current[index < kEditModeCount ? index : 0];
}

// --- TTimeSecCalc ---

TTimeSecCalc::TTimeSecCalc(uint8_t unitIndex) : unitIndex_(unitIndex < kUnitCount ? unitIndex : kUnitSecond) {
  // An out-of-range unit index has already become kUnitSecond. The default format is value "0"
  // with the unit's long default name and no empty marker, so DisplayFormat gets three sections.
  SetFormat("", "0", "", "", true, false);
}

const rtl::TPropList& TTimeSecCalc::PublishedProperties() const {
  using C = TTimeSecCalc;
  // The serializer writes and restores properties in this order. DisplayFormat is set before the
  // Fmt parts, and any Fmt setter that then changes a value rebuilds DisplayFormat over the
  // restored text.
  static const rtl::TPropInfo own[] = {
      rtl::BooleanProperty<&C::Visible, &C::SetVisible>("Visible"),
      rtl::StringProperty<&C::DisplayFormat, &C::SetDisplayFormat>("DisplayFormat"),
      rtl::StringProperty<&C::FmtPre, &C::SetFmtPre>("FmtPre"),
      rtl::StringProperty<&C::FmtValue, &C::SetFmtValue>("FmtValue"),
      rtl::StringProperty<&C::FmtUnits, &C::SetFmtUnits>("FmtUnits"),
      rtl::StringProperty<&C::FmtEmptyInfo, &C::SetFmtEmptyInfo>("FmtEmptyInfo"),
      rtl::BooleanProperty<&C::FmtLongUnits, &C::SetFmtLongUnits>("FmtLongUnits"),
      rtl::BooleanProperty<&C::FmtNeedFrac, &C::SetFmtNeedFrac>("FmtNeedFrac"),
  };
  static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
  return list;
}

// From another TTimeSecCalc, every format part is copied and DisplayFormat is re-derived rather
// than copied; any other source goes to the base class.
void TTimeSecCalc::Assign(rtl::TPersistent* Source) {
  const auto* source = dynamic_cast<const TTimeSecCalc*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  unitIndex_ = source->unitIndex_;
  visible_ = source->Visible();
  fmtPre_ = source->fmtPre_;
  fmtValue_ = source->fmtValue_;
  fmtUnits_ = source->fmtUnits_;
  fmtLongUnits_ = source->fmtLongUnits_;
  fmtEmptyInfo_ = source->fmtEmptyInfo_;
  fmtNeedFrac_ = source->fmtNeedFrac_;
  UpdateDisplayFormat();
}

// Sets every part at once and rebuilds only once.
void TTimeSecCalc::SetFormat(std::string Pre, std::string Value, std::string Units, std::string EmptyInfo,
                             bool LongUnits, bool NeedFrac) {
  active_ = true;
  fmtPre_ = std::move(Pre);
  fmtValue_ = std::move(Value);
  fmtUnits_ = std::move(Units);
  fmtEmptyInfo_ = std::move(EmptyInfo);
  fmtLongUnits_ = LongUnits;
  fmtNeedFrac_ = NeedFrac;
  UpdateDisplayFormat();
}

// Example: Pre "", Value "0", Units "min", EmptyInfo "" gives units "min " and section "0"
// followed by the quoted "min ". With no EmptyInfo, the result is section;-section;"". Each
// occurrence of the unit's letter in Value, in either case, becomes "0".
void TTimeSecCalc::UpdateDisplayFormat() {
  const std::string prefix = fmtPre_.empty() ? std::string() : rtl::QuotedText(fmtPre_);
  std::string units = fmtUnits_;
  if (units.empty()) units = fmtLongUnits_ ? kTimeUnitLongNames[unitIndex_] : kTimeUnitShortNames[unitIndex_];
  // "_" asks for no units at all, not even the default name.
  if (units == "_") units.clear();
  // No blank is added after a blank, comma, point, colon or the decimal separator, so ":" stays
  // ":".
  if (!units.empty() && !EndsUnits(units.back())) units += ' ';
  const char letter = kTimeUnitLetters[unitIndex_];
  const std::string value = ReplaceEvery(ReplaceEvery(fmtValue_, std::string(1, letter), "0"),
                                         std::string(1, rtl::AnsiUpperChar(letter)), "0");
  const std::string section = prefix + value + rtl::QuotedText(units);
  // Without a text for zero, the negative section puts its minus sign before
  // the prefix and the zero section is empty.
  displayFormat_ = fmtEmptyInfo_.empty() ? section + ";-" + section + ";\"\"" : section;
}

// This is the item form that ParseFormatItem reads back. Units appear only when set explicitly, so
// parsing leaves them empty and UpdateDisplayFormat picks the default name again.
std::string TTimeSecCalc::FormatItemText() const {
  std::string item;
  if (!fmtPre_.empty()) item += rtl::QuotedText(fmtPre_);
  item += fmtValue_;
  if (!fmtUnits_.empty()) item += rtl::QuotedText(fmtUnits_);
  if (!fmtEmptyInfo_.empty()) item += "/0";
  return item;
}

// Stores the text without rebuilding; the next change to any Fmt part replaces it.
void TTimeSecCalc::SetDisplayFormat(std::string value) { StoreChanged(displayFormat_, value); }

void TTimeSecCalc::SetFmtPre(std::string value) {
  if (StoreChanged(fmtPre_, value)) UpdateDisplayFormat();
}

void TTimeSecCalc::SetFmtValue(std::string value) {
  if (StoreChanged(fmtValue_, value)) UpdateDisplayFormat();
}

void TTimeSecCalc::SetFmtUnits(std::string value) {
  if (StoreChanged(fmtUnits_, value)) UpdateDisplayFormat();
}

void TTimeSecCalc::SetFmtEmptyInfo(std::string value) {
  if (StoreChanged(fmtEmptyInfo_, value)) UpdateDisplayFormat();
}

void TTimeSecCalc::SetFmtLongUnits(bool value) {
  if (StoreChanged(fmtLongUnits_, value)) UpdateDisplayFormat();
}

void TTimeSecCalc::SetFmtNeedFrac(bool value) {
  if (StoreChanged(fmtNeedFrac_, value)) UpdateDisplayFormat();
}

// --- TTimeFmtToolPersist ---

TTimeFmtToolPersist::TTimeFmtToolPersist() : workList_(std::make_unique<rtl::TStringList>()) {
  // Interval lengths come first. RebuildFormatText runs last because it may read the formatters,
  // which are made for every index below kUnitCount.
  UpdateIntervalLengths();
  for (int unit = 0; unit < kUnitCount; ++unit)
    formatters_[static_cast<size_t>(unit)] = std::make_unique<TTimeSecCalc>(static_cast<uint8_t>(unit));
  editChars_ = EditFormatChars(editFormatMode_);
  RebuildFormatText();
}

TTimeFmtToolPersist::~TTimeFmtToolPersist() {
  workList_.reset();
  for (auto& formatter : formatters_) formatter.reset();
}

// Declared defaults let the serializer leave out equal values. FormatText has only a getter: it is
// written into the document but never set back, and is rebuilt from the other properties instead.
const rtl::TPropList& TTimeFmtToolPersist::PublishedProperties() const {
  using C = TTimeFmtToolPersist;
  constexpr TTimeUnitsStore tusHour = TTimeUnitsStore::tusHour;
  static const rtl::TPropInfo own[] = {
      rtl::EnumProperty<&C::TimeUnitsStore, &C::SetTimeUnitsStore>("TimeUnitsStore", TimeUnitsStoreType, tusHour),
      rtl::EnumProperty<&C::TimeUnitsDefault, &C::SetTimeUnitsDefault>("TimeUnitsDefault", TimeUnitsStoreType,
                                                                       tusHour),
      rtl::EnumProperty<&C::RoundTo, &C::SetRoundTo>("RoundTo", TimeRoundToType, TTimeRoundTo::trtNone),
      rtl::StringProperty<&C::ZeroText, &C::SetZeroText>("ZeroText"),
      rtl::BooleanProperty<&C::UseIntervalWeeks, &C::SetUseIntervalWeeks>("UseIntervalWeeks", false),
      rtl::BooleanProperty<&C::UseIntervalDays, &C::SetUseIntervalDays>("UseIntervalDays", false),
      rtl::StringProperty<&C::CustomFormatText, &C::SetCustomFormatText>("CustomFormatText"),
      rtl::StringProperty<&C::FormatText>("FormatText"),
      rtl::IntegerProperty<&C::DefaultHoursPerWorkDay, &C::SetDefaultHoursPerWorkDay>("DefaultHoursPerWorkDay", 8),
      rtl::IntegerProperty<&C::DefaultDaysPerWorkWeek, &C::SetDefaultDaysPerWorkWeek>("DefaultDaysPerWorkWeek", 5),
      rtl::EnumProperty<&C::DisplayFormatMode, &C::SetDisplayFormatMode>(
          "DisplayFormatMode", DisplayFormatTimeModeType, TDisplayFormatTimeMode::dftCustom),
      rtl::EnumProperty<&C::EditFormatMode, &C::SetEditFormatMode>("EditFormatMode", EditFormatTimeModeType,
                                                                   TEditFormatTimeMode::eftDefault),
      rtl::ObjectProperty<&C::FmtSecond, &C::SetFmtSecond>("FmtSecond", "TTimeSecCalc"),
      rtl::ObjectProperty<&C::FmtMinute, &C::SetFmtMinute>("FmtMinute", "TTimeSecCalc"),
      rtl::ObjectProperty<&C::FmtHour, &C::SetFmtHour>("FmtHour", "TTimeSecCalc"),
      rtl::ObjectProperty<&C::FmtDay, &C::SetFmtDay>("FmtDay", "TTimeSecCalc"),
      rtl::ObjectProperty<&C::FmtWeek, &C::SetFmtWeek>("FmtWeek", "TTimeSecCalc"),
  };
  static const rtl::TPropList list(TPersistent::PublishedProperties(), own);
  return list;
}

// Copies the tool's setting fields and re-derives the interval lengths and edit characters; the
// display mode and the formatters are left as they are.
void TTimeFmtToolPersist::Assign(rtl::TPersistent* Source) {
  const auto* source = dynamic_cast<const TTimeFmtToolPersist*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  timeUnitsStore_ = source->timeUnitsStore_;
  timeUnitsDefault_ = source->timeUnitsDefault_;
  zeroText_ = source->zeroText_;
  useIntervalWeeks_ = source->useIntervalWeeks_;
  useIntervalDays_ = source->useIntervalDays_;
  defaultHoursPerWorkDay_ = source->defaultHoursPerWorkDay_;
  defaultDaysPerWorkWeek_ = source->defaultDaysPerWorkWeek_;
  editFormatMode_ = source->editFormatMode_;
  customFormatText_ = source->customFormatText_;
  roundTo_ = source->roundTo_;
  UpdateIntervalLengths();
  editChars_ = EditFormatChars(editFormatMode_);
}

void TTimeFmtToolPersist::RebuildFormatText() { formatText_ = BuildFormatText(displayFormatMode_); }

void TTimeFmtToolPersist::Changed() {}

void TTimeFmtToolPersist::Modified() {}

// Items come in a fixed order, separated by ";": the store-unit code (for example "#TM"), "#pd",
// "#pw", the format items, then the quoted zero text.
std::string TTimeFmtToolPersist::BuildFormatText(TDisplayFormatTimeMode mode) {
  std::string text = "#";
  text += TimeUnitsCode(timeUnitsStore_);
  if (useIntervalDays_) AppendNonEmpty(text, "#pd", ";");
  if (useIntervalWeeks_) AppendNonEmpty(text, "#pw", ";");
  switch (mode) {
    case TDisplayFormatTimeMode::dftCustom:
      // Only the custom text's format items are used; the unit code, markers and zero text come
      // from the tool's current fields.
      AppendNonEmpty(text, SplitCustomFormatText(customFormatText_).FormatItems, ";");
      break;
    case TDisplayFormatTimeMode::dftPointDH:
      AppendNonEmpty(text, "[d|h]", ";");
      break;
    case TDisplayFormatTimeMode::dftPointHM:
      AppendNonEmpty(text, "[h|m]", ";");
      break;
    // dftSettings and the clock modes list the visible formatters from week down to second.
    default:
      for (int unit = kUnitWeek; unit >= kUnitSecond; --unit)
        if (Fmt(unit)->Visible()) AppendNonEmpty(text, Fmt(unit)->FormatItemText(), ";");
      break;
  }
  if (!zeroText_.empty()) AppendNonEmpty(text, "\"" + zeroText_ + "\"", ";");
  return text;
}

// Splits at ";" and at every character from 1 to 32, dropping empty runs; for example, "#TH;;0h"
// gives "#TH" and "0h". The result is the shared workList_, valid until the next call.
const rtl::TStringList& TTimeFmtToolPersist::CutIntoItems(std::string_view text) {
  workList_->Clear();
  size_t i = 0;
  while (i < text.size()) {
    const auto separates = [&](size_t at) {
      const auto c = static_cast<unsigned char>(text[at]);
      return c == ';' || (c >= 1 && c <= 32);
    };
    while (i < text.size() && separates(i)) ++i;
    const size_t start = i;
    while (i < text.size() && !separates(i)) ++i;
    if (i > start) workList_->Add(std::string(text.substr(start, i - start)));
  }
  return *workList_;
}

TCustomFormatParts TTimeFmtToolPersist::SplitCustomFormatText(std::string_view text) {
  TCustomFormatParts parts;
  bool unitCode = false, workDay = false, workWeek = false, zero = false;
  // An item holding TS, TM, TH or TD anywhere counts as the unit code, and this test comes before
  // the other kinds.
  for (const std::string& item : CutIntoItems(text)) {
    if (rtl::Contains(item, "TS") || rtl::Contains(item, "TM") || rtl::Contains(item, "TH") ||
        rtl::Contains(item, "TD")) {
      // std::exchange returns the old flag, so only the first item of each kind is kept and later
      // ones are dropped.
      if (!std::exchange(unitCode, true)) parts.UnitCodeItem = item;
    } else if (rtl::Contains(item, "#pd")) {
      if (!std::exchange(workDay, true)) parts.WorkDayItem = item;
    } else if (rtl::Contains(item, "#pw")) {
      if (!std::exchange(workWeek, true)) parts.WorkWeekItem = item;
    } else if (item.front() == '"') {
      if (!std::exchange(zero, true)) parts.ZeroText = TextBetween(item, '"', '"');
    } else {
      AppendNonEmpty(parts.FormatItems, item, ";");
    }
  }
  return parts;
}

// The unit codes are checked in the order TS, TM, TH, TD, and a text with no code leaves the store
// unit unchanged. The interval flags follow the presence of the markers.
void TTimeFmtToolPersist::ApplyCustomFormatText() {
  const TCustomFormatParts parts = SplitCustomFormatText(customFormatText_);
  const std::string& code = parts.UnitCodeItem;
  if (rtl::Contains(code, "TS"))
    timeUnitsStore_ = TTimeUnitsStore::tusSecond;
  else if (rtl::Contains(code, "TM"))
    timeUnitsStore_ = TTimeUnitsStore::tusMinute;
  else if (rtl::Contains(code, "TH"))
    timeUnitsStore_ = TTimeUnitsStore::tusHour;
  else if (rtl::Contains(code, "TD"))
    timeUnitsStore_ = TTimeUnitsStore::tusDay;
  useIntervalDays_ = !parts.WorkDayItem.empty();
  useIntervalWeeks_ = !parts.WorkWeekItem.empty();
  UpdateIntervalLengths();
  zeroText_ = parts.ZeroText;
  // Every formatter is hidden first, so only units named by an item show; a later item for the
  // same unit overrides an earlier one.
  for (auto& formatter : formatters_) formatter->SetVisible(false);
  // parts holds its own strings, so refilling workList_ here loses nothing.
  for (const std::string& item : CutIntoItems(parts.FormatItems)) ParseFormatItem(item);
  RebuildFormatText();
}

// Example: "0.0H/0" gives marker "0" and value "0.0H". 'H' is the first unit letter, so the item
// sets the hour formatter; long units are on because 'H' is uppercase, and needFrac is on because
// of the point.
void TTimeFmtToolPersist::ParseFormatItem(std::string_view item) {
  std::string marker;
  if (rtl::Contains(item, "/0"))
    marker = "0";
  else if (rtl::Contains(item, "/1"))
    marker = "1";
  const std::string unmarked = marker.empty() ? std::string(item) : ReplaceEvery(item, "/" + marker, "");
  const std::string_view text = rtl::Trim(unmarked);

  // Unquoted characters make the value pattern; quoted text before the
  // first of them is the prefix, quoted text after it the units.
  std::string value, prefix, units;
  int unit = -1;
  bool longUnits = false, needFrac = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      (value.empty() ? prefix : units) += rtl::ExtractQuotedText(text, i);
      continue;
    }
    value += c;
    if (unit < 0) {
      unit = UnitOfLetter(rtl::AnsiUpperChar(c));
      longUnits = unit >= 0 && c == rtl::AnsiUpperChar(c);
    }
    if (c == '.') needFrac = true;
    ++i;
  }
  // An item with no W, D, H, M or S letter changes nothing.
  if (unit < 0) return;
  TTimeSecCalc* formatter = Fmt(unit);
  formatter->SetVisible(true);
  formatter->SetFormat(std::move(prefix), std::string(rtl::Trim(value)), std::move(units), std::move(marker),
                       longUnits, needFrac);
}

// Shows only the two units. The larger takes "0" with the decimal separator as its units; the
// smaller takes "0" ("00" for minutes) with a blank. Both get empty marker "0", so each has a
// single-section format.
void TTimeFmtToolPersist::SetupPointMode(int smaller, int larger) {
  for (int unit = 0; unit < kUnitCount; ++unit) Fmt(unit)->SetVisible(unit == smaller || unit == larger);
  Fmt(larger)->SetFormat("", "0", std::string(1, rtl::FormatSettings().DecimalSeparator), "0", false, false);
  Fmt(smaller)->SetFormat("", smaller == kUnitMinute ? "00" : "0", " ", "0", false, false);
  RebuildFormatText();
}

// Hours and minutes always show; days show for dhms and dhm, and seconds for dhms and hms. The day
// formatter has no empty marker, so it alone gets three sections.
void TTimeFmtToolPersist::SetupTimeMode(TDisplayFormatTimeMode mode) {
  using enum TDisplayFormatTimeMode;
  for (auto& formatter : formatters_) formatter->SetVisible(false);
  const auto show = [this](int unit, const char* value, const char* units, const char* emptyInfo) {
    Fmt(unit)->SetVisible(true);
    Fmt(unit)->SetFormat("", value, units, emptyInfo, false, false);
  };
  if (mode == dftTime_dhms || mode == dftTime_dhm) show(kUnitDay, "d", "d", "");
  show(kUnitHour, "hh", ":", "0");
  show(kUnitMinute, "mm", ":", "0");
  if (mode == dftTime_dhms || mode == dftTime_hms) show(kUnitSecond, "ss.#", "", "0");
  RebuildFormatText();
}

void TTimeFmtToolPersist::UpdateIntervalLengths() {
  // Work lengths apply only while the matching interval flag is on; otherwise the calendar
  // constants are used.
  hoursPerDay_ = useIntervalDays_ ? defaultHoursPerWorkDay_ : kCalendarHoursPerDay;
  daysPerWeek_ = useIntervalWeeks_ ? defaultDaysPerWorkWeek_ : kCalendarDaysPerWeek;
}

void TTimeFmtToolPersist::SetTimeUnitsStore(TTimeUnitsStore value) {
  if (StoreChanged(timeUnitsStore_, value)) RebuildFormatText();
}

void TTimeFmtToolPersist::SetTimeUnitsDefault(TTimeUnitsStore value) {
  if (StoreChanged(timeUnitsDefault_, value)) RebuildFormatText();
}

void TTimeFmtToolPersist::SetZeroText(std::string value) {
  if (StoreChanged(zeroText_, value)) RebuildFormatText();
}

void TTimeFmtToolPersist::SetUseIntervalWeeks(bool value) {
  if (!StoreChanged(useIntervalWeeks_, value)) return;
  UpdateIntervalLengths();
  RebuildFormatText();
}

void TTimeFmtToolPersist::SetUseIntervalDays(bool value) {
  if (!StoreChanged(useIntervalDays_, value)) return;
  UpdateIntervalLengths();
  RebuildFormatText();
}

// The new text is applied only in dftCustom mode; otherwise it waits until the mode switches to
// dftCustom.
void TTimeFmtToolPersist::SetCustomFormatText(std::string value) {
  if (StoreChanged(customFormatText_, value) && displayFormatMode_ == TDisplayFormatTimeMode::dftCustom)
    ApplyCustomFormatText();
}

// Changes only the derived lengths; FormatText does not include them.
void TTimeFmtToolPersist::SetDefaultHoursPerWorkDay(int32_t value) {
  if (StoreChanged(defaultHoursPerWorkDay_, value)) UpdateIntervalLengths();
}

void TTimeFmtToolPersist::SetDefaultDaysPerWorkWeek(int32_t value) {
  if (StoreChanged(defaultDaysPerWorkWeek_, value)) UpdateIntervalLengths();
}

void TTimeFmtToolPersist::SetDisplayFormatMode(TDisplayFormatTimeMode value) {
  using enum TDisplayFormatTimeMode;
  // Setting the same mode again does nothing, so the layout is reapplied only on a real change;
  // dftSettings leaves the formatters and FormatText as they are.
  if (!StoreChanged(displayFormatMode_, value)) return;
  switch (value) {
    case dftCustom:
      ApplyCustomFormatText();
      break;
    case dftSettings:
      break;
    case dftPointDH:
      SetupPointMode(kUnitHour, kUnitDay);
      break;
    case dftPointHM:
      SetupPointMode(kUnitMinute, kUnitHour);
      break;
    case dftTime_dhms:
    case dftTime_dhm:
    case dftTime_hms:
    case dftTime_hm:
      SetupTimeMode(value);
      break;
  }
}

void TTimeFmtToolPersist::SetEditFormatMode(TEditFormatTimeMode value) {
  if (StoreChanged(editFormatMode_, value)) editChars_ = EditFormatChars(editFormatMode_);
}

// --- the unit ---

constinit TTimeFmtToolPersist* DefaultTimeFmtTool = nullptr;

void InitializeJmTimeUtils() {
  TEditFormatCharSets& sets = EditFormatCharSets();
  // Starting again from the bare sets drops a separator added by an earlier load, before the
  // current one is added.
  sets.current = sets.bare;
  for (CharSet& set : sets.current) set.Include(rtl::FormatSettings().DecimalSeparator);
  // Created after the sets are ready, because the constructor reads EditFormatChars.
  DefaultTimeFmtTool = rtl::New<TTimeFmtToolPersist>();
}

void FinalizeJmTimeUtils() {
  // The pointer is cleared as the tool is freed, then the sets go back to their bare form.
  rtl::FreeObject(std::exchange(DefaultTimeFmtTool, nullptr));
  TEditFormatCharSets& sets = EditFormatCharSets();
  sets.current = sets.bare;
}

}  // namespace bank
