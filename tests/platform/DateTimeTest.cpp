/*
 * Tests the rtl date and time conversions. EncodeDate turns a calendar date into a whole day count
 * and DecodeDate turns it back. EncodeTime gives a fraction of a day that is added to the date,
 * and Now reads a clock that SetClock can replace.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include "platform/Exceptions.h"

namespace {

// Day 0 is the first case's date. 1900-03-01 is 61 because 1900-01-01 is 2, and January's 31 days
// and February's 28 follow; 1900 has no 29 February.
TEST(DateTime, DaysCountFromTheEndOf1899) {
  struct Case {
    int y, m, d;
    double days;
  };
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
      {2010, 1, 31, 40209}, {2007, 10, 11, 39366}, {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::EncodeDate(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    uint16_t y = 0, m = 0, d = 0;
    rtl::DecodeDate(c.days, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

TEST(DateTime, DatesThatDoNotExistAreRefused) {
  const int bad[][3] = {{2010, 13, 1}, {2010, 0, 1}, {2010, 1, 32}, {2010, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2010, 4, 0}};
  for (const auto& b : bad) {
    try {
      rtl::EncodeDate(b[0], b[1], b[2]);
      ADD_FAILURE() << b[0] << "-" << b[1] << "-" << b[2];
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
  }
  // 2000 is a leap year, so its 29 February encodes: 36526 for 1 January, plus 31, plus 28, gives
  // 36585.
  EXPECT_EQ(rtl::EncodeDate(2000, 2, 29), 36585);
}

TEST(DateTime, TimeOfDayIsTheFraction) {
  const double t = rtl::EncodeDate(2007, 10, 11) + rtl::EncodeTime(13, 45, 30, 250);
  uint16_t h = 0, n = 0, s = 0, ms = 0;
  rtl::DecodeTime(t, h, n, s, ms);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(n, 45);
  EXPECT_EQ(s, 30);
  EXPECT_EQ(ms, 250);
  EXPECT_THROW(rtl::EncodeTime(24, 0, 0, 0), rtl::EConvertError);
}

TEST(DateTime, ValuesOutsideTheCalendarDecodeToZeros) {
  uint16_t y = 1, m = 1, d = 1;
  rtl::DecodeDate(1e300, y, m, d);
  EXPECT_EQ(y + m + d, 0);
}

TEST(DateTime, TheClockCanBeFixed) {
  rtl::SetClock([] { return 12345.5; });
  EXPECT_EQ(rtl::Now(), 12345.5);
  rtl::SetClock(nullptr);
  EXPECT_GT(rtl::Now(), rtl::EncodeDate(2020, 1, 1));
}

}  // namespace
