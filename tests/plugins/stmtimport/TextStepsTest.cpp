// The in-place text steps of the title and name against the replacement
// passes they stand for, on texts of blanks, letters and separators of many
// lengths (so that runs also stand across 16-character blocks).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Text.h"
#include "stmtimport/C_Mt94xParse.h"

namespace {

std::string RandomText(uint64_t& state) {
  auto below = [&state](uint32_t n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint32_t>((state >> 33) % n);
  };
  std::string text;
  const uint32_t length = below(80);
  for (uint32_t k = 0; k < length; ++k) {
    const uint32_t pick = below(10);
    text += pick < 5 ? ' ' : pick < 7 ? '^' : static_cast<char>('a' + pick);
  }
  return text;
}

TEST(TextSteps, BlankRunsCollapsedAsTheReplacementPassesDoIt) {
  uint64_t state = 3;
  for (int n = 0; n < 5000; ++n) {
    const std::string text = RandomText(state);
    // Two blanks become one, twice over; three become one, then two become one.
    std::string halves = text;
    bank::mt94x::CollapseBlanks(halves, [](size_t k) { return ((k + 1) / 2 + 1) / 2; });
    EXPECT_EQ(halves, rtl::ReplaceAll(rtl::ReplaceAll(text, "  ", " "), "  ", " ")) << '"' << text << '"';
    std::string thirds = text;
    bank::mt94x::CollapseBlanks(thirds, [](size_t k) { return (k / 3 + k % 3 + 1) / 2; });
    EXPECT_EQ(thirds, rtl::ReplaceAll(rtl::ReplaceAll(text, "   ", " "), "  ", " ")) << '"' << text << '"';

    std::string replaced = text;
    bank::mt94x::ReplaceChar(replaced, '^', ' ');
    EXPECT_EQ(replaced, rtl::ReplaceAll(text, "^", " ")) << '"' << text << '"';
  }
}

}  // namespace
