// Variant texts that do not depend on the regional settings.
#include <gtest/gtest.h>

#include "FailureMessage.h"
#include "lib/JVarUtils.h"
#include "platform/DateTime.h"
#include "platform/Regional.h"

namespace {

using rtl::Variant;

// Each test starts and ends with the default format settings, because several change the decimal
// or thousand separator that the functions under test read.
class JVarUtils : public testing::Test {
 protected:
  void SetUp() override { rtl::ResetFormatSettings(); }
  void TearDown() override { rtl::ResetFormatSettings(); }
};

TEST_F(JVarUtils, FloatToDotTextWritesAPointWhateverTheDecimalSeparator) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},       {100, "100"},   {-0.25, "-0.25"},
      {0.1 + 0.2, "0.3"}, {1e15, "1E15"}, {123456789012345.0, "123456789012345"},
      {1e-5, "0.00001"},  {0, "0"},      {0.00005, "0.00005"},
      {9e-6, "9E-6"},     {-1.5e-7, "-1.5E-7"},
  };
  for (const char separator : {',', '.'}) {
    rtl::FormatSettings().DecimalSeparator = separator;
    for (const auto& c : cases) EXPECT_EQ(bank::FloatToDotText(c.value), c.text) << c.value << separator;
  }
}

// Double, single and currency variants get a C suffix and dates a D after their point notation;
// integer kinds, strings and Booleans give their plain text, and null or empty give the empty
// text.
TEST_F(JVarUtils, VariantToTaggedTextTagsFloatsAndDates) {
  const struct {
    Variant value;
    const char* text;
  } cases[] = {
      {Variant::FromDouble(2.25), "2.25C"},
      {Variant::FromDouble(0.00005), "0.00005C"},
      {Variant::FromSingle(0.5f), "0.5C"},
      {Variant::FromCurrency(rtl::Currency::FromRaw(100000)), "10C"},
      {Variant::FromDate(40270.5), "40270.5D"},
      {Variant::FromDate(rtl::EncodeDate(1899, 12, 30)), "0D"},
      {Variant::FromInteger(7), "7"},
      {Variant::FromSmallint(-2), "-2"},
      {Variant::FromByte(255), "255"},
      {Variant::FromWord(65535), "65535"},
      {Variant::FromShortInt(-3), "-3"},
      // Beyond 32 bits the whole value is kept.
      {Variant::FromLongWord(4294967295u), "4294967295"},
      {Variant::FromInt64(-5000000000), "-5000000000"},
      {Variant::Null(), ""},
      {Variant(), ""},
      {Variant::FromBoolean(true), "True"},
      {Variant::FromString("1.5C"), "1.5C"},
      {Variant::FromOleStr(u"abc"), "abc"},
  };
  // A comma separator, so the cases show the tagged text still writes a point.
  rtl::FormatSettings().DecimalSeparator = ',';
  for (const auto& c : cases) EXPECT_EQ(bank::VariantToTaggedText(c.value), c.text) << c.value.VarType();
}

// A text is checked for C, then for D, and is read as a number only when that letter's first place
// is also its last; an unreadable number gives 0. "1.5 CD" fails the C check, passes the D check,
// and "1.5 C" reads as 0.
TEST_F(JVarUtils, TaggedTextToVariantReadsTheSuffixOnlyWhenItIsTheFirstAndLast) {
  const struct {
    Variant text;
    Variant value;
  } cases[] = {
      {Variant::FromString("2.25C"), Variant::FromDouble(2.25)},
      {Variant::FromString("-1E3C"), Variant::FromDouble(-1000)},
      {Variant::FromString("12D"), Variant::FromDate(12)},
      {Variant::FromString("40270.5D"), Variant::FromDate(40270.5)},
      {Variant::FromString("CC"), Variant::FromString("CC")},
      {Variant::FromString("5"), Variant::FromString("5")},
      {Variant::FromString("c"), Variant::FromString("c")},
      {Variant::FromString("C1"), Variant::FromString("C1")},
      {Variant::FromString("DD"), Variant::FromString("DD")},
      {Variant::FromString("1.5 CD"), Variant::FromDate(0)},
      // A text that ends in its first C is read as a number: no escape for texts.
      {Variant::FromString("ABC"), Variant::FromDouble(0)},
      {Variant::FromString("C"), Variant::FromDouble(0)},
      {Variant::FromString("1,5C"), Variant::FromDouble(0)},
      {Variant::FromString(""), Variant::FromString("")},
      {Variant::FromInteger(5), Variant::FromInteger(5)},
      {Variant::FromOleStr(u"3C"), Variant::FromDouble(3)},
  };
  // Non-string variants and the empty string come back as they went in.
  for (const auto& c : cases) EXPECT_EQ(bank::TaggedTextToVariant(c.text), c.value) << c.text.ToString();
}

// Every case must come back as a varDouble. A text is read first as a number in the regional
// notation, where a point is also accepted, then as a date-time; true reads as -1.
TEST_F(JVarUtils, VariantToFloatReadsNumbersInTheRegionalNotationThenDates) {
  // A blank thousand separator lets "1 234,5" read as 1234.5.
  rtl::FormatSettings().ThousandSeparator = ' ';
  const struct {
    Variant value;
    double number;
  } cases[] = {
      {Variant::FromString("1 234,5"), 1234.5},
      {Variant::FromString("40270.5"), 40270.5},  // a point reads as the point it is
      {Variant::FromInteger(5), 5.0},
      {Variant::FromDate(40270.25), 40270.25},
      {Variant::FromCurrency(rtl::Currency::FromRaw(15)), 0.0015},
      {Variant::FromString("2010-04-02"), 40270},
      {Variant::FromString("2010-04-02 12:00:00"), 40270.5},
      {Variant::FromString("06:00"), 0.25},
      {Variant::FromBoolean(true), -1},
  };
  for (const auto& c : cases) {
    const Variant result = bank::VariantToFloat(c.value);
    EXPECT_EQ(result.VarType(), rtl::varDouble);
    EXPECT_EQ(result, Variant::FromDouble(c.number)) << c.value.ToString();
  }

  // With the separators swapped, the comma groups thousands and "1,234.5" reads as 1234.5.
  rtl::FormatSettings().DecimalSeparator = '.';
  rtl::FormatSettings().ThousandSeparator = ',';
  EXPECT_EQ(bank::VariantToFloat(Variant::FromString("1,234.5")), Variant::FromDouble(1234.5));

  // Texts that are neither number nor date, and null, fail with the date conversion message, since
  // the date is the last reading tried.
  const struct {
    Variant value;
    const char* message;
  } failures[] = {
      {Variant::FromString("abc"), "Could not convert variant of type (String) into type (Date)"},
      {Variant::FromString("2010.13.02"), "Could not convert variant of type (String) into type (Date)"},
      {Variant::Null(), "Could not convert variant of type (Null) into type (Date)"},
  };
  for (const auto& f : failures)
    EXPECT_EQ(bank::test::FailureMessage([&] { bank::VariantToFloat(f.value); }), f.message) << f.value.ToString();
}

}  // namespace
