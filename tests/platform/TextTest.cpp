/*
 * Checks text helpers that count from one. Pos returns a 1-based position, or 0 when the text is
 * absent. Copy and CopyFrom clip a window to the string, and UpTo, UpToOrAll and After split at a
 * mark. ReplaceAll and ReplaceInPlace replace from left to right without rescanning what they
 * insert. Format fills %s and %d from a list of arguments.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, PosCountsFromOneAndZeroMeansAbsent) {
  // The optional third argument is a 1-based start: from 4 the match at 3 is skipped and the one
  // at 9 is found.
  EXPECT_EQ(rtl::Pos(":61:", "ab:61:cd:61:"), 3u);
  EXPECT_EQ(rtl::Pos(":61:", "ab:61:cd:61:", 4), 9u);
  EXPECT_EQ(rtl::Pos(":62F:", "ab:61:"), 0u);
  // An empty needle is never found.
  EXPECT_EQ(rtl::Pos("", "abc"), 0u);
  EXPECT_EQ(rtl::Pos("a", ""), 0u);
  // A start one past the end finds nothing.
  EXPECT_EQ(rtl::Pos("c", "abc", 4), 0u);
}

// An index below 1 counts as 1, a count of zero or less gives empty text, and a window past the
// end is clipped: {-5, 2} gives ab and {4, 10} gives def.
TEST(Text, WindowsPastEitherEndAreShorter) {
  struct Case {
    int64_t index, count;
    std::string_view expected;
  };
  const Case cases[] = {
      {1, 3, "abc"}, {2, 2, "bc"}, {4, 10, "def"}, {6, 5, "f"}, {7, 1, ""}, {100, 1, ""},
      {0, 2, "ab"},  {-5, 2, "ab"}, {2, 0, ""},    {2, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::Copy("abcdef", c.index, c.count), c.expected) << c.index << "," << c.count;
  EXPECT_EQ(rtl::CopyFrom("abcdef", 5), "ef");
  EXPECT_EQ(rtl::CopyFrom("abcdef", 0), "abcdef");
  EXPECT_EQ(rtl::CopyFrom("abcdef", 9), "");
}

TEST(Text, UpToAndAfterAMark) {
  EXPECT_EQ(rtl::UpTo("12;34;56", ";"), "12");
  // UpTo gives empty text when the mark is absent, while UpToOrAll gives the whole text.
  EXPECT_EQ(rtl::UpTo("123456", ";"), "");
  EXPECT_EQ(rtl::UpToOrAll("123456", ";"), "123456");
  EXPECT_EQ(rtl::After("TITLE: abc", "TITLE:"), " abc");
  EXPECT_EQ(rtl::After("abc", "TITLE:"), "");
}

// ReplaceInPlace must give what ReplaceAll gives, including longer, shorter and empty replacements
// and overlapping matches: qqqq in qqqqqq matches once, leaving qq + qq = qqqq.
TEST(Text, ReplaceInPlaceGivesWhatReplaceAllGives) {
  struct Case {
    std::string_view text, old, with;
  };
  const Case cases[] = {
      {"aaa", "a", "aa"},        {"a  b   c", "  ", " "}, {"x(x)y(x)(x)", "(x)", ""}, {"C D C_N", "C ", "C_N "},
      {"(x):61:a:61:", ":61:", "\r"}, {"abc", "", "z"},       {"", "a", "b"},            {"qqqqqq", "qqqq", "qq"},
  };
  for (const Case& c : cases) {
    std::string text(c.text);
    rtl::ReplaceInPlace(text, c.old, c.with);
    EXPECT_EQ(text, rtl::ReplaceAll(c.text, c.old, c.with)) << c.text << " " << c.old;
  }
}

TEST(Text, ReplaceAllNeverRescansInsertedText) {
  EXPECT_EQ(rtl::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  // The scan resumes after each replacement, so three blanks hold one match plus a leftover blank
  // and become two blanks.
  EXPECT_EQ(rtl::ReplaceAll("a  b   c", "  ", " "), "a b  c");
  EXPECT_EQ(rtl::ReplaceAll("x\ny\n", "\n", "(x)"), "x(x)y(x)");
  EXPECT_EQ(rtl::ReplaceAll("abc", "", "z"), "abc");
  EXPECT_EQ(rtl::RemoveChar("\"A\"B\"", '"'), "AB");
}

TEST(Text, FormatFillsTextsAndIntegers) {
  EXPECT_EQ(rtl::Format("line %d of %d", {int64_t{2}, int64_t{5}}), "line 2 of 5");
  EXPECT_EQ(rtl::Format("Cannot open file %s", {std::string_view("a b")}), "Cannot open file a b");
  // %% gives one %, and with fewer arguments than specifiers the unfilled %d stays as written.
  EXPECT_EQ(rtl::Format("100%% %s %d", {std::string_view("x")}), "100% x %d");
  EXPECT_EQ(rtl::Format("%d", {int64_t{-2147483648LL}}), "-2147483648");
}

}  // namespace
