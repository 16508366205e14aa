// Today's date and the day, month, quarter and year lists made at load, the
// quarter of a date, and the constant name tables.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "lib/JDateUtils.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"

namespace {

// Loads the unit on a fixed clock, unloads it and restores the clock and the regional settings.
class DateLists : public testing::Test {
 protected:
  // Unloads the unit and restores the real clock and the default regional settings, so each test
  // loads with its own clock and names.
  void TearDown() override {
    bank::FinalizeJDateUtils();
    rtl::SetClock(nullptr);
    rtl::ResetFormatSettings();
  }
  // Fixes the clock before loading, because the unit reads the date and builds its lists during
  // InitializeJDateUtils.
  static void LoadOn(rtl::TDateTime now) {
    rtl::SetClock([now] { return now; });
    bank::InitializeJDateUtils();
  }
};

// "text=number" of every entry.
std::string Entries(const rtl::TStringList* list) {
  // Writes each entry as its text and the number in its object slot, space-separated, so a whole
  // list compares as one string.
  std::string out;
  for (int i = 0; i < list->Count(); ++i) out += (*list)[i] + "=" + std::to_string(list->Objects(i)) + " ";
  return out;
}

TEST(QuarterOf, MonthsFallIntoTheirQuarters) {
  const struct {
    int year, month, day, quarter;
  } cases[] = {
      {2024, 1, 1, 1}, {2024, 3, 31, 1},  {2024, 4, 1, 2},  {2024, 2, 29, 1},
      {2023, 9, 30, 3}, {2023, 10, 1, 4}, {2023, 12, 31, 4}, {1899, 12, 30, 4},
  };
  // The added 0.75 puts each date in the evening, and the quarter still follows the date.
  // 1899-12-30 is day zero of the date type and falls in quarter 4.
  for (const auto& c : cases)
    EXPECT_EQ(bank::QuarterOf(rtl::EncodeDate(c.year, c.month, c.day) + 0.75), c.quarter) << c.month << "/" << c.day;
}

TEST_F(DateLists, LoadingRecordsTodayAndBuildsTheListsAroundIt) {
  // Before loading, the year already holds its default of 2000 and the lists do not exist.
  EXPECT_EQ(bank::TodayYear, 2000);
  EXPECT_EQ(bank::DayNumberList, nullptr);
  // At noon on 15 May 2024 the date keeps only the day and the quarter is 2. The year lists run
  // from five years before to ten years after, 2019 to 2034, which is 16 entries.
  LoadOn(rtl::EncodeDate(2024, 5, 15) + 0.5);
  EXPECT_EQ(bank::TodayDate, rtl::EncodeDate(2024, 5, 15));
  EXPECT_EQ(bank::TodayYear, 2024);
  EXPECT_EQ(bank::TodayQuarter, 2);
  EXPECT_EQ(bank::TodayMonth, 5);
  EXPECT_EQ(bank::TodayDay, 15);

  const auto utf8 = [](const rtl::TStringList* list) { return rtl::AnsiToUtf8(Entries(list)); };
  // The day lists start with Sunday as 1, and each entry's object is its number.
  EXPECT_EQ(Entries(bank::DayNumberList), "1=1 2=2 3=3 4=4 5=5 6=6 7=7 ");
  EXPECT_EQ(utf8(bank::DayLongNameList),
            "niedziela=1 poniedziałek=2 wtorek=3 środa=4 czwartek=5 piątek=6 sobota=7 ");
  EXPECT_EQ(utf8(bank::DayShortNameList), "niedz.=1 pon.=2 wt.=3 śr.=4 czw.=5 pt.=6 sob.=7 ");
  EXPECT_EQ(Entries(bank::MonthNumberList), "1=1 2=2 3=3 4=4 5=5 6=6 7=7 8=8 9=9 10=10 11=11 12=12 ");
  EXPECT_EQ(utf8(bank::MonthLongNameList),
            "styczeń=1 luty=2 marzec=3 kwiecień=4 maj=5 czerwiec=6 lipiec=7 sierpień=8 wrzesień=9 "
            "październik=10 listopad=11 grudzień=12 ");
  EXPECT_EQ(utf8(bank::MonthShortNameList),
            "sty=1 lut=2 mar=3 kwi=4 maj=5 cze=6 lip=7 sie=8 wrz=9 paź=10 lis=11 gru=12 ");
  EXPECT_EQ(Entries(bank::QuarterNumberList), "1=1 2=2 3=3 4=4 ");
  EXPECT_EQ(Entries(bank::QuarterNameList), "I=1 II=2 III=3 IV=4 ");
  std::string years;
  for (int y = 2019; y <= 2034; ++y) years += std::to_string(y) + "=" + std::to_string(y) + " ";
  EXPECT_EQ(Entries(bank::YearNumberList), years);
  EXPECT_EQ(Entries(bank::YearNameList), years);

  // The Monday-first arrays start with Monday; the lists with Sunday.
  EXPECT_EQ(rtl::AnsiToUtf8(bank::LongDayNamesFromMonday()[0]), "poniedziałek");
  EXPECT_EQ(rtl::AnsiToUtf8(bank::LongDayNamesFromMonday()[6]), "niedziela");
  EXPECT_EQ(bank::ShortDayNamesFromMonday()[6], "niedz.");
  EXPECT_EQ(rtl::Utf8ToAnsi("środa"), "\x9Croda");  // 1250 bytes, not UTF-8

  // Unloading frees every list, empties the name arrays and resets the today values to their
  // defaults.
  bank::FinalizeJDateUtils();
  for (rtl::TStringList* list : {bank::DayNumberList, bank::DayLongNameList, bank::DayShortNameList,
                                 bank::MonthNumberList, bank::MonthLongNameList, bank::MonthShortNameList,
                                 bank::QuarterNumberList, bank::QuarterNameList, bank::YearNumberList,
                                 bank::YearNameList})
    EXPECT_EQ(list, nullptr);
  EXPECT_EQ(bank::LongDayNamesFromMonday()[0], "");
  EXPECT_EQ(bank::TodayDate, 0);
  EXPECT_EQ(bank::TodayYear, 2000);
  EXPECT_EQ(bank::TodayQuarter, 1);
  EXPECT_EQ(bank::TodayMonth, 1);
  EXPECT_EQ(bank::TodayDay, 1);
}

// Covers late on the last day of a month or year, the first moment of a year, and the first and
// last representable years. Year 1 gives a list from -4 to 11 and year 9999 one up to 10009, each
// with 16 entries.
TEST_F(DateLists, TheEdgesOfTheCalendar) {
  const struct {
    rtl::TDateTime now;
    int year, quarter, month, day;
    std::string firstYear, lastYear;
  } cases[] = {
      {rtl::EncodeDate(2024, 2, 29) + 0.999, 2024, 1, 2, 29, "2019", "2034"},
      {rtl::EncodeDate(2023, 12, 31) + 0.99999, 2023, 4, 12, 31, "2018", "2033"},
      {rtl::EncodeDate(2024, 1, 1), 2024, 1, 1, 1, "2019", "2034"},
      {rtl::EncodeDate(1, 1, 1), 1, 1, 1, 1, "-4", "11"},
      {rtl::EncodeDate(9999, 12, 31) + 0.5, 9999, 4, 12, 31, "9994", "10009"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    LoadOn(c.now);
    EXPECT_EQ(bank::TodayYear, c.year);
    EXPECT_EQ(bank::TodayQuarter, c.quarter);
    EXPECT_EQ(bank::TodayMonth, c.month);
    EXPECT_EQ(bank::TodayDay, c.day);
    EXPECT_EQ(bank::YearNumberList->Count(), 16);
    EXPECT_EQ((*bank::YearNameList)[0], c.firstYear);
    EXPECT_EQ((*bank::YearNameList)[15], c.lastYear);
    // Each case unloads before the next load, so the lists are built anew.
    bank::FinalizeJDateUtils();
  }

  // The year lists take the year of the moment they are built, which may
  // already be the next one.
  int calls = 0;
  // The first clock read gives the last moment of 2023 and every later read the first day of 2024.
  // So today is 2023 while the year list is built around 2024.
  rtl::SetClock(
      [&calls] { return ++calls == 1 ? rtl::EncodeDate(2023, 12, 31) + 0.99999 : rtl::EncodeDate(2024, 1, 1); });
  bank::InitializeJDateUtils();
  EXPECT_EQ(bank::TodayYear, 2023);
  EXPECT_EQ((*bank::YearNumberList)[0], "2019");
}

TEST_F(DateLists, TheListsTakeTheRegionalNamesInForceAtLoad) {
  // Changed before loading, the regional names replace the Polish ones in the lists and arrays.
  // The Monday-first array is shifted by one from the Sunday-first list.
  rtl::FormatSettings().LongDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  rtl::FormatSettings().ShortMonthNames[11] = "Dec";
  LoadOn(rtl::EncodeDate(2024, 5, 15));
  EXPECT_EQ((*bank::DayLongNameList)[0], "Sun");
  EXPECT_EQ(bank::LongDayNamesFromMonday()[0], "Mon");
  EXPECT_EQ(bank::LongDayNamesFromMonday()[6], "Sun");
  EXPECT_EQ((*bank::MonthShortNameList)[11], "Dec");
  EXPECT_EQ(bank::MonthShortNameList->Objects(11), 12);
}

TEST(DateNames, QuarterAndPeriodNames) {
  EXPECT_EQ(std::vector<std::string_view>(std::begin(bank::QuarterNames), std::end(bank::QuarterNames)),
            (std::vector<std::string_view>{"I", "II", "III", "IV"}));
  const std::string names[] = {"Tygodniowo", "Miesięcznie", "Kwartalnie", "Rocznie", "Na dzień"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bank::PeriodNames(i), rtl::Utf8ToAnsi(names[i]));
  EXPECT_EQ(bank::PeriodNames(1), "Miesi\xEA" "cznie");
  // An index past the five names raises instead of reading outside the table.
  EXPECT_THROW(bank::PeriodNames(5), rtl::Exception);
}

}  // namespace
