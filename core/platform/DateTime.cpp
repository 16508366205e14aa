/*
 * Converts calendar dates and times to and from TDateTime doubles, counting days from 30 December
 * 1899 with std::chrono's civil calendar. It also supplies the current local time, either from an
 * installed test clock or from the system clock. EncodeDate goes through TryEncodeDate, which
 * checks the month's length itself before chrono counts the days. SystemNow builds its value from
 * EncodeDate and EncodeTime. Now and SetClock share one function-local clock, which is empty until
 * a clock is set.
 */
#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/Exceptions.h"

namespace rtl {
namespace {

// Day number of 30 December 1899 in the civil calendar count from 1 January 1970.
constexpr std::chrono::sys_days kEpoch = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};

// A function-local static exists from its first use, whatever the order of static initialisation.
// An empty function here means no clock is installed.
Clock& InstalledClock() {
  static Clock clock;
  return clock;
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#if defined(_WIN32)
  // The re-entrant variants fill the caller's std::tm rather than a buffer shared between threads.
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  // The milliseconds come from the same time point as the seconds, so the result never mixes two
  // readings; for example, 1700000000123 ms since the epoch gives 123.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  // Only the upper bound of the day depends on month and year, so it is checked below.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // For example, February 2024 gives 28 + 1 = 29, while February 1900 gives 28, since 1900 is
  // divisible by 100 but not by 400.
  const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > last) return false;
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  // For example, 1 January 1900 lies two days after the epoch and gives 2.0, and 29 December 1899
  // gives -1.0.
  result = static_cast<double>((std::chrono::sys_days{ymd} - kEpoch).count());
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result = 0;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError("Invalid argument to date encode");
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  // For example, 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

void DecodeDate(TDateTime value, uint16_t& year, uint16_t& month, uint16_t& day) {
  // The day is the whole part, counted towards zero; values outside the
  // calendar's range give zeros rather than a date that does not exist.
  const double whole = std::trunc(value);
  // A NaN fails this comparison too. The bound, roughly 8200 years either side, keeps the int
  // conversion below in range.
  if (!(std::fabs(whole) < 3.0e6)) {
    year = month = day = 0;
    return;
  }
  // A negative count goes back from the epoch: -1 gives 29 December 1899.
  const std::chrono::year_month_day ymd{kEpoch + std::chrono::days{static_cast<int>(whole)}};
  const int y = static_cast<int>(ymd.year());
  if (y < 1 || y > 9999) {
    year = month = day = 0;
    return;
  }
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(static_cast<unsigned>(ymd.month()));
  day = static_cast<uint16_t>(static_cast<unsigned>(ymd.day()));
}

void DecodeTime(TDateTime value, uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& msec) {
  // Negative values take their time from the fraction's magnitude, so -1.25 reads as 0.25, which
  // is 06:00.
  double fraction = std::fabs(value - std::trunc(value));
  if (!std::isfinite(fraction)) fraction = 0;
  // The rounding can reach a whole day, for example from 0.9999999999; the next line clamps that
  // to 23:59:59.999 rather than 24:00.
  auto ms = static_cast<int64_t>(std::llround(fraction * 86400000.0));
  if (ms >= 86400000) ms = 86399999;
  hour = static_cast<uint16_t>(ms / 3600000);
  minute = static_cast<uint16_t>(ms / 60000 % 60);
  second = static_cast<uint16_t>(ms / 1000 % 60);
  msec = static_cast<uint16_t>(ms % 1000);
}

TDateTime Now() {
  const Clock& clock = InstalledClock();
  // An installed clock takes precedence over the system time.
  return clock ? clock() : SystemNow();
}

void SetClock(Clock clock) { InstalledClock() = std::move(clock); }

}  // namespace rtl
