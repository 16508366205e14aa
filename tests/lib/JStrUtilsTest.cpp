#include "lib/JStrUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace bank {
namespace {

TEST(JStrUtilsTest, AllCharsIn) {
  const struct {
    const char* s;
    const char* chars;
    bool result;
  } cases[] = {{"", "", true},          {"", "abc", true},       {"1234", "0123456789", true},
               {"12a4", "0123456789", false}, {"a", "", false},  {"aaa", "a", true},
               {"\xB9\xEA", "\xEA\xB9", true}, {"\xB9", "\xB8", false}};
  for (const auto& c : cases) EXPECT_EQ(AllCharsIn(c.s, c.chars), c.result) << c.s << " in " << c.chars;
}

TEST(JStrUtilsTest, DeleteChars) {
  EXPECT_EQ(DeleteChars("{8C2F6A21-0B3E-4D1A-9F00-112233445566}", CharSet("{}-")),
            "8C2F6A210B3E4D1A9F00112233445566");
  EXPECT_EQ(DeleteChars("", CharSet("ab")), "");
  EXPECT_EQ(DeleteChars("abc", CharSet()), "abc");
  EXPECT_EQ(DeleteChars("a\xFF" "b\x80", CharSet("\xFF\x80")), "ab");  // bytes above 127 are members too
  // Texts past 255 characters are served whole.
  const std::string lon(300, 'x');
  EXPECT_EQ(DeleteChars(lon + "-", CharSet("-")), lon);
}

TEST(JStrUtilsTest, TextBeforeAndAfterChar) {
  EXPECT_EQ(TextBeforeChar("abc", 'x'), "abc");
  EXPECT_EQ(TextAfterChar("abc", 'x'), "");
  EXPECT_EQ(TextBeforeChar("a:b:c", ':'), "a");
  EXPECT_EQ(TextAfterChar("a:b:c", ':'), "b:c");
  EXPECT_EQ(TextAfterChar("abc:", ':'), "");
  EXPECT_EQ(TextBeforeChar(":abc", ':'), "");
  EXPECT_EQ(TextBeforeChar(std::string(300, 'y') + ":", ':'), std::string(300, 'y'));
  // At most 255 characters follow the mark.
  EXPECT_EQ(TextAfterChar(":" + std::string(300, 'z'), ':'), std::string(255, 'z'));
}

TEST(JStrUtilsTest, TextBetween) {
  EXPECT_EQ(TextBetween("0 \"godz\" x", '"', '"'), "godz");
  EXPECT_EQ(TextBetween("x\"brak", '"', '"'), "brak");  // to the end without a closing mark
  EXPECT_EQ(TextBetween("no quotes", '"', '"'), "");
  EXPECT_EQ(TextBetween("[a]b]", '[', ']'), "a");
}

TEST(JStrUtilsTest, ReplaceEveryNeverRescansInsertedText) {
  EXPECT_EQ(ReplaceEvery("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceEvery("hh:hh", "h", "0"), "00:00");
  EXPECT_EQ(ReplaceEvery("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceEvery("abab", "ab", ""), "");
}

TEST(JStrUtilsTest, JoinNonEmpty) {
  EXPECT_EQ(JoinNonEmpty("", "x", "\r"), "x");
  EXPECT_EQ(JoinNonEmpty("x", "", "\r"), "x");
  EXPECT_EQ(JoinNonEmpty("a", "b", "\r"), "a\rb");
  EXPECT_EQ(JoinNonEmpty("", "", "\r"), "");
  EXPECT_EQ(JoinNonEmpty("a", "b", ";"), "a;b");
}

TEST(JStrUtilsTest, FillPadAndFitRight) {
  EXPECT_EQ(FillChars('x', 4), "xxxx");
  EXPECT_EQ(FillChars('x', 0), "");
  EXPECT_EQ(FillChars('x', -3), "");
  const struct {
    const char* s;
    int n;
    const char* padded;
    const char* fitted;
  } cases[] = {
      {"10901014", 12, "10901014xxxx", "10901014xxxx"},
      {"DEUTDEFFXXX", 12, "DEUTDEFFXXXx", "DEUTDEFFXXXx"},
      {"DEUTDEFFXXX123", 12, "DEUTDEFFXXX123", "DEUTDEFFXXX1"},  // pad leaves it, fit cuts it
      {"", 12, "xxxxxxxxxxxx", "xxxxxxxxxxxx"},
      {"abc", 3, "abc", "abc"},
      {"abc", 0, "abc", ""},
      {"abc", -1, "abc", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadRight('x', c.s, c.n), c.padded) << c.s << " " << c.n;
    EXPECT_EQ(FitRight(c.s, c.n, 'x'), c.fitted) << c.s << " " << c.n;
  }
}

TEST(JStrUtilsTest, AmountTextToCurrencyReadsStatementAmounts) {
  const struct {
    std::string text;
    int64_t hundredths;
  } cases[] = {
      {"PLN 1 234,5", 123450},          // letters skipped, blanks dropped, one digit is tenths
      {"C1234,56", 123456},
      {"12.3", 1230},                   // the point counts as the comma
      {rtl::Utf8ToAnsi("100,00 zł"), 10000},  // collecting stops at the z
      {"100,", 10000},                  // a whole amount with its comma
      {"12,05", 1205},                  // two digits stay hundredths
      {"12,5", 1250},
      {"12,50", 1250},
      {"12,0", 1200},
      {"0,01", 1},
      {"12,345", 1234},                 // only two digits after the comma are read
      {"DN 99,99NTRF", 9999},           // the letters around the amount are skipped
      {"2147483647,99", 214748364799},
      {"1 000 000,00", 100000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AmountTextToCurrency(c.text), rtl::Currency::FromRaw(c.hundredths * 100)) << c.text;
    rtl::Currency amount;
    EXPECT_TRUE(TryAmountTextToCurrency(c.text, amount)) << c.text;
    EXPECT_EQ(amount, rtl::Currency::FromRaw(c.hundredths * 100)) << c.text;
  }
}

TEST(JStrUtilsTest, AmountTextToCurrencyRaisesTheIntegerConversionError) {
  const struct {
    const char* text;
    const char* offending;
  } cases[] = {
      {"12", ""},               // no comma: the whole part is empty
      {"-5,00", ""},            // the minus ends the text before anything is collected
      {",50", ""},              // nothing before the comma
      {"Q12,00", ""},           // Q is not among the skipped letters
      {"1,2,3", "2,"},          // a comma among the two characters after the first
      {"2147483648,00", "2147483648"},
      {"", ""},
  };
  for (const auto& c : cases) {
    rtl::Currency amount = rtl::Currency::FromRaw(7);
    EXPECT_FALSE(TryAmountTextToCurrency(c.text, amount)) << c.text;
    EXPECT_EQ(amount, rtl::Currency::FromRaw(7)) << c.text;  // left as it was
    try {
      AmountTextToCurrency(c.text);
      ADD_FAILURE() << c.text << " was read";
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(c.offending) + "' is not a valid integer value") << c.text;
    }
  }
}

}  // namespace
}  // namespace bank
