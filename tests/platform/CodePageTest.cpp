/*
 * Checks conversion between code page 1250 bytes, UTF-16 and UTF-8. Every byte survives a round
 * trip, a single non-ASCII character converts at any position of a plain text, listed letters map
 * both ways, characters outside 1250 become '?', and the letter-case functions cover Polish
 * letters.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Returns the 256 byte values in order, NUL included.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Undefined bytes are kept as well, because they map to the C1 code point of the same value, as
// the letter table below shows.
TEST(CodePage, EveryByteSurvivesTheTripThroughWideAndUtf8) {
  const std::string bytes = AllBytes();
  EXPECT_EQ(rtl::WideToAnsi(rtl::AnsiToWide(bytes)), bytes);
  EXPECT_EQ(rtl::Utf8ToAnsi(rtl::AnsiToUtf8(bytes)), bytes);
  EXPECT_EQ(rtl::WideToAnsi(rtl::Utf8ToWide(rtl::AnsiToUtf8(bytes))), bytes);
}

// Texts go 16 or 8 characters at a time while they are plain ASCII: one
// other character anywhere, in a plain text of any length, still converts.
TEST(CodePage, TextsOfAnyLengthWithAnyCharacterAnywhere) {
  // Lengths 1 to 40 cover whole 16- and 8-character blocks and every leftover tail. The bytes
  // tried sit at and just past the ASCII boundary, with one high byte and NUL among them.
  for (size_t length = 1; length <= 40; ++length) {
    const std::string plain(length, 'a');
    for (size_t at = 0; at < length; ++at) {
      for (const unsigned char b : {0x7F, 0x80, 0xA5, 0xFF, 0x00}) {
        std::string bytes = plain;
        bytes[at] = static_cast<char>(b);
        std::u16string expected(length, u'a');
        expected[at] = rtl::AnsiCharToWide(b);
        const std::u16string wide = rtl::AnsiToWide(bytes);
        EXPECT_EQ(wide, expected) << length << " " << at;
        EXPECT_EQ(rtl::WideToAnsi(wide), bytes);
      }
      // A character with no byte in 1250 becomes one '?', so the length is kept.
      std::u16string wide(length, u'b');
      wide[at] = u'\u4E2D';
      std::string expected(length, 'b');
      expected[at] = '?';
      EXPECT_EQ(rtl::WideToAnsi(wide), expected);
      wide[at] = u'\u0100';  // above 0xFF, and outside 1250
      EXPECT_EQ(rtl::WideToAnsi(wide), expected);
    }
  }
}

TEST(CodePage, PolishLettersAndTheUndefinedBytes) {
  struct Case {
    unsigned char byte;
    char16_t wide;
  };
  const Case cases[] = {
      {0xA5, u'Ą'}, {0xB9, u'ą'}, {0x8C, u'Ś'}, {0x9C, u'ś'}, {0x8F, u'Ź'}, {0x9F, u'ź'}, {0xAF, u'Ż'},
      {0xBF, u'ż'}, {0xA3, u'Ł'}, {0xB3, u'ł'}, {0x80, u'€'}, {0xA0, u'\u00A0'},
      // undefined in 1250: the C1 code point of the same value
      {0x81, u'\u0081'}, {0x83, u'\u0083'}, {0x88, u'\u0088'}, {0x90, u'\u0090'}, {0x98, u'\u0098'},
  };
  // Each pair is checked in both directions.
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::AnsiCharToWide(c.byte), c.wide) << int{c.byte};
    EXPECT_EQ(static_cast<unsigned char>(rtl::WideCharToAnsi(c.wide)), c.byte) << int{c.byte};
  }
}

// Each invalid UTF-8 byte and each character beyond the BMP becomes a single '?'. WideToUtf8 still
// writes a surrogate pair as one four-byte sequence.
TEST(CodePage, CharactersOutside1250BecomeQuestionMarks) {
  EXPECT_EQ(rtl::WideToAnsi(u"a\u00F1b\u4E2D"), "a?b?");
  EXPECT_EQ(rtl::Utf8ToAnsi("\xC3\xB1"), "?");                // ñ
  EXPECT_EQ(rtl::Utf8ToAnsi("x\xFFy\xC3"), "x?y?");            // invalid UTF-8
  EXPECT_EQ(rtl::Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");         // outside the BMP
  EXPECT_EQ(rtl::WideToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(CodePage, PolishLiteralsFromUtf8Sources) {
  EXPECT_EQ(rtl::Utf8ToAnsi("Zażółć gęślą jaźń"), "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1");
}

// SameText ignores case, Polish letters included, but texts of different lengths never match.
TEST(CodePage, LetterCaseIncludesPolishLetters) {
  EXPECT_EQ(rtl::AnsiUpperCase(rtl::Utf8ToAnsi("kontrahZipcode ąćęłńóśźż")),
            rtl::Utf8ToAnsi("KONTRAHZIPCODE ĄĆĘŁŃÓŚŹŻ"));
  EXPECT_EQ(rtl::AnsiLowerCase(rtl::Utf8ToAnsi("DataPlatnosci ŻÓŁW")), rtl::Utf8ToAnsi("dataplatnosci żółw"));
  EXPECT_TRUE(rtl::SameText("kontrahZIPCode", "kontrahZipcode"));
  EXPECT_TRUE(rtl::SameText(rtl::Utf8ToAnsi("ŁÓDŹ"), rtl::Utf8ToAnsi("łódź")));
  EXPECT_FALSE(rtl::SameText("abc", "abd"));
  EXPECT_FALSE(rtl::SameText("abc", "abcd"));
}

}  // namespace
