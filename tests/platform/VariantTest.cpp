#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/DateTime.h"
#include "platform/Regional.h"
#include "platform/Variant.h"

namespace {

using rtl::Variant;

TEST(Variant, EachKindCarriesItsTypeCodeAndPlainText) {
  // Resetting first means format changes from other tests cannot alter "0,5" or the date texts.
  rtl::ResetFormatSettings();
  struct Case {
    Variant value;
    uint16_t type;
    std::string text;  // UTF-8
  };
  // Currency raw 100000 prints as 10, which shows four implied decimals. A date without a time
  // part prints only the date. The Polish letters check the code page in both the ANSI and the
  // wide conversion.
  const Case cases[] = {
      {Variant(), 0, ""},
      {Variant::Null(), 1, ""},
      {Variant::FromSmallint(-32768), 2, "-32768"},
      {Variant::FromInteger(7), 3, "7"},
      {Variant::FromSingle(0.5f), 4, "0,5"},
      {Variant::FromDouble(1.5), 5, "1,5"},
      {Variant::FromCurrency(rtl::Currency::FromRaw(100000)), 6, "10"},
      {Variant::FromDate(rtl::EncodeDate(2010, 4, 2)), 7, "2010-04-02"},
      {Variant::FromDate(rtl::EncodeDate(2010, 4, 2) + 0.5), 7, "2010-04-02 12:00:00"},
      {Variant::FromOleStr(u"Łódź"), 8, "Łódź"},
      {Variant::FromBoolean(true), 11, "True"},
      {Variant::FromBoolean(false), 11, "False"},
      {Variant::FromShortInt(-3), 16, "-3"},
      {Variant::FromByte(255), 17, "255"},
      {Variant::FromWord(65535), 18, "65535"},
      {Variant::FromLongWord(4294967295u), 19, "4294967295"},
      {Variant::FromInt64(INT64_MIN), 20, "-9223372036854775808"},
      {Variant::FromString(rtl::Utf8ToAnsi("zażółć")), 256, "zażółć"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.VarType(), c.type);
    EXPECT_EQ(c.value.ToString(), rtl::Utf8ToAnsi(c.text)) << c.type;
    EXPECT_EQ(c.value.ToWideString(), rtl::Utf8ToWide(c.text)) << c.type;
  }
  EXPECT_TRUE(Variant().IsEmpty());
  EXPECT_TRUE(Variant::Null().IsNull());
}

TEST(Variant, EqualMeansTheSameKindAndValue) {
  // Integer 1 and Int64 1 differ, and so do ANSI and wide "a": equality never converts between
  // kinds.
  EXPECT_EQ(Variant::FromInteger(1), Variant::FromInteger(1));
  EXPECT_NE(Variant::FromInteger(1), Variant::FromInt64(1));
  EXPECT_NE(Variant::FromString("a"), Variant::FromOleStr(u"a"));
  EXPECT_NE(Variant(), Variant::Null());
}

// Rounding to an integer is half to even, so 2.5 gives 2 and 3.5 gives 4. Currency raw -15000 is
// -1.5 and rounds to -2, True is -1, and text may start with blanks.
TEST(Variant, ConvertsToNumbersAsTheRunTimeDoes) {
  rtl::ResetFormatSettings();
  const struct {
    Variant value;
    int64_t integer;
    double number;
  } cases[] = {
      {Variant(), 0, 0},
      {Variant::FromInteger(-7), -7, -7},
      {Variant::FromInt64(INT64_MAX), INT64_MAX, 9223372036854775807.0},
      {Variant::FromDouble(2.5), 2, 2.5},  // half to even
      {Variant::FromDouble(3.5), 4, 3.5},
      {Variant::FromCurrency(rtl::Currency::FromRaw(-15000)), -2, -1.5},
      {Variant::FromDate(40270.75), 40271, 40270.75},
      {Variant::FromBoolean(true), -1, -1},
      {Variant::FromString("42"), 42, 42},
      {Variant::FromOleStr(u" -3"), -3, -3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.ToInt64(), c.integer) << c.value.ToString();
    EXPECT_EQ(c.value.ToDouble(), c.number) << c.value.ToString();
    // Text is skipped here because it converts to a date-time differently, as the lines after the
    // loop show.
    if (!c.value.IsText()) {
      EXPECT_EQ(c.value.ToDateTime(), c.number) << c.value.ToString();
    }
  }
  // The decimal separator in text follows the format settings, so "1,5" parses while "1.5" is
  // refused below.
  EXPECT_EQ(Variant::FromString("1,5").ToDouble(), 1.5);
  // A text reads as a date-time, not as a number.
  EXPECT_EQ(Variant::FromString("2010-04-02 12:00").ToDateTime(), 40270.5);
  EXPECT_THROW(Variant::FromString("42").ToDateTime(), rtl::EVariantTypeCastError);

  // Runs the conversion and returns the cast error's message, or a marker text if nothing was
  // thrown, so a missing exception fails as a text mismatch.
  const auto message = [](auto&& convert) {
    try {
      convert();
    } catch (const rtl::EVariantTypeCastError& e) {
      return e.Message();
    }
    return std::string("(nothing raised)");
  };
  EXPECT_EQ(message([] { Variant::FromString("1,5").ToInt64(); }),
            "Could not convert variant of type (String) into type (Int64)");
  EXPECT_EQ(message([] { Variant::FromString("1.5").ToDouble(); }),
            "Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(message([] { Variant::FromOleStr(u"x").ToDateTime(); }),
            "Could not convert variant of type (OleStr) into type (Date)");
  EXPECT_EQ(message([] { Variant::Null().ToDouble(); }), "Could not convert variant of type (Null) into type (Double)");
  // 1e300 lies far outside the Int64 range, so the conversion throws.
  EXPECT_EQ(message([] { Variant::FromDouble(1e300).ToInt64(); }),
            "Could not convert variant of type (Double) into type (Int64)");
}

}  // namespace
