/*
 * Reads today's date once at load and derives its year, quarter, month and day. It also builds the
 * Monday-first day-name arrays and ten numbered string lists from the regional format settings.
 * InitializeJDateUtils reads the date first, derives the parts from TodayDate, then builds the
 * lists. This unit owns the lists and the arrays: the unload step frees them and restores the
 * before-load values of the date globals.
 */
#include "lib/JDateUtils.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Interfaces.h"
#include "platform/Regional.h"

namespace bank {
namespace {

constexpr uint16_t kYearBeforeLoad = 2000;

// Every list global appears here so that FreeDateLists can free and clear them all in one loop. A
// new list must be added here to be freed.
rtl::TStringList** const kDateLists[] = {
    &DayNumberList,     &DayLongNameList, &DayShortNameList,  &MonthNumberList, &MonthLongNameList,
    &MonthShortNameList, &QuarterNumberList, &QuarterNameList, &YearNumberList,  &YearNameList,
};

// A new list with one entry per name, numbered from first.
template <class Names>
rtl::TStringList* NumberedList(const Names& names, int first = 1) {
  auto* list = rtl::New<rtl::TStringList>();
  int number = first;
  // Example: QuarterNames gives "I" with 1, "II" with 2, "III" with 3 and "IV" with 4.
  for (const auto& name : names) list->AddObject(std::string(name), number++);
  return list;
}

// "1" to "count", numbered 1 to count.
rtl::TStringList* NumberList(int count) {
  auto* list = rtl::New<rtl::TStringList>();
  // Example: count 4 gives "1" to "4", each with its own number as the object.
  for (int n = 1; n <= count; ++n) list->AddObject(rtl::IntToStr(n), n);
  return list;
}

// The day names from Monday, made at load and freed at unload: kept on the
// heap behind a plain pointer, which is ready before any load hook runs and
// is never destroyed under one.
struct TDayNamesFromMonday {
  std::array<std::string, 7> Long, Short;
};
constinit TDayNamesFromMonday* dayNamesFromMonday = nullptr;

// Before load and after unload, callers still get a valid reference, to seven empty texts.
const std::array<std::string, 7>& NoDayNames() {
  static const std::array<std::string, 7> none;
  return none;
}

uint16_t YearOf(rtl::TDateTime date) {
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(date, year, month, day);
  return year;
}

}  // namespace

constinit rtl::TDateTime TodayDate = 0;
constinit uint16_t TodayYear = kYearBeforeLoad;
constinit uint16_t TodayQuarter = 1;
constinit uint16_t TodayMonth = 1;
constinit uint16_t TodayDay = 1;

const std::array<std::string, 7>& LongDayNamesFromMonday() {
  return dayNamesFromMonday != nullptr ? dayNamesFromMonday->Long : NoDayNames();
}

const std::array<std::string, 7>& ShortDayNamesFromMonday() {
  return dayNamesFromMonday != nullptr ? dayNamesFromMonday->Short : NoDayNames();
}

constinit rtl::TStringList* DayNumberList = nullptr;
constinit rtl::TStringList* DayLongNameList = nullptr;
constinit rtl::TStringList* DayShortNameList = nullptr;
constinit rtl::TStringList* MonthNumberList = nullptr;
constinit rtl::TStringList* MonthLongNameList = nullptr;
constinit rtl::TStringList* MonthShortNameList = nullptr;
constinit rtl::TStringList* QuarterNumberList = nullptr;
constinit rtl::TStringList* QuarterNameList = nullptr;
constinit rtl::TStringList* YearNumberList = nullptr;
constinit rtl::TStringList* YearNameList = nullptr;

std::string PeriodNames(int index) {
  static constexpr std::string_view names[] = {"Tygodniowo", "Miesięcznie", "Kwartalnie", "Rocznie", "Na dzień"};
  // Only indexes 0 to 4 are accepted; anything else throws ERangeError, for example index 5 or -1.
  if (index < 0 || index >= static_cast<int>(std::size(names))) throw rtl::ERangeError();
  // The literals are UTF-8 and are converted to the narrow code page on each call.
  return rtl::Utf8ToAnsi(names[index]);
}

int QuarterOf(rtl::TDateTime date) {
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(date, year, month, day);
  // Example: month 5 gives (5 - 1) / 3 + 1 = 2, and month 12 gives 4.
  return (month - 1) / 3 + 1;
}

uint16_t ReadToday() {
  // The whole part of a TDateTime is the day, so trunc drops the time: 45000.75 becomes 45000.
  TodayDate = std::trunc(rtl::Now());
  TodayYear = YearOf(TodayDate);
  return TodayYear;
}

void BuildDateLists() {
  const rtl::TFormatSettings& settings = rtl::FormatSettings();
  auto names = std::make_unique<TDayNamesFromMonday>();
  for (size_t i = 0; i < 7; ++i) {
    // The regional arrays start at Sunday. (i + 1) % 7 maps i = 0 to Monday at index 1 and i = 6
    // to Sunday at index 0.
    names->Long[i] = settings.LongDayNames[(i + 1) % 7];
    names->Short[i] = settings.ShortDayNames[(i + 1) % 7];
  }
  // If filling throws, unique_ptr frees the partial arrays and the previous ones stay installed.
  // Otherwise the new arrays replace the old ones, which are then deleted.
  delete std::exchange(dayNamesFromMonday, names.release());
  DayNumberList = NumberList(7);
  // Numbered from 1, so Sunday gets 1 and Saturday 7.
  DayLongNameList = NumberedList(settings.LongDayNames);
  DayShortNameList = NumberedList(settings.ShortDayNames);
  MonthNumberList = NumberList(12);
  MonthLongNameList = NumberedList(settings.LongMonthNames);
  MonthShortNameList = NumberedList(settings.ShortMonthNames);
  QuarterNumberList = NumberList(4);
  QuarterNameList = NumberedList(QuarterNames);
  // The year of this moment, which the lists keep until unload.
  const int year = YearOf(rtl::Now());
  YearNumberList = rtl::New<rtl::TStringList>();
  YearNameList = rtl::New<rtl::TStringList>();
  for (int y = year - 5; y <= year + 10; ++y) {
    YearNumberList->AddObject(rtl::IntToStr(y), y);
    YearNameList->AddObject(rtl::IntToStr(y), y);
  }
}

void FreeDateLists() {
  // Each global is set to null before its list is freed, so no global is left pointing at a freed
  // list.
  for (rtl::TStringList** list : kDateLists) rtl::FreeObject(std::exchange(*list, nullptr));
}

void InitializeJDateUtils() {
  ReadToday();
  // The quarter, month and day all come from the same TodayDate. The year from DecodeDate is
  // discarded because ReadToday has already set TodayYear.
  TodayQuarter = static_cast<uint16_t>(QuarterOf(TodayDate));
  uint16_t year = 0;
  rtl::DecodeDate(TodayDate, year, TodayMonth, TodayDay);
  BuildDateLists();
}

void FinalizeJDateUtils() {
  FreeDateLists();
  delete std::exchange(dayNamesFromMonday, nullptr);
  TodayDate = 0;
  // Restores exactly the constinit values, so after unload the globals read as they did before
  // load.
  TodayYear = kYearBeforeLoad;
  TodayQuarter = TodayMonth = TodayDay = 1;
}

}  // namespace bank
