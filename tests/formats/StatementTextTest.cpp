#include "formats/StatementText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/JPolish.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace bank {
namespace {

std::string Ansi(std::string_view utf8) { return rtl::Utf8ToAnsi(utf8); }

std::vector<std::string> Wrapped(std::string_view text, int width) {
  rtl::TStringList lines;
  WrapWords(text, width, lines);
  return {lines.begin(), lines.end()};
}

TEST(StatementTextTest, FoldPolishLetters) {
  EXPECT_EQ(FoldPolishLetters(Ansi("Zażółć gęślą jaźń")), "Zazolc gesla jazn");
  EXPECT_EQ(FoldPolishLetters(Ansi("ĄĆĘŁŃÓŚŹŻąćęłńóśźż")), "ACELNOSZZacelnoszz");
  EXPECT_EQ(FoldPolishLetters("Przelew 100,00 PLN"), "Przelew 100,00 PLN");
  EXPECT_EQ(FoldPolishLetters(""), "");
}

TEST(StatementTextTest, FoldPolishLettersKeepsEveryOtherByteAndTheLength) {
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  const std::string letters = Ansi("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
  const std::string folded = FoldPolishLetters(all);
  ASSERT_EQ(folded.size(), all.size());
  for (int b = 0; b < 256; ++b) {
    if (letters.find(static_cast<char>(b)) != std::string::npos) continue;
    EXPECT_EQ(folded[b], all[b]) << "byte " << b;
  }
  // One table for the whole library: the code-page unit's fold is the same.
  EXPECT_EQ(folded, PolishToAscii(all));
}

TEST(StatementTextTest, BankSortCode) {
  const struct {
    const char* account;
    const char* code;
  } cases[] = {
      {"PL00 1234 5678 0000 1111 2222 3333", "12345678"},  // 28 characters: 5 to 12
      {"00 1234 5678 0000 1111 2222 3333", "12345678"},    // 26 characters: 3 to 10
      {"PL00-1234-5678-0000-1111-2222-3333", "12345678"},
      {"00 1234-5678 0000-1111 2222 3333", "12345678"},
      {"123-456", "123456"},                                 // shorter: what there is
      {"123456789012345678901234567", "12345678"},           // 27 characters: the first eight
      {"PL00 1234 5678 0000 1111 2222 3333 4", "PL001234"},  // 29 characters
      {"  - -", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BankSortCode(c.account), c.code) << c.account;
}

TEST(StatementTextTest, TextAfter) {
  const struct {
    const char* text;
    const char* sub;
    const char* result;
  } cases[] = {
      {"ma kota", " ", "kota"},
      {"kota", " ", "kota"},         // absent: from position 1
      {"ma  kota ", " ", " kota "},  // after the first occurrence only
      {"a::b::c", "::", "b::c"},
      {"abcdef", "xyz", "cdef"},     // absent: from the position equal to the length of Sub
      {"abc", "", "abc"},
      {"", " ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextAfter(c.text, c.sub), c.result) << c.text << " / " << c.sub;
}

TEST(StatementTextTest, WrapWords) {
  const struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Ala ma kota ", 10, {"Ala ma", "kota   "}},
      {"Ala ma kota", 10, {"Ala ma   "}},  // no blank after kota: it is lost
      {"", 10, {"   "}},
      {"kota", 10, {"   "}},
      {"abcdefghijkl mn ", 5, {"abcdefghijkl", "mn   "}},  // a long word stands whole
      {"abcd efgh ", 5, {"abcd", "efgh ", "   "}},         // the last word filled its line
      {"Faktura VAT nr 123/2007 z dnia 2007-10-01 za uslugi transportowe  ",
       34,
       {"Faktura VAT nr 123/2007 z dnia", "2007-10-01  za uslugi transportowe", "   "}},
      // A continuation line keeps its first word's blank: two blanks before the second word.
      {"aa bb cc dd ee ff ", 8, {"aa bb cc", "dd  ee", "ff   "}},
      // Two blanks in the text give an empty word.
      {"a  b c ", 20, {"a  b c   "}},
      // A run of three blanks ends the wrap; the rest is lost.
      {"Ala   ma kota ", 20, {"Ala   ma"}},
      {"Ala ma    kota ", 20, {"Ala ma   "}},
      // So does a break after a word's blank when the next word is empty:
      // the new line's blank and the empty word's blank meet the next one.
      {"a  a  a  a  ", 5, {"a  a ", "a   a"}},
      // A text that starts with a blank and whose first word does not fit
      // begins with an empty line.
      {" abcdefghijkl x ", 5, {"", "abcdefghijkl ", "x   "}},
      // The narrowest width that ends.
      {"", 3, {"   "}},
      {"ab cd ", 3, {"ab", "cd ", "   "}},
      {"a b c ", 3, {"a b", "c  ", "   "}},
  };
  for (const auto& c : cases) EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << '"' << c.text << "\" at " << c.width;
}

TEST(StatementTextTest, WrapWordsClearsTheList) {
  rtl::TStringList lines;
  lines.Add("old");
  WrapWords("x ", 10, lines);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines[0], "x   ");
}

// Below a width of 3 the closing three blanks never fit on a line, so the
// wrap would run forever; it is refused instead.
TEST(StatementTextTest, WrapWordsRefusesAWidthBelowThree) {
  for (int width : {2, 1, 0, -1, -34}) {
    rtl::TStringList lines;
    lines.Add("kept");
    try {
      WrapWords("Ala ma kota ", width, lines);
      ADD_FAILURE() << "width " << width << " was accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), "Word wrap width " + std::to_string(width) + " is below 3: the wrap could not end");
    }
    ASSERT_EQ(lines.Count(), 1) << "width " << width;
    EXPECT_EQ(lines[0], "kept");
  }
}

// Megabytes of words: a wrap that copied the rest of the text per word would
// not finish.
TEST(StatementTextTest, WrapWordsIsLinearInTheText) {
  constexpr int kWords = 1'000'000;
  std::string text;
  text.reserve(kWords * 5);
  for (int i = 0; i < kWords; ++i) text += "abcd ";
  rtl::TStringList lines;
  WrapWords(text, 34, lines);
  // Seven words on the first line, six on each continuation line (the
  // first word keeps its blank), and the last three with the closing blanks.
  ASSERT_EQ(lines.Count(), 1 + (kWords - 7) / 6 + 1);
  EXPECT_EQ(lines[0], "abcd abcd abcd abcd abcd abcd abcd");
  EXPECT_EQ(lines[1], "abcd  abcd abcd abcd abcd abcd");
  EXPECT_EQ(lines[lines.Count() - 1], "abcd  abcd abcd   ");

  // One word of megabytes without a blank: nothing is taken, one line of blanks.
  WrapWords(std::string(4'000'000, 'x'), 34, lines);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines[0], "   ");
}

TEST(StatementTextTest, CutAfterLast) {
  const struct {
    const char* text;
    char ch;
    const char* result;
  } cases[] = {
      {"100,00NTRFNONREF", 'N', "100,00NTRFNON"},
      {"NAB", 'N', "NAB"},    // only at position 1
      {"12N", 'N', "12N"},    // shorter than four characters
      {"NNNx", 'N', "NNNx"},  // only at positions 1 to 3
      {"abcN", 'N', "abcN"},  // position 4 counts
      {"abcNdef", 'N', "abcN"},
      {"abcdef", 'N', "abcdef"},
      {"", 'N', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutAfterLast(c.text, c.ch), c.result) << c.text;
}

}  // namespace
}  // namespace bank
