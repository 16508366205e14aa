/*
 * Tests the rtl routines that turn integers, doubles, Currency values and dates into text and
 * back, under the regional settings. Parsers must raise EConvertError with the exact message the
 * run-time gives, quoting the input. Floating-point text uses 15 significant digits, and
 * FormatFloat rounds the decimal digits a double was written with. Currency, an int64 of
 * ten-thousandths, converts to and from doubles and text. Dates are formatted and read through
 * ShortDateFormat, DateSeparator and a clock that a test can pin.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Regional.h"

namespace rtl {
namespace {

// Every test starts and ends with the Polish defaults (decimal comma,
// yyyy-mm-dd) and the system clock.
class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFormatSettings(); }
  void TearDown() override {
    ResetFormatSettings();
    // An empty function puts the system clock back after a test that pinned today's date.
    SetClock({});
  }
  static void UsePoint() { FormatSettings().DecimalSeparator = '.'; }
};

// Returns the message of an EConvertError, or a marker when the call returns normally; other
// exception types pass through.
template <typename F>
std::string ErrorOf(F&& call) {
  try {
    call();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "(no error)";
}

// ---- integers ---------------------------------------------------------------

TEST_F(ConvertTest, StrToIntReadsDecimalIntegers) {
  // Leading spaces, a sign and leading zeros are accepted, and both int32 limits read exactly.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"0", 0},           {"123", 123},         {"  42", 42},
               {"-17", -17},       {"+5", 5},            {"007", 7},
               {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int32_t>::min()},
               {"-0", 0}};
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST_F(ConvertTest, StrToIntRefusesEverythingElseWithTheRunTimeText) {
  // Spaces are allowed only in front, a leading tab is refused, and so are hex prefixes,
  // exponents, either decimal separator and any value past the int32 range.
  const char* cases[] = {"",    " ",   "-",    "+",   "12a",         "12 ",          "1.5",
                         "1,5", "$1F", "0x10", "1e3", "2147483648", "-2147483649", "99999999999999999999",
                         "\t5"};
  for (const char* text : cases)
    EXPECT_EQ(ErrorOf([&] { StrToInt(text); }), "'" + std::string(text) + "' is not a valid integer value") << text;
}

// The expected answer comes from StrToInt itself. The output value is compared only on success,
// since nothing is checked about it after a failure.
TEST_F(ConvertTest, TryStrToIntAnswersWhatStrToIntWouldDo) {
  for (const char* text : {"0", "  42", "-17", "+5", "-2147483648", "", " ", "12 ", "1,5", "2147483648", "\t5"}) {
    int32_t value = -99;
    bool reads = true;
    int32_t expected = 0;
    try {
      expected = StrToInt(text);
    } catch (const rtl::EConvertError&) {
      reads = false;
    }
    EXPECT_EQ(TryStrToInt(text, value), reads) << text;
    if (reads) {
      EXPECT_EQ(value, expected) << text;
    }
  }
}

TEST_F(ConvertTest, StrToInt64CoversSixtyFourBits) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64(" 2147483648"), 2147483648LL);
  // One past either int64 limit is refused, as are longer digit strings and the empty text.
  for (const char* text : {"9223372036854775808", "-9223372036854775809", "-92233720368547758080", ""})
    EXPECT_EQ(ErrorOf([&] { StrToInt64(text); }), "'" + std::string(text) + "' is not a valid integer value");
}

TEST_F(ConvertTest, IntToStr) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-1234), "-1234");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

// ---- general floating-point text ------------------------------------------------

TEST_F(ConvertTest, FloatToStrShowsFifteenDigitsWithTheRegionalSeparator) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1,5"},
      {-1.5, "-1,5"},
      {100.0, "100"},
      {0.1 + 0.2, "0,3"},
      {2.285, "2,285"},
      {1.0 / 3.0, "0,333333333333333"},
      {2.0 / 3.0, "0,666666666666667"},
      {0.0001, "0,0001"},
      {0.000123, "0,000123"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {1.5e-7, "1,5E-7"},
      {-2.5e30, "-2,5E30"},
      {12345.678, "12345,678"},
      // Fixed notation down to a magnitude of 0.00001, after the rounding.
      {0.00005, "0,00005"},
      {1e-5, "0,00001"},
      {-0.0000123, "-0,0000123"},
      {0.000009999999999999999, "0,00001"},
      {9e-6, "9E-6"},
      // Half way at the 15th digit, exactly: away from zero.
      {562949953421312.5, "562949953421313"},
      {-562949953421312.5, "-562949953421313"},
      {70368744177664.25, "70368744177664,3"},
      {999999999999999.5, "1E15"},
      // Near half way, decided on the exact binary value, not on the text it was written with.
      {2.000000000000005, "2"},  // 2.00000000000000488...
      {1.000000000000005, "1,00000000000001"},  // 1.00000000000000510...
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

// A currency value's text comes from its own decimal digits, halves away from zero.
TEST_F(ConvertTest, FloatToStrOfACurrencyRoundsItsOwnDigits) {
  const struct {
    int64_t raw;
    const char* text;
  } cases[] = {
      {6673073216761425412, "667307321676143"},  // through a double: ...142
      {-8888642949200154490, "-888864294920015"},
      {1234567890123455000, "123456789012346"},
      {1234567890123445000, "123456789012345"},
      {std::numeric_limits<int64_t>::max(), "922337203685478"},
      {std::numeric_limits<int64_t>::min(), "-922337203685478"},
      {15000, "1,5"},
      {1, "0,0001"},
      {-1, "-0,0001"},
      {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(Currency::FromRaw(c.raw)), c.text) << c.raw;
}

TEST_F(ConvertTest, FloatToStrNonFiniteValues) {
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST_F(ConvertTest, FloatToStrFollowsTheRegionalSettingsAndBack) {
  UsePoint();
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
  ResetFormatSettings();
  EXPECT_EQ(FloatToStr(1.5), "1,5");
}

// Digits may be missing on either side of the separator. An exponent too small for a double reads
// as 0, while one too large is refused in the next test.
TEST_F(ConvertTest, StrToFloatReadsTheRunTimeSyntax) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1,5", 1.5},   {" -2,25 ", -2.25}, {"1E3", 1000.0}, {"1,5e-2", 0.015}, {"5", 5.0},
               {",5", 0.5},    {"5,", 5.0},        {"+7", 7.0},     {"1e-400", 0.0},   {"0,1", 0.1},
               {"2,285", 2.285}};
  for (const auto& c : cases) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST_F(ConvertTest, StrToFloatRefusesWithTheRunTimeText) {
  for (const char* text : {"", " ", "abc", "1.5", "1,5,5", "1 000", "1e", "1e+", "1e400", ",", "-", "5x"})
    EXPECT_EQ(ErrorOf([&] { StrToFloat(text); }), "'" + std::string(text) + "' is not a valid floating point value")
        << text;
  // With the point as separator the comma is refused in turn.
  UsePoint();
  EXPECT_EQ(StrToFloat("1.5"), 1.5);
  EXPECT_EQ(ErrorOf([] { StrToFloat("1,5"); }), "'1,5' is not a valid floating point value");
}

// ---- pattern formatting ---------------------------------------------------------

struct PatternCase {
  const char* pattern;
  double value;
  const char* text;
};

// 2.285 is stored as 2.28499..., yet "0.00" gives 2,29, because rounding uses the decimal digits
// and goes half away from zero. 99.995 carries into a new integer digit.
TEST_F(ConvertTest, FormatFloatRoundsTheDecimalValueHalfAwayFromZero) {
  const PatternCase cases[] = {
      {"0.00", 2.285, "2,29"},       // 2.28499999... in binary, 2.285 as a decimal
      {"0.00", 0.285, "0,29"},
      {"0.00", 1.005, "1,01"},
      {"0.00", 1.115, "1,12"},
      {"##0.00", 0.125, "0,13"},
      {"##0.00", -0.125, "-0,13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.49999, "0"},
      {"##0.00", 99.995, "100,00"},  // the carry reaches a new integer digit
      {"0.00", 9.999, "10,00"},
      {"##0.00", 150.35, "150,35"},
      {"##0.00", 100.1 + 50.25, "150,35"},
      {"##0.00", 0.1 + 0.2, "0,30"},
      // Every cent of a large payment stays: the digits the value was written with count.
      {"##0.00", 10000000000000.01, "10000000000000,01"},
      {"##0.00", 123456789012345.67, "123456789012345,67"},
      {"###0.00", -12345678901234.56, "-12345678901234,56"},
      {"0000.00", 58439940742565.0, "58439940742565,00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

// A negative value that rounds to zero loses its minus; -0.005 rounds to -0,01 and keeps it.
TEST_F(ConvertTest, FormatFloatShowsNoMinusForAValueThatRoundsToZero) {
  const PatternCase cases[] = {
      {"0.00", -0.001, "0,00"},   {"##0.00", -0.004, "0,00"}, {"0", -0.4, "0"},
      {"0.00", -0.005, "-0,01"},  {"0.00", -0.0, "0,00"},     {"0000.00", -0.001, "0000,00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

// '0' always prints a digit and '#' only a needed one, so "#.##" of 0 is empty. A ',' in the
// pattern turns on grouping with ThousandSeparator, which these expectations give as byte 0xA0.
TEST_F(ConvertTest, FormatFloatPlaceholders) {
  const PatternCase cases[] = {
      {"##0.00", 0.0, "0,00"},
      {"##0.00", 1234.5, "1234,50"},
      {"##0.00", 120.5, "120,50"},
      {"###0.00", -12.0, "-12,00"},
      {"###0.00", 7.0, "7,00"},
      {"0000.00", 120.5, "0120,50"},
      {"0000.00", 12345.67, "12345,67"},
      {"0000.00", -120.5, "-0120,50"},
      {"0.00", 1e20, "100000000000000000000,00"},
      {"0.##", 1.0, "1"},
      {"0.##", 1.5, "1,5"},
      {"0.0#", 1.0, "1,0"},
      {"#.##", 0.0, ""},
      {"#.00", 0.5, ",50"},
      {"0", 1234.0, "1234"},
      {"00", 7.0, "07"},
      {"#,##0.00", 1234567.891, "1\xA0" "234\xA0" "567,89"},
      {"#,##0", 999.0, "999"},
      {"#,##0", -1000.0, "-1\xA0" "000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

// Text in double or single quotes is copied as written, and so is unquoted text that is not a
// placeholder. ';' splits the positive, negative and zero sections unless it is quoted. An empty
// pattern gives the general 15-digit form.
TEST_F(ConvertTest, FormatFloatLiteralsAndSections) {
  const PatternCase cases[] = {
      {"\"PLN \"0.00", 5.0, "PLN 5,00"},
      {"0.00' zl'", 5.0, "5,00 zl"},
      {"0.00 x", 5.0, "5,00 x"},
      {"00-00", 1234.0, "12-34"},
      {"\"a;b\"0", 1.0, "a;b1"},
      {"0.00;(0.00);\"zero\"", 5.0, "5,00"},
      {"0.00;(0.00);\"zero\"", -5.0, "(5,00)"},
      {"0.00;(0.00);\"zero\"", 0.0, "zero"},
      {"0.00;;\"zero\"", -5.0, "-5,00"},  // an empty negative section falls back to the first
      {"0 \"godz\";-0 \"godz\";\"\"", 0.0, ""},
      {"0 \"godz\";-0 \"godz\";\"\"", -3.0, "-3 godz"},
      {"", 1.5, "1,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
}

TEST_F(ConvertTest, FormatFloatFollowsTheRegionalSettingsAndBack) {
  UsePoint();
  FormatSettings().ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat("##0.00", 150.35), "150.35");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
  ResetFormatSettings();
  EXPECT_EQ(FormatFloat("##0.00", 150.35), "150,35");
}

TEST_F(ConvertTest, FormatFloatNonFiniteValues) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

// ---- currency -------------------------------------------------------------------

TEST_F(ConvertTest, CurrToStr) {
  const struct {
    int64_t raw;
    const char* text;
  } cases[] = {{12345000, "1234,5"}, {1000000, "100"}, {-1, "-0,0001"}, {0, "0"}, {1234567, "123,4567"},
               {std::numeric_limits<int64_t>::min(), "-922337203685477,5808"}};
  for (const auto& c : cases) EXPECT_EQ(CurrToStr(Currency::FromRaw(c.raw)), c.text) << c.raw;
  UsePoint();
  EXPECT_EQ(CurrToStr(Currency::FromRaw(12345000)), "1234.5");
}

// The nearest double to the exact decimal value, also where the integer of
// ten-thousandths is too large for a double (from 2^53 on).
TEST_F(ConvertTest, CurrencyBecomesTheNearestDouble) {
  const struct {
    int64_t raw;
    double value;
  } cases[] = {
      {-584399407425650000, -58439940742565.0},
      {584399407425650001, 58439940742565.0001},
      {100000000000000100, 10000000000000.01},
      {1234567890123456700, 123456789012345.67},
      {std::numeric_limits<int64_t>::max(), 922337203685477.5807},
      {std::numeric_limits<int64_t>::min(), -922337203685477.5808},
      {12345, 1.2345},
      {-1, -0.0001},
      {0, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(Currency::FromRaw(c.raw).ToDouble(), c.value) << c.raw;
  // Against the decimal text read by the standard library, around and above 2^53.
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const int64_t raw = static_cast<int64_t>(state >> (i % 11));
    const std::string text = std::to_string(raw) + "e-4";
    EXPECT_EQ(Currency::FromRaw(raw).ToDouble(), std::strtod(text.c_str(), nullptr)) << raw;
  }
}

// A double becomes the currency value of the digits it was written with,
// halves away from zero: not the double times 10,000, which loses cents of
// large amounts and sends halves either way.
TEST_F(ConvertTest, CurrencyFromADoubleKeepsTheDigitsItWasWrittenWith) {
  const struct {
    double value;
    int64_t raw;
  } cases[] = {
      {50000000000000.02, 500000000000000200},
      {50000000000000.05, 500000000000000500},
      {2375926596782.355, 23759265967823550},
      {4710475213278.125, 47104752132781250},
      {67707036699717.91, 677070366997179100},
      {761714044896050.2, 7617140448960502000},
      {-67707036699717.91, -677070366997179100},
      {0.00005, 1},  // halves away from zero
      {-0.00005, -1},
      {1.00015, 10002},
      {0.000049999, 0},
      {1e-300, 0},
      {-0.0, 0},
      {1234.5, 12345000},
      {922337203685477.5, 9223372036854775000},
      {-922337203685477.5, -9223372036854775000},
  };
  for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).raw, c.raw) << c.value;
  // 922337203685477.5 still fits the int64 of ten-thousandths, but .625 is past its maximum of
  // ...5807. Values further out, infinities and NaN raise the overflow text.
  for (const double value : {922337203685477.625, -922337203685477.625, 1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(ErrorOf([&] { Currency::FromDouble(value); }), "Floating point overflow") << value;
}

// Unlike FromDouble, exact halves go to the even neighbour: 0,00005 becomes 0, while 0,00015 and
// 0,00025 both become 2. Any digit past the half, as in 0,000250001, rounds up to 3. The int64
// limits read exactly, one past the maximum is refused, and so is the point.
TEST_F(ConvertTest, StrToCurrReadsExactlyToFourDecimals) {
  const struct {
    const char* text;
    int64_t raw;
  } cases[] = {{"1234,56", 12345600},
               {"-1,5", -15000},
               {"1E2", 1000000},
               {"0,00005", 0},  // ties to even
               {"0,00015", 2},
               {"0,000151", 2},
               {"0,00025", 2},
               {"0,000250001", 3},
               {"0e30", 0},
               {"922337203685477,5807", std::numeric_limits<int64_t>::max()},
               {"-922337203685477,5808", std::numeric_limits<int64_t>::min()},
               {"0,1", 1000}};
  for (const auto& c : cases) EXPECT_EQ(StrToCurr(c.text).raw, c.raw) << c.text;
  for (const char* text : {"922337203685477,5808", "1e19", "abc", "", "1.5"})
    EXPECT_EQ(ErrorOf([&] { StrToCurr(text); }), "'" + std::string(text) + "' is not a valid floating point value")
        << text;
}

// ---- dates ----------------------------------------------------------------------

TEST_F(ConvertTest, DateToStrUsesTheShortDateFormat) {
  // Day 0 is 1899-12-30, and a time of day is dropped.
  EXPECT_EQ(DateToStr(EncodeDate(2010, 1, 31)), "2010-01-31");
  EXPECT_EQ(DateToStr(0), "1899-12-30");
  EXPECT_EQ(DateToStr(EncodeDate(2010, 1, 5) + 0.75), "2010-01-05");
  // '/' in the format stands for DateSeparator, so "dd/mm/yyyy" prints with dots.
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '.';
  EXPECT_EQ(DateToStr(EncodeDate(2010, 1, 31)), "31.01.2010");
  ResetFormatSettings();
  EXPECT_EQ(DateToStr(EncodeDate(2010, 1, 31)), "2010-01-31");
}

// "/" takes the default separator '-' unless it is quoted. "mm" right after "hh" means minutes.
// "y" and "yy" print two digits of the year, while "yyy" and "yyyy" print four. An unterminated
// quote copies the rest of the pattern.
TEST_F(ConvertTest, FormatDateTimePatterns) {
  const TDateTime when = EncodeDate(2010, 1, 31) + EncodeTime(13, 5, 9, 7);
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"yyyymmddhhnnss", "20100131130509"},
      {"yymmddhhnnss", "100131130509"},
      {"yymmddhh", "10013113"},
      {"YYYY-MM-DD", "2010-01-31"},
      {"yyyy/mm/dd", "2010-01-31"},         // "/" is the regional date separator
      {"mm\"/\"dd\"/\"yy", "01/31/10"},     // quoted, it is a fixed slash
      {"h:n:s.z", "13:5:9.7"},
      {"hh:nn:ss.zzz", "13:05:09.007"},
      {"hh:mm", "13:05"},                   // m right after h is minutes
      {"d.m.yyyy", "31.1.2010"},
      {"'lit'yyyy", "lit2010"},
      {"\"unterminated", "unterminated"},
      {"y", "10"},
      {"yyy", "2010"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, when), c.text) << c.pattern;
  EXPECT_EQ(FormatDateTime("yyyymmdd", 0), "18991230");
  // Half a day is 12:00.
  EXPECT_EQ(FormatDateTime("hh:nn:ss", EncodeDate(2010, 1, 1) + 0.5), "12:00:00");
}

// The order of the fields comes from ShortDateFormat and the separator from DateSeparator. Spaces
// around the parts and single-digit parts are accepted.
TEST_F(ConvertTest, StrToDateReadsTheShortDateOrder) {
  EXPECT_EQ(StrToDate("2010-01-31"), EncodeDate(2010, 1, 31));
  EXPECT_EQ(StrToDate(" 2010 - 1 - 5 "), EncodeDate(2010, 1, 5));
  EXPECT_EQ(StrToDate("1899-12-30"), 0.0);
  FormatSettings().ShortDateFormat = "dd.mm.yyyy";
  FormatSettings().DateSeparator = '.';
  EXPECT_EQ(StrToDate("31.01.2010"), EncodeDate(2010, 1, 31));
  FormatSettings().ShortDateFormat = "M/d/yyyy";
  FormatSettings().DateSeparator = '/';
  EXPECT_EQ(StrToDate("1/31/2010"), EncodeDate(2010, 1, 31));
}

TEST_F(ConvertTest, StrToDateTwoDigitYearsFallWithinFiftyYearsOfToday) {
  // With today pinned at 2025-06-01, "75" becomes 1975 and "74" becomes 2074.
  SetClock([] { return EncodeDate(2025, 6, 1); });
  EXPECT_EQ(StrToDate("10-01-31"), EncodeDate(2010, 1, 31));
  EXPECT_EQ(StrToDate("75-01-01"), EncodeDate(1975, 1, 1));
  EXPECT_EQ(StrToDate("74-01-01"), EncodeDate(2074, 1, 1));
  EXPECT_EQ(StrToDate("0075-01-01"), EncodeDate(75, 1, 1));  // four digits are taken as written
}

TEST_F(ConvertTest, StrToDateRefusesWithTheRunTimeText) {
  // Covers days and months out of range, a wrong separator, missing parts, a trailing time, a
  // five-digit year, and a separator at either end or doubled.
  for (const char* text : {"2010-02-30", "2010-13-01", "2010/01/31", "2010-01", "2010-01-31 12:00", "", "20100-1-1",
                           "abc", "2010--01", "-2010-01-01", "2010-01-31-"})
    EXPECT_EQ(ErrorOf([&] { StrToDate(text); }), "'" + std::string(text) + "' is not a valid date") << text;
}

// A time alone is a fraction of day 0. Before day zero the time is added away from zero:
// 1899-12-29 is -1, so 06:00 gives -1.25.
TEST_F(ConvertTest, StrToDateTimeReadsADateATimeOrBoth) {
  const struct {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"2010-04-02", EncodeDate(2010, 4, 2)},
      {"2010-04-02 12:00:00", EncodeDate(2010, 4, 2) + 0.5},
      {" 2010-04-02   06:00 ", EncodeDate(2010, 4, 2) + 0.25},
      {"18:00", 0.75},
      {"0:0:1", 1 / 86400.0},
      {"1899-12-29 06:00", -1.25},  // before day zero the time counts away from it
  };
  for (const auto& c : cases) EXPECT_EQ(StrToDateTime(c.text), c.value) << c.text;
  // Covers hours, minutes or seconds out of range, incomplete times, a time written before the
  // date, a fourth time part and text joined without a space.
  for (const char* text : {"", "abc", "24:00", "12:60", "12:00:60", "12", "12:", ":30", "2010-04-02 12",
                           "2010-02-30 1:00", "12:00 2010-04-02", "1:2:3:4", "2010-04-02x12:00"})
    EXPECT_EQ(ErrorOf([&] { StrToDateTime(text); }), "'" + std::string(text) + "' is not a valid date and time")
        << text;
}

// The separator comes from the argument, not from FormatSettings. An overflowing exponent and the
// empty text return false.
TEST_F(ConvertTest, TryStrToFloatTakesTheDecimalSeparatorItIsGiven) {
  double value = 0;
  EXPECT_TRUE(TryStrToFloat("-1.5E2", value, '.'));
  EXPECT_EQ(value, -150);
  EXPECT_FALSE(TryStrToFloat("1,5", value, '.'));
  EXPECT_TRUE(TryStrToFloat("1,5", value, ','));
  EXPECT_EQ(value, 1.5);
  EXPECT_FALSE(TryStrToFloat("1E400", value, '.'));
  EXPECT_FALSE(TryStrToFloat("", value, '.'));
}

}  // namespace
}  // namespace rtl
