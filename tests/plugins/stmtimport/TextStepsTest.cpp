// The in-place text steps of the title, name and account against the
// replacement passes they stand for, on texts of blanks, letters, line ends
// and separators of many lengths (so that runs also stand across 16-character
// blocks).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FixedRandom.h"
#include "platform/Text.h"
#include "stmtimport/C_Mt94xParse.h"

namespace {

std::string RandomText(FixedRandom& random) {
  std::string text;
  const uint32_t length = random.Below(80);
  for (uint32_t k = 0; k < length; ++k) {
    const uint32_t pick = random.Below(10);
    text += pick < 5 ? ' ' : pick < 7 ? "^\r\n"[random.Below(3)] : static_cast<char>('a' + pick);
  }
  return text;
}

TEST(TextSteps, InPlaceAsTheReplacementPassesDoIt) {
  FixedRandom random(3);
  for (int n = 0; n < 5000; ++n) {
    const std::string text = RandomText(random);
    // Blank runs: two blanks become one, twice over; three become one, then two become one.
    std::string halves = text;
    bank::mt94x::CollapseBlanks(halves, [](size_t k) { return ((k + 1) / 2 + 1) / 2; });
    EXPECT_EQ(halves, rtl::ReplaceAll(rtl::ReplaceAll(text, "  ", " "), "  ", " ")) << '"' << text << '"';
    std::string thirds = text;
    bank::mt94x::CollapseBlanks(thirds, [](size_t k) { return (k / 3 + k % 3 + 1) / 2; });
    EXPECT_EQ(thirds, rtl::ReplaceAll(rtl::ReplaceAll(text, "   ", " "), "  ", " ")) << '"' << text << '"';

    std::string replaced = text;
    bank::mt94x::ReplaceChar(replaced, '^', ' ');
    EXPECT_EQ(replaced, rtl::ReplaceAll(text, "^", " ")) << '"' << text << '"';

    for (const std::string_view chars : {"\r\n", " \r\n", "^", "^ \r\nb"}) {
      std::string removed = text;
      bank::mt94x::RemoveChars(removed, chars);
      std::string expected;
      for (const char c : text)
        if (chars.find(c) == std::string_view::npos) expected += c;
      EXPECT_EQ(removed, expected) << '"' << text << '"';
    }
  }
}

}  // namespace
