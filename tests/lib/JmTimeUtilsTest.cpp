// Duration formatting settings: the unit patterns, the format text, reading
// a custom format text, the display modes, Assign, the published properties
// and the unit's load and unload.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FailureMessage.h"
#include "lib/JmStoreUtils.h"
#include "lib/JmTimeUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"

namespace {

using bank::TDisplayFormatTimeMode;
using bank::TEditFormatTimeMode;
using bank::TTimeFmtToolPersist;
using bank::TTimeSecCalc;
using bank::TTimeUnitsStore;
using namespace std::string_literals;
using namespace std::string_view_literals;

class DurationFormat : public testing::Test {
 protected:
  // Resetting the format settings before and after each test matters because two tests set the
  // decimal separator to '|', and without the reset that separator would stay in force for the
  // tests that run after them.
  void SetUp() override { rtl::ResetFormatSettings(); }
  void TearDown() override { rtl::ResetFormatSettings(); }
};

// The visible formatters, larger unit first, as "letter=pattern" joined by " | ".
std::string VisibleFormats(const TTimeFmtToolPersist& tool) {
  // The loop runs from kUnitWeek down to kUnitSecond, so it relies on unit indices rising from
  // second to week. A tool with only day and hour visible gives, for example, "d=... | h=...".
  // Hidden formatters are skipped, so an empty result means no formatter is visible.
  std::string out;
  for (int unit = bank::kUnitWeek; unit >= bank::kUnitSecond; --unit) {
    const TTimeSecCalc& fmt = *tool.Fmt(unit);
    if (!fmt.Visible()) continue;
    if (!out.empty()) out += " | ";
    out += std::string(1, bank::kTimeUnitLetters[unit]) + "=" + fmt.DisplayFormat();
  }
  return out;
}

// A fresh tool keeps hour storage and no items, so its format text is only the unit code "#TH".
// Each formatter still has a derived pattern even though none of them is visible.
TEST_F(DurationFormat, ANewToolHasItsDeclaredStartingState) {
  TTimeFmtToolPersist tool;
  EXPECT_EQ(tool.FormatText(), "#TH");
  EXPECT_EQ(tool.CustomFormatText(), "");
  EXPECT_EQ(tool.TimeUnitsStore(), TTimeUnitsStore::tusHour);
  EXPECT_EQ(tool.TimeUnitsDefault(), TTimeUnitsStore::tusHour);
  EXPECT_EQ(tool.RoundTo(), bank::TTimeRoundTo::trtNone);
  EXPECT_EQ(tool.DisplayFormatMode(), TDisplayFormatTimeMode::dftCustom);
  EXPECT_EQ(tool.EditFormatMode(), TEditFormatTimeMode::eftDefault);
  EXPECT_EQ(tool.DefaultHoursPerWorkDay(), 8);
  EXPECT_EQ(tool.DefaultDaysPerWorkWeek(), 5);
  EXPECT_EQ(tool.HoursPerDay(), 24);
  EXPECT_EQ(tool.DaysPerWeek(), 7);
  EXPECT_EQ(tool.EditChars(), bank::EditFormatChars(TEditFormatTimeMode::eftDefault));
  // All five formatters start hidden, so the visible list is empty.
  EXPECT_EQ(VisibleFormats(tool), "");
  // Each slot's UnitIndex equals its position, so Fmt(unit) and the unit constants line up. Each
  // slot also starts with the value "0" and long units.
  for (int unit = 0; unit < bank::kUnitCount; ++unit) {
    EXPECT_EQ(tool.Fmt(unit)->UnitIndex(), unit);
    EXPECT_EQ(tool.Fmt(unit)->FmtValue(), "0");
    EXPECT_TRUE(tool.Fmt(unit)->FmtLongUnits());
  }
  // The hour slot's pattern is derived from the value "0" with long units and an empty text for
  // zero. That gives three sections: positive, negative with a leading '-', and an empty zero
  // section.
  EXPECT_EQ(tool.FmtHour()->DisplayFormat(), "0\" godz \";-0\" godz \";\"\"");
}

TEST_F(DurationFormat, ThePublishedPropertiesAndTheirDefaultsInDeclaredOrder) {
  // Each property is listed as "Name:Type", then "=default" when a default is declared, then
  // "(ro)" when it has no setter, each entry followed by a blank. String and object properties
  // therefore show no default.
  const auto listed = [](const rtl::TPersistent& object) {
    std::string out;
    for (const rtl::TPropInfo* prop : object.PublishedProperties()) {
      out += std::string(prop->Name) + ":" + std::string(prop->TypeName);
      if (prop->Default != rtl::kNoDefault) out += "=" + std::to_string(prop->Default);
      if (!prop->HasSetter()) out += "(ro)";
      out += " ";
    }
    return out;
  };
  TTimeFmtToolPersist tool;
  // FormatText is the only read-only property of the tool. The enum defaults appear as ordinals,
  // so TimeUnitsStore=1 is tusHour, matching the starting state checked above.
  EXPECT_EQ(listed(tool),
            "TimeUnitsStore:TTimeUnitsStore=1 TimeUnitsDefault:TTimeUnitsStore=1 RoundTo:TTimeRoundTo=0 "
            "ZeroText:string UseIntervalWeeks:Boolean=0 UseIntervalDays:Boolean=0 CustomFormatText:string "
            "FormatText:string(ro) DefaultHoursPerWorkDay:Integer=8 DefaultDaysPerWorkWeek:Integer=5 "
            "DisplayFormatMode:TDisplayFormatTimeMode=0 EditFormatMode:TEditFormatTimeMode=0 "
            "FmtSecond:TTimeSecCalc FmtMinute:TTimeSecCalc FmtHour:TTimeSecCalc FmtDay:TTimeSecCalc "
            "FmtWeek:TTimeSecCalc ");
  // Unlike the tool's Boolean switches, the formatter's Boolean properties carry no declared
  // default.
  EXPECT_EQ(listed(*tool.FmtHour()),
            "Visible:Boolean DisplayFormat:string FmtPre:string FmtValue:string FmtUnits:string "
            "FmtEmptyInfo:string FmtLongUnits:Boolean FmtNeedFrac:Boolean ");
}

TEST_F(DurationFormat, TheUnitPatternAndItemFollowTheFmtProperties) {
  // In each case, an empty emptyInfo gives a three-section pattern and an item without a marker. A
  // non-empty emptyInfo, whether "0" or "1", gives a single-section pattern and an item ending in
  // "/0".
  const struct {
    int unit;
    std::string pre, value, units, emptyInfo;
    bool longUnits;
    std::string pattern, item;
  } cases[] = {
      {bank::kUnitHour, "", "0", "", "", true, "0\" godz \";-0\" godz \";\"\"", "0"},
      {bank::kUnitSecond, "", "ss.#", "", "0", false, "00.#\"s \"", "ss.#/0"},
      {bank::kUnitWeek, "", "w", "", "", false, "0\"t \";-0\"t \";\"\"", "w"},
      {bank::kUnitDay, "", "d", "", "", true, "0\" dn \";-0\" dn \";\"\"", "d"},
      // "_" means no units; the empty quotes stay.
      {bank::kUnitHour, "", "hh", "_", "0", true, "00\"\"", "hh\"_\"/0"},
      // Units ending in a blank, ",", ".", ":" or the decimal separator get no blank.
      {bank::kUnitMinute, "", "mm", ":", "0", false, "00\":\"", "mm\":\"/0"},
      {bank::kUnitMinute, "", "mm", "min.", "0", false, "00\"min.\"", "mm\"min.\"/0"},
      {bank::kUnitMinute, "", "mm", "x ", "0", false, "00\"x \"", "mm\"x \"/0"},
      {bank::kUnitHour, "", "h", "h", "", false, "0\"h \";-0\"h \";\"\"", "h\"h\""},
      // Upper-case letters become zeros too; in hhmm only the hour letters do.
      {bank::kUnitHour, "", "HH", "", "1", true, "00\" godz \"", "HH/0"},
      {bank::kUnitHour, "", "hhmm", "", "0", false, "00mm\"h \"", "hhmm/0"},
      // The prefix is quoted; the negative section puts its sign before it.
      {bank::kUnitDay, "Razem: ", "d", "dni", "", false, "\"Razem: \"0\"dni \";-\"Razem: \"0\"dni \";\"\"",
       "\"Razem: \"d\"dni\""},
      // Double quotes inside are doubled.
      {bank::kUnitDay, "a\"b", "d", "c\"d", "0", false, "\"a\"\"b\"0\"c\"\"d \"", "\"a\"\"b\"d\"c\"\"d\"/0"},
  };
  // Each case builds a fresh formatter, so no pattern is carried over from an earlier row.
  for (const auto& c : cases) {
    // The expected pattern labels the case, so a failing row can be identified.
    SCOPED_TRACE(c.pattern);
    // The constructor takes the unit as a byte, hence the cast from the int in the table.
    TTimeSecCalc fmt(static_cast<uint8_t>(c.unit));
    // SetFormat takes the prefix, value, units, text for zero and long-units flag in the same
    // order as the table columns.
    fmt.SetFormat(c.pre, c.value, c.units, c.emptyInfo, c.longUnits, false);
    EXPECT_EQ(fmt.DisplayFormat(), c.pattern);
    // The item text keeps the original value letters, such as "hh" and "ss.#", while the pattern
    // replaces them with zeros. Units are kept as written, without the blank the pattern appends.
    EXPECT_EQ(fmt.FormatItemText(), c.item);
  }

  // The decimal separator in force at that moment ends units without a blank.
  TTimeSecCalc fmt(bank::kUnitDay);
  // The separator is changed after construction and before SetFormat, which shows it is looked up
  // when the pattern is derived. The fixture's TearDown restores it.
  rtl::FormatSettings().DecimalSeparator = '|';
  fmt.SetFormat("", "0", "|", "0", false, false);
  EXPECT_EQ(fmt.DisplayFormat(), "0\"|\"");
}

TEST_F(DurationFormat, AFmtWriteThatChangesNothingKeepsAPatternSetByHand) {
  // With the hand pattern set, writing the value "0" and long units true stores values the
  // formatter already holds. So the hand pattern survives those writes.
  TTimeSecCalc fmt(bank::kUnitHour);
  fmt.SetDisplayFormat("by hand");
  fmt.SetFmtValue("0");
  fmt.SetFmtLongUnits(true);
  EXPECT_EQ(fmt.DisplayFormat(), "by hand");
  fmt.SetFmtNeedFrac(true);  // a change of any Fmt property derives it again
  EXPECT_EQ(fmt.DisplayFormat(), "0\" godz \";-0\" godz \";\"\"");
  fmt.SetDisplayFormat("by hand");
  // A new units value triggers a new derivation, which replaces the hand pattern that was set
  // again just before.
  fmt.SetFmtUnits("h");
  EXPECT_EQ(fmt.DisplayFormat(), "0\"h \";-0\"h \";\"\"");
  fmt.SetVisible(true);
  EXPECT_TRUE(fmt.Visible());
}

TEST_F(DurationFormat, TheExampleCustomTextIsReadIntoTheSettings) {
  // In this text, "#TM" selects minute storage, "#pd" and "#pw" turn both interval switches on,
  // and the lone quoted item becomes the zero text.
  TTimeFmtToolPersist tool;
  const std::string custom = "#TM;#pd;#pw;d\"dni\";hh\"h\"/0;\"brak\"";
  tool.SetCustomFormatText(custom);
  EXPECT_EQ(tool.TimeUnitsStore(), TTimeUnitsStore::tusMinute);
  EXPECT_TRUE(tool.UseIntervalDays());
  EXPECT_TRUE(tool.UseIntervalWeeks());
  // With both switches on, the derived lengths take the default work lengths, 8 hours and 5 days,
  // instead of 24 and 7.
  EXPECT_EQ(tool.HoursPerDay(), 8);
  EXPECT_EQ(tool.DaysPerWeek(), 5);
  EXPECT_EQ(tool.ZeroText(), "brak");
  EXPECT_EQ(VisibleFormats(tool), "d=0\"dni \";-0\"dni \";\"\" | h=00\"h \"");
  // The "/0" marker on the hour item becomes FmtEmptyInfo "0", giving the hour formatter a
  // single-section pattern.
  EXPECT_EQ(tool.FmtHour()->FmtEmptyInfo(), "0");
  // This text is already in the form the tool writes, so reading and rebuilding return it
  // unchanged.
  EXPECT_EQ(tool.FormatText(), custom);
}

TEST_F(DurationFormat, CustomTextsAreReadItemByItem) {
  // formatText is the text the tool rebuilds after reading. It starts with the chosen unit code,
  // then the items it kept, then the zero text as a quoted item.
  const struct {
    std::string_view what, custom;
    std::string formats, formatText, zeroText;
    TTimeUnitsStore store;
  } cases[] = {
      {"the first unit code counts, TS before TM", "#TMTS;#TD;h", "h=0\"h \";-0\"h \";\"\"", "#TS;h", "",
       TTimeUnitsStore::tusSecond},
      {"blanks, tabs and line breaks cut items as ';' does", "TD \t d\r\n\"x\";;",
       "d=0\"d \";-0\"d \";\"\"", "#TD;d;\"x\"", "x", TTimeUnitsStore::tusDay},
      {"a blank in a quoted prefix cuts the item: its halves are zero texts", "\"Razem: \"hh", "", "#TH;\"Razem:\"",
       "Razem:", TTimeUnitsStore::tusHour},
      {"a \"/1\" is read as a text for zero and written back as \"/0\"", "mm\":\"/1", "m=00\":\"", "#TH;mm\":\"/1", "",
       TTimeUnitsStore::tusHour},
      {"every marker goes from the item", "/0ss/0", "s=00\"s \"", "#TH;/0ss/0", "", TTimeUnitsStore::tusHour},
      {"the first unit letter decides; upper case means long units", "xHm", "h=x0m\" godz \";-x0m\" godz \";\"\"",
       "#TH;xHm", "", TTimeUnitsStore::tusHour},
      // An item that starts with a double quote is a zero text, so a prefix is read only behind a marker.
      {"prefix before the value, units after it, two quotes for one", "/0\"o\"\"d\"w\"t\"\"y\"",
       "w=\"o\"\"d\"0\"t\"\"y \"", "#TH;/0\"o\"\"d\"w\"t\"\"y\"", "", TTimeUnitsStore::tusHour},
      {"a later item of the same unit wins", "h;hh/0", "h=00\"h \"", "#TH;h;hh/0", "", TTimeUnitsStore::tusHour},
      {"an item without a unit letter is ignored", "abc;0.0;\"\"\"", "", "#TH;abc;0.0", "", TTimeUnitsStore::tusHour},
      {"not a format at all", ";;;\x01\x02 ////\"", "", "#TH;////\"", "", TTimeUnitsStore::tusHour},
      {"an unclosed quote takes the rest as units", "d\"dni", "d=0\"dni \";-0\"dni \";\"\"", "#TH;d\"dni", "",
       TTimeUnitsStore::tusHour},
      {"a NUL is an ordinary character", "h\0m"sv, "h=0\0m\"h \";-0\0m\"h \";\"\""s, "#TH;h\0m"s, "",
       TTimeUnitsStore::tusHour},
  };
  // Each case reads its text into a fresh tool, so earlier items and units do not carry over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTimeFmtToolPersist tool;
    // The text is copied from a string_view with an explicit length, so the case with an embedded
    // NUL reaches the reader with all three characters.
    tool.SetCustomFormatText(std::string(c.custom));
    EXPECT_EQ(VisibleFormats(tool), c.formats);
    EXPECT_EQ(tool.FormatText(), c.formatText);
    EXPECT_EQ(tool.ZeroText(), c.zeroText);
    EXPECT_EQ(tool.TimeUnitsStore(), c.store);
  }

  // Any text for zero is written back as "/0".
  TTimeFmtToolPersist tool;
  // The marker "/1" is read as FmtEmptyInfo "1", yet the item text writes any non-empty text for
  // zero back as "/0".
  tool.SetCustomFormatText("mm\":\"/1");
  EXPECT_EQ(tool.FmtMinute()->FmtEmptyInfo(), "1");
  EXPECT_EQ(tool.FmtMinute()->FormatItemText(), "mm\":\"/0");
}

TEST_F(DurationFormat, EachDisplayModeSetsTheFormattersUp) {
  const struct {
    TDisplayFormatTimeMode mode;
    std::string formats, formatText;
  } cases[] = {
      {TDisplayFormatTimeMode::dftPointDH, "d=0\",\" | h=0\" \"", "#TH;[d|h]"},
      {TDisplayFormatTimeMode::dftPointHM, "h=0\",\" | m=00\" \"", "#TH;[h|m]"},
      {TDisplayFormatTimeMode::dftTime_dhms, "d=0\"d \";-0\"d \";\"\" | h=00\":\" | m=00\":\" | s=00.#\"s \"",
       "#TH;d\"d\";hh\":\"/0;mm\":\"/0;ss.#/0"},
      {TDisplayFormatTimeMode::dftTime_dhm, "d=0\"d \";-0\"d \";\"\" | h=00\":\" | m=00\":\"",
       "#TH;d\"d\";hh\":\"/0;mm\":\"/0"},
      {TDisplayFormatTimeMode::dftTime_hms, "h=00\":\" | m=00\":\" | s=00.#\"s \"", "#TH;hh\":\"/0;mm\":\"/0;ss.#/0"},
      {TDisplayFormatTimeMode::dftTime_hm, "h=00\":\" | m=00\":\"", "#TH;hh\":\"/0;mm\":\"/0"},
  };
  for (const auto& c : cases) {
    // The mode is traced as a number, since the enum has no printer here.
    SCOPED_TRACE(static_cast<int>(c.mode));
    TTimeFmtToolPersist tool;
    // Making all five formatters visible first shows that each mode hides the units it does not
    // use, rather than only adding its own.
    tool.SetCustomFormatText("w;d;h;m;s");  // all five visible before
    tool.SetDisplayFormatMode(c.mode);
    EXPECT_EQ(VisibleFormats(tool), c.formats);
    EXPECT_EQ(tool.FormatText(), c.formatText);
  }

  // dftSettings keeps the formatters and the format text until the next rebuild.
  TTimeFmtToolPersist tool;
  // Leaving the custom mode rebuilds the formatters and the format text from the chosen mode.
  tool.SetDisplayFormatMode(TDisplayFormatTimeMode::dftTime_hm);
  tool.SetCustomFormatText("#TD;d");  // only stored outside the custom mode
  EXPECT_EQ(tool.FormatText(), "#TH;hh\":\"/0;mm\":\"/0");
  // Here the format text keeps the hours-and-minutes items instead of showing the stored custom
  // text "#TD;d".
  tool.SetDisplayFormatMode(TDisplayFormatTimeMode::dftSettings);
  EXPECT_EQ(tool.FormatText(), "#TH;hh\":\"/0;mm\":\"/0");
  // A change of zero text triggers a rebuild, and the zero text is appended as a final quoted
  // item.
  tool.SetZeroText("nic");
  EXPECT_EQ(tool.FormatText(), "#TH;hh\":\"/0;mm\":\"/0;\"nic\"");
  tool.SetUseIntervalDays(true);
  tool.SetUseIntervalWeeks(true);
  // The interval switches are written right after the unit code, ahead of the unit items.
  EXPECT_EQ(tool.FormatText(), "#TH;#pd;#pw;hh\":\"/0;mm\":\"/0;\"nic\"");
  // Switching to the custom mode reads the stored custom text.
  tool.SetDisplayFormatMode(TDisplayFormatTimeMode::dftCustom);
  EXPECT_EQ(tool.FormatText(), "#TD;d");
  EXPECT_EQ(VisibleFormats(tool), "d=0\"d \";-0\"d \";\"\"");
}

TEST_F(DurationFormat, WritesTakeEffectOnlyWhenTheValueChanges) {
  TTimeFmtToolPersist tool;
  tool.SetCustomFormatText("h");
  // The formatter is edited directly, so the tool's stored custom text still says "h".
  tool.FmtHour()->SetFmtValue("hhh");
  tool.SetCustomFormatText("h");  // the same text is not read again
  EXPECT_EQ(tool.FmtHour()->FmtValue(), "hhh");
  tool.SetDisplayFormatMode(TDisplayFormatTimeMode::dftCustom);  // nor on the same mode
  EXPECT_EQ(tool.FmtHour()->FmtValue(), "hhh");

  // The work lengths change the derived lengths only while their switch is on, never the format text.
  tool.SetDefaultHoursPerWorkDay(6);
  tool.SetDefaultDaysPerWorkWeek(4);
  EXPECT_EQ(tool.HoursPerDay(), 24);
  EXPECT_EQ(tool.DaysPerWeek(), 7);
  // Only the day switch is on, so HoursPerDay takes the work-day length while DaysPerWeek stays 7.
  tool.SetUseIntervalDays(true);
  EXPECT_EQ(tool.HoursPerDay(), 6);
  EXPECT_EQ(tool.DaysPerWeek(), 7);
  const std::string text = tool.FormatText();
  // While the switch is on, a new work-day length reaches HoursPerDay at once. It does not alter
  // the format text.
  tool.SetDefaultHoursPerWorkDay(7);
  EXPECT_EQ(tool.HoursPerDay(), 7);
  EXPECT_EQ(tool.FormatText(), text);

  // A new store unit rebuilds the text with "#TS". The rebuilt hour item is "h", even though
  // FmtValue was set to "hhh" by hand.
  tool.SetTimeUnitsStore(TTimeUnitsStore::tusSecond);
  EXPECT_EQ(tool.FormatText(), "#TS;#pd;h");
  // Changing the edit mode swaps the tool's edit character set for that mode's set.
  tool.SetEditFormatMode(TEditFormatTimeMode::eftOnlyDigit);
  EXPECT_EQ(tool.EditChars(), bank::EditFormatChars(TEditFormatTimeMode::eftOnlyDigit));
}

TEST_F(DurationFormat, AssignCopiesTheSettingsButNotTheModeTheFormattersOrTheFormatText) {
  TTimeFmtToolPersist source;
  source.SetCustomFormatText("#TD;#pw;d;\"zero\"");
  source.SetTimeUnitsDefault(TTimeUnitsStore::tusSecond);
  source.SetRoundTo(bank::TTimeRoundTo::trtMinute);
  source.SetDefaultDaysPerWorkWeek(6);
  source.SetEditFormatMode(TEditFormatTimeMode::eftPointHM);
  source.SetDisplayFormatMode(TDisplayFormatTimeMode::dftPointDH);

  TTimeFmtToolPersist target;
  // Assign copies the stored settings: the store unit (tusDay from "#TD"), the default unit,
  // rounding, zero text, both interval switches, work lengths, custom text and edit mode. Because
  // the source's week switch is on, the copied work week of 6 shows up in DaysPerWeek.
  target.Assign(&source);
  EXPECT_EQ(target.TimeUnitsStore(), TTimeUnitsStore::tusDay);
  EXPECT_EQ(target.TimeUnitsDefault(), TTimeUnitsStore::tusSecond);
  EXPECT_EQ(target.RoundTo(), bank::TTimeRoundTo::trtMinute);
  EXPECT_EQ(target.ZeroText(), "zero");
  EXPECT_TRUE(target.UseIntervalWeeks());
  EXPECT_FALSE(target.UseIntervalDays());
  EXPECT_EQ(target.DaysPerWeek(), 6);
  EXPECT_EQ(target.HoursPerDay(), 24);
  EXPECT_EQ(target.CustomFormatText(), "#TD;#pw;d;\"zero\"");
  EXPECT_EQ(target.EditFormatMode(), TEditFormatTimeMode::eftPointHM);
  EXPECT_EQ(target.EditChars(), bank::EditFormatChars(TEditFormatTimeMode::eftPointHM));
  // The source was in dftPointDH mode, but the target stays in the custom mode, with no formatter
  // made visible.
  EXPECT_EQ(target.DisplayFormatMode(), TDisplayFormatTimeMode::dftCustom);
  EXPECT_EQ(VisibleFormats(target), "");
  EXPECT_EQ(target.FormatText(), "#TH");  // until the next write that rebuilds it
  // Clearing the zero text is a real change, so it triggers a rebuild. The new text carries the
  // unit code, week switch and day item from the copied custom text, with no zero item.
  target.SetZeroText("");
  EXPECT_EQ(target.FormatText(), "#TD;#pw;d");

  // The helper returns the message of the exception that Assign raises.
  const auto failure = [](rtl::TPersistent& to, rtl::TPersistent* from) {
    return bank::test::FailureMessage([&] { to.Assign(from); });
  };
  // Assign accepts only an object of the receiver's own class. Other classes and null are both
  // rejected, with the message naming each side and "nil" standing for null.
  EXPECT_EQ(failure(target, source.FmtHour()), "Cannot assign a TTimeSecCalc to a TTimeFmtToolPersist");
  EXPECT_EQ(failure(target, nullptr), "Cannot assign a nil to a TTimeFmtToolPersist");
  EXPECT_EQ(failure(*target.FmtHour(), &source), "Cannot assign a TTimeFmtToolPersist to a TTimeSecCalc");
  EXPECT_EQ(failure(*target.FmtHour(), nullptr), "Cannot assign a nil to a TTimeSecCalc");
}

TEST_F(DurationFormat, WritingAFormatterCopiesItsUnitToo) {
  TTimeFmtToolPersist other;
  // In this text, the "/0" marker lets a quoted prefix be read. "HH" picks the hour unit with long
  // units, and "g" becomes the units.
  other.SetCustomFormatText("/0\"ok\"HH\"g\"");
  TTimeFmtToolPersist tool;
  // Writing a formatter slot copies the source formatter whole, including its unit index,
  // visibility and Fmt properties.
  tool.SetFmtSecond(other.FmtHour());
  const TTimeSecCalc& second = *tool.FmtSecond();
  EXPECT_EQ(second.UnitIndex(), bank::kUnitHour);
  EXPECT_TRUE(second.Visible());
  EXPECT_EQ(second.FmtPre(), "ok");
  EXPECT_TRUE(second.FmtLongUnits());
  // The second slot now uses the hour letter and names.
  tool.FmtSecond()->SetFmtUnits("");
  EXPECT_EQ(second.DisplayFormat(), "\"ok\"00\" godz \"");
}

TEST_F(DurationFormat, TheSerializerBringsSettingsAndFormattersBack) {
  // The reader/writer is created without an owner and is held through a counted interface
  // reference.
  const rtl::IntfRef<bank::IObjectReaderWriter> service(
      bank::TJmInterfacedComponent::CreateRefCounted<bank::TObjReaderWriter>(nullptr));
  // ASSERT inside this lambda ends only the lambda, so a failed read or write in the first round
  // trip still lets the second one run.
  const auto roundTrip = [&](TTimeFmtToolPersist& tool) {
    SCOPED_TRACE(tool.FormatText());
    // The tool's published properties are read into the service and then written into a fresh
    // tool. The comparisons check that the derived state, not just the stored values, comes back.
    ASSERT_TRUE(service->ReadFromObject(&tool));
    TTimeFmtToolPersist copy;
    ASSERT_TRUE(service->WriteToObject(&copy));
    EXPECT_EQ(copy.FormatText(), tool.FormatText());
    EXPECT_EQ(VisibleFormats(copy), VisibleFormats(tool));
    EXPECT_EQ(copy.DisplayFormatMode(), tool.DisplayFormatMode());
    EXPECT_EQ(copy.HoursPerDay(), tool.HoursPerDay());
    EXPECT_EQ(copy.EditChars(), tool.EditChars());
  };
  // This tool covers the custom mode with both switches on and a changed work day, so HoursPerDay
  // must come back as 6.
  TTimeFmtToolPersist custom;
  custom.SetCustomFormatText("#TM;#pd;#pw;d\"dni\";hh\"h\"/0;\"brak\"");
  custom.SetDefaultHoursPerWorkDay(6);
  roundTrip(custom);
  // This tool covers a preset display mode plus a non-default edit mode and a zero text.
  TTimeFmtToolPersist clock;
  clock.SetDisplayFormatMode(TDisplayFormatTimeMode::dftTime_dhms);
  clock.SetEditFormatMode(TEditFormatTimeMode::eftOnlyDigit);
  clock.SetZeroText("zero");
  roundTrip(clock);
}

TEST_F(DurationFormat, LoadMakesTheDefaultToolWithTheSeparatorInEverySetAndUnloadFreesIt) {
  // The separator is set before loading, so the character sets built at load time include '|'.
  rtl::FormatSettings().DecimalSeparator = '|';
  // Before load there is no default tool, and the default edit set has no separator yet.
  EXPECT_EQ(bank::DefaultTimeFmtTool, nullptr);
  EXPECT_FALSE(bank::EditFormatChars(TEditFormatTimeMode::eftDefault).Contains('|'));
  bank::InitializeJmTimeUtils();
  ASSERT_NE(bank::DefaultTimeFmtTool, nullptr);
  EXPECT_EQ(bank::DefaultTimeFmtTool->FormatText(), "#TH");
  EXPECT_TRUE(bank::DefaultTimeFmtTool->EditChars().Contains('|'));

  // The expected default set contains the "ń" character in the ANSI code page, converted here at
  // run time.
  const std::string n = rtl::Utf8ToAnsi("ń");
  const struct {
    TEditFormatTimeMode mode;
    std::string members;
  } cases[] = {
      {TEditFormatTimeMode::eftDefault, "+,-0123456789adeghimnosz" + n + "|"},
      {TEditFormatTimeMode::eftOnlyDigit, " 0123456789|"},
      {TEditFormatTimeMode::eftPointDH, ".0123456789|"},
      {TEditFormatTimeMode::eftPointHM, ".0123456789|"},
  };
  for (const auto& c : cases) {
    std::string members;
    // Every byte value is scanned in ascending unsigned order, so the members come out sorted as
    // unsigned bytes.
    for (int b = 0; b < 256; ++b)
      if (bank::EditFormatChars(c.mode).Contains(static_cast<char>(b))) members += static_cast<char>(b);
    std::string expected = c.members;
    // The expected members are sorted the same way, so a byte above 127, such as the converted
    // "ń", lands after the ASCII characters.
    std::sort(expected.begin(), expected.end(), [](char a, char b) {
      return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
    EXPECT_EQ(members, expected) << static_cast<int>(c.mode);
  }

  // Unload releases the default tool, resets the pointer to null and removes the separator from
  // the edit sets again.
  bank::FinalizeJmTimeUtils();
  EXPECT_EQ(bank::DefaultTimeFmtTool, nullptr);
  EXPECT_FALSE(bank::EditFormatChars(TEditFormatTimeMode::eftDefault).Contains('|'));
}

}  // namespace
