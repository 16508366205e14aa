// Today's date and ready-made choice lists of days, months, quarters and
// years, made when the library loads from the date of that moment and the
// regional day and month names, and kept unchanged until it unloads (also
// past midnight). No import or export reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/StringList.h"

namespace bank {

// The quarter of the date, 1 to 4.
int QuarterOf(rtl::TDateTime date);

// Today's date and its parts from load to unload; before load and after
// unload day zero and 2000, 1, 1, 1.
extern rtl::TDateTime TodayDate;
extern uint16_t TodayYear;
extern uint16_t TodayQuarter;
extern uint16_t TodayMonth;
extern uint16_t TodayDay;

// Sets TodayDate to today (no time of day) and TodayYear to its year; gives the year.
uint16_t ReadToday();

// The regional day names from Monday (index 0) to Sunday (index 6), from
// load to unload; empty texts before and after. Functions rather than bare
// globals, so that they are ready whenever the load hooks run.
const std::array<std::string, 7>& LongDayNamesFromMonday();
const std::array<std::string, 7>& ShortDayNamesFromMonday();

inline constexpr std::string_view QuarterNames[] = {"I", "II", "III", "IV"};
// Weekly, monthly, quarterly, yearly and per day, in 1250.
std::string PeriodNames(int index);

// The lists from load to unload, none before and after. Each entry carries
// its number in its object slot: the day lists follow the run-time's day
// numbering (1 Sunday to 7 Saturday), the year lists run from five years
// before to ten after the year of loading.
extern rtl::TStringList* DayNumberList;
extern rtl::TStringList* DayLongNameList;
extern rtl::TStringList* DayShortNameList;
extern rtl::TStringList* MonthNumberList;
extern rtl::TStringList* MonthLongNameList;
extern rtl::TStringList* MonthShortNameList;
extern rtl::TStringList* QuarterNumberList;
extern rtl::TStringList* QuarterNameList;
extern rtl::TStringList* YearNumberList;
extern rtl::TStringList* YearNameList;

// Fills the day-name arrays and makes and fills the ten lists.
void BuildDateLists();
// Frees the ten lists.
void FreeDateLists();

// The unit's load and unload steps.
void InitializeJDateUtils();
void FinalizeJDateUtils();

}  // namespace bank
