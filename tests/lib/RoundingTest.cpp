/*
 * Checks RoundToPlaces and RoundDecimal against tables of exact expected doubles. The tables cover
 * ties rounded away from zero, whole parts far past 32 bits, place counts that round to tens or
 * hundreds, the seven-decimal limit that throws rtl::Exception, and infinities and NaN passed
 * through. RoundingModeTest saves the floating-point environment in SetUp and restores it in
 * TearDown, so its tests may switch rounding modes and raise flags. They check that RoundToPlaces
 * ends in round-to-nearest with no flags set, even when it throws, while RoundDecimal leaves the
 * caller's mode in place.
 */
#include "lib/Rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "platform/Exceptions.h"

namespace bank {
namespace {

// One row: digits is the place count, x the input and result the exact double expected.
// RoundDecimal reads the count with the opposite sign, so RoundToPlaces(-2, 1250) and
// RoundDecimal(2, 1250) both round to hundreds.
struct Case {
  int digits;
  double x;
  double result;
};

TEST(RoundingTest, RoundToPlacesHalfAwayFromZero) {
  // Rows such as 1.005 and 100.1 + 50.25 are doubles a little off the decimal they print as, so
  // the expected values show that rounding follows the decimal reading. The -0.0 row passes with
  // either sign of zero, since -0.0 == 0.
  const Case cases[] = {
      {0, 2.5, 3},        {0, -2.5, -3},       {2, 2.285, 2.29},    {2, 1.005, 1.01},   {0, 0.49999, 0},
      {0, 0.5, 1},        {0, -0.5, -1},       {0, 1.4, 1},         {0, -1.6, -2},      {2, 0.285, 0.29},
      {2, -2.285, -2.29}, {2, 0.999, 1},       {2, 1.115, 1.12},    {2, 150.35, 150.35}, {2, 100.1 + 50.25, 150.35},
      {0, 12.5, 13},      {0, 0.0, 0},         {0, -0.0, 0},        {1, 0.05, 0.1},     {3, 1.0005, 1.001},
      {7, 0.12345675, 0.1234568},              {2, 2147483647.125, 2147483647.13},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundToPlaces(static_cast<int8_t>(c.digits), c.x), c.result) << c.digits << " " << c.x;
}

TEST(RoundingTest, GroszeOfAmountsTimesHundred) {
  // The Elixir amount: the amount times 100, rounded to whole grosze.
  const Case cases[] = {{0, 0.125 * 100, 13}, {0, -0.125 * 100, -13}, {0, 1234.56 * 100, 123456},
                        {0, 19.99 * 100, 1999}, {0, 1.15 * 100, 115}};
  // 1.15 * 100 and 19.99 * 100 evaluate to just under 115 and 1999 as doubles, yet the whole grosz
  // is expected.
  for (const auto& c : cases) EXPECT_EQ(RoundToPlaces(0, c.x), c.result) << c.x;
}

// 0x1p53 + 2 lies where doubles are spaced 2 apart, so it is exact and must come back unchanged.
TEST(RoundingTest, BeyondThirtyOneBitsTheWholePartKeepsItsValue) {
  // 25 million in grosze, and more: the whole part is never cut to 32 bits.
  const Case cases[] = {{0, 2500000000.5, 2500000001}, {0, -2500000000.5, -2500000001}, {2, 4294967296.125, 4294967296.13},
                        {0, 1e15 + 0.5, 1e15 + 1},     {2, 1e17, 1e17},                 {0, 0x1p53 + 2, 0x1p53 + 2},
                        {0, -1e300, -1e300}};
  for (const auto& c : cases) EXPECT_EQ(RoundToPlaces(static_cast<int8_t>(c.digits), c.x), c.result) << c.x;
}

TEST(RoundingTest, PositiveExponentsRoundToTensHundreds) {
  // 14.99999999 stays 10, while 14.999999996 is 15.00000000 at eight decimals and so rounds up to
  // 20.
  const Case cases[] = {{1, 15, 20},    {1, 14.99, 10},   {1, -15, -20},       {2, 1250, 1300},  {2, 1249.99, 1200},
                        {3, 499, 0},    {3, 500, 1000},   {1, 14.99999999, 10}, {1, 14.999999996, 20},  // to 8 decimals first
                        {12, 5e11, 1e12}, {12, 4e11, 0},  {20, 1e21, 1e21},    {2, 1e12 + 50, 1e12 + 100}};
  for (const auto& c : cases) EXPECT_EQ(RoundDecimal(static_cast<int8_t>(c.digits), c.x), c.result) << c.digits << " " << c.x;
  EXPECT_EQ(RoundToPlaces(-2, 1250), 1300);
  // 1e100 is far below half of 1e128, so -128 places gives 0, while 6e127 is past half and gives
  // 1e128.
  EXPECT_EQ(RoundToPlaces(-128, 1e100), 0);
  EXPECT_EQ(RoundToPlaces(-128, 6e127), 1e128);
}

TEST(RoundingTest, MoreThanSevenPlacesIsAnError) {
  EXPECT_EQ(RoundDecimal(-7, 0.12345675), 0.1234568);
  // -7 is accepted just above, while -8 and -128 throw.
  EXPECT_THROW(RoundDecimal(-8, 1.5), rtl::Exception);
  EXPECT_THROW(RoundDecimal(-128, 1.5), rtl::Exception);
  try {
    RoundToPlaces(8, 1.5);
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    // The message carries the place count that was asked for.
    EXPECT_EQ(e.Message(), "Invalid argument to decimal rounding (8 places)");
  }
}

TEST(RoundingTest, NonFiniteValuesComeBackAsTheyAre) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundToPlaces(2, inf), inf);
  EXPECT_EQ(RoundToPlaces(2, -inf), -inf);
  EXPECT_EQ(RoundDecimal(2, inf), inf);
  // NaN never compares equal to itself, so the result is checked with std::isnan.
  EXPECT_TRUE(std::isnan(RoundToPlaces(2, std::numeric_limits<double>::quiet_NaN())));
}

// Leaves the floating-point environment as the test found it.
class RoundingModeTest : public ::testing::Test {
 protected:
  void SetUp() override { std::fegetenv(&saved_); }
  void TearDown() override { std::fesetenv(&saved_); }
  std::fenv_t saved_{};
};

TEST_F(RoundingModeTest, RoundToPlacesLeavesRoundToNearestAndNoPendingFlags) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    std::fesetround(mode);
    // The flags are raised before the call, so the check after it shows that RoundToPlaces clears
    // them.
    std::feraiseexcept(FE_INEXACT | FE_OVERFLOW | FE_DIVBYZERO);
    EXPECT_EQ(RoundToPlaces(2, 2.285), 2.29) << mode;  // also computed as under round-to-nearest
    EXPECT_EQ(std::fegetround(), FE_TONEAREST) << mode;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << mode;
  }
}

TEST_F(RoundingModeTest, TheResetHappensAlsoWhenRoundingFails) {
  std::fesetround(FE_UPWARD);
  EXPECT_THROW(RoundToPlaces(9, 1.5), rtl::Exception);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST_F(RoundingModeTest, RoundDecimalKeepsTheCallersModeButNotItsEffect) {
  std::fesetround(FE_UPWARD);
  // 0.1 + 0.2 is just above 0.3 as a double, yet even under FE_UPWARD the result matches
  // round-to-nearest, and the mode survives the call.
  EXPECT_EQ(RoundDecimal(-2, 2.285), 2.29);
  EXPECT_EQ(RoundDecimal(-2, 0.1 + 0.2), 0.3);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
}

}  // namespace
}  // namespace bank
