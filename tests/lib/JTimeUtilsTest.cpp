// Time-span texts from switches and from code texts, the preset list and the
// unit's load and unload.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "FailureMessage.h"
#include "lib/JTimeUtils.h"
#include "platform/CodePage.h"
#include "platform/Regional.h"

namespace {

using rtl::Currency;

// A value given in ten-thousandths, as the currency type holds it.
Currency Raw(int64_t raw) { return Currency::FromRaw(raw); }

class TimeSpan : public testing::Test {
 protected:
  void SetUp() override { rtl::ResetFormatSettings(); }
  void TearDown() override { rtl::ResetFormatSettings(); }
};

TEST_F(TimeSpan, CodeTextsGiveTheirTexts) {
  const std::string day = rtl::Utf8ToAnsi(" dzień ");
  const struct {
    std::string_view fmt;
    int64_t raw;
    std::string text;
  } cases[] = {
      // The worked examples.
      {"TH", 2500, "15 min."},
      {"TH", 15000, "1,5  godz."},
      {"TH", 27500, "2 godz.45 min."},
      {"TH", 760833, "76 godz.5 min."},
      {"TH#d", 760833, "3 dni 4 godz.5 min."},
      {"TH#d#pd", 760833, "9 dni 4 godz.5 min."},
      {"TH#d#w#pd#pw", 760833, "1 tydz.4 dni 4 godz.5 min."},
      {"TH#d#Fmt1", 760833, "3d4 h 5 m "},
      {"TH#d#Fmt2", 760833, "3.45"},
      {"TH#d", 240000, "1" + day},
      {"TH#d#Fmt2", 50000, "0.5"},
      {"TM#d", 45650000, "3 dni 4 godz.5 min."},
      {"TM", 900000, "1,5  godz."},
      {"TH#v", 15000, "1,5"},
      {"TH", 0, "0"},
      {"TH\"brak\"", 0, "brak"},
      {"TH", 19999, "1 godz.60 min."},
      {"TH", -12500, "-1 godz.-15 min."},
      // Codes in the first two characters do not count, even when they occur again.
      {"#dTH#d", 760833, "76 godz.5 min."},
      {"#vTH#v", 15000, "1,5  godz."},
      {"THTM", 900000, "90 godz."},
      // #Fmt2 turns weeks off; #Fmt0 wins over the others; #Fmt counts anywhere.
      {"TH#d#w#Fmt2", 2000000, "8.8"},
      {"TH#d#w#Fmt0#Fmt2", 2000000, "1 tydz.1" + day + "8 godz."},
      {"#Fmt1TH", 10000, "1 h "},
      // Half hours only with whole hours.
      {"TH", 5000, "30 min."},
      {"TH#d", 255000, "1" + day + "1,5  godz."},
      {"TH#d#Fmt1", 255000, "1d1,5  h "},
      {"TH#d", 245000, "1" + day + "30 min."},
      // A quoted zero text wins over #d and #w; with #v zero is "0".
      {"TH#d#w\"nic\"", 0, "nic"},
      {"TH#v\"nic\"", 0, "0"},
      {"TH\"", 0, "0"},
      // Minutes round to whole ones, halves to the even one.
      {"TM", 25000, "2 min."},
      {"TM", 35000, "4 min."},
      {"TM", -25000, "-2 min."},
      // A span that rounds to no minute has no part to show.
      {"TM", 4999, ""},
      {"TH", 83, ""},
      {"TH#d#Fmt2", 83, "0.0"},
      {"TH", 84, "1 min."},
      // Negative spans: every part negative, weeks too.
      {"TH#d#w", -3360000, "-2 tyg."},
      {"TH#d#w", -3720000, "-2 tyg.-1 dni -12 godz."},
      {"TH#d#Fmt2", -250000, "-1.-1"},
      // The largest spans.
      {"TH#d#w", std::numeric_limits<int64_t>::max(), "5490102402889 tyg.5 dni 5 godz.35 min."},
      {"TM#d#w", std::numeric_limits<int64_t>::min(), "-91501706714 tyg.-5 dni -19 godz.-18 min."},
      {"TH#v", std::numeric_limits<int64_t>::max(), "922337203685478"},
      {"TH#v", 1, "0,0001"},
      // The raw number rounds the value's own decimals to 15 digits, halves away from zero.
      {"TH#v", 6673073216761425412, "667307321676143"},
      {"TM#v", -8888642949200154490, "-888864294920015"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fmt) + " " + std::to_string(c.raw));
    EXPECT_EQ(bank::FormatTimeSpan(c.fmt, false, false, Raw(c.raw)), c.text);
  }
}

TEST_F(TimeSpan, NoRawAndNoIntervalsTurnTheirCodesOff) {
  EXPECT_EQ(bank::FormatTimeSpan("TH#v", true, false, Raw(15000)), "1,5  godz.");
  EXPECT_EQ(bank::FormatTimeSpan("TH#d#w#pd#pw", false, true, Raw(760833)), "76 godz.5 min.");
  // The raw number follows the regional decimal separator; the half hour keeps its comma.
  rtl::FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(bank::FormatTimeSpan("TH#v", false, false, Raw(15000)), "1.5");
  EXPECT_EQ(bank::FormatTimeSpan("TH", false, false, Raw(15000)), "1,5  godz.");
}

TEST_F(TimeSpan, TheSwitchesRefuseLengthsAndStylesTheyCannotUse) {
  using bank::test::FailureMessage;
  const Currency value = Raw(760833);
  EXPECT_EQ(FailureMessage([&] { bank::TimeSpanText(true, true, false, value, 0, 7, "", 0, false); }),
            "Division by zero");
  EXPECT_EQ(FailureMessage([&] { bank::TimeSpanText(true, true, true, value, 24, 0, "", 0, false); }),
            "Division by zero");
  EXPECT_EQ(FailureMessage([&] { bank::TimeSpanText(true, false, false, value, 24, 7, "", 3, false); }),
            "Range check error");
  EXPECT_EQ(FailureMessage([&] { bank::TimeSpanText(true, false, false, value, 24, 7, "", -1, false); }),
            "Range check error");
  // Lengths that are not used are not looked at.
  EXPECT_EQ(bank::TimeSpanText(true, false, true, value, 0, 0, "", 0, false), "76 godz.5 min.");
  EXPECT_EQ(bank::TimeSpanText(true, true, true, value, 12, -2, "", 1, false), "-3t4 h 5 m ");
  EXPECT_EQ(bank::TimeSpanUnitTexts(3, 0), " dni ");
  EXPECT_EQ(FailureMessage([] { bank::TimeSpanUnitTexts(6, 0); }), "Range check error");
}

TEST_F(TimeSpan, ThePresetListHoldsItsHundredAndFourTexts) {
  rtl::TStringList list;
  list.Add("old");
  bank::FillTimeSpanPresets(list);
  ASSERT_EQ(list.Count(), 104);
  const std::string head[] = {
      "10 min.",     "15 min.", "20 min.",     "30 min.", "40 min.",     "45 min.", "50 min.",
      "1 godz.",     "1,5  godz.", "2 godz.",  "2,5  godz.", "3 godz.",  "3,5  godz.", "4 godz.",
      "4,5  godz.",  "5 godz.", "5,5  godz.", "6 godz.", "6,5  godz.", "7 godz.", "7,5  godz.",
      "8 godz.",     "8 godz.", "16 godz.",
  };
  for (int i = 0; i < static_cast<int>(std::size(head)); ++i) EXPECT_EQ(list[i], head[i]) << i;
  EXPECT_EQ(list[51], "240 godz.");
  EXPECT_EQ(list[52], "1 h");
  EXPECT_EQ(list[63], "12 h");
  EXPECT_EQ(list[64], "1h");
  EXPECT_EQ(list[76], "1 d");
  EXPECT_EQ(list[89], "14 d");
  EXPECT_EQ(list[90], "1d");
  EXPECT_EQ(list[103], "14d");
}

TEST_F(TimeSpan, LoadFillsTheSetsAndThePresetsAndUnloadEmptiesThem) {
  rtl::FormatSettings().DecimalSeparator = '|';
  EXPECT_EQ(bank::TimeSpanPresets, nullptr);
  bank::InitializeJTimeUtils();
  ASSERT_NE(bank::TimeSpanPresets, nullptr);
  EXPECT_EQ(bank::TimeSpanPresets->Count(), 104);
  const bank::CharSet edit("+,-0123456789adeghimnoz|" + rtl::Utf8ToAnsi("ń"));
  EXPECT_EQ(bank::TimeSpanEditChars, edit);
  EXPECT_EQ(bank::TimeSpanDigitChars, bank::CharSet(" 0123456789|"));
  bank::FinalizeJTimeUtils();
  EXPECT_EQ(bank::TimeSpanPresets, nullptr);
  EXPECT_EQ(bank::TimeSpanEditChars, bank::CharSet());
  EXPECT_EQ(bank::TimeSpanDigitChars, bank::CharSet());
}

}  // namespace
