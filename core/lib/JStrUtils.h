// Text helpers of the in-house library: character tests, cutting at a
// character, replacing, joining with a separator, and reading an amount
// text. All texts are 8-bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Currency.h"

namespace bank {

// A set of 8-bit characters, all 256 possible members.
class CharSet {
 public:
  constexpr CharSet() = default;
  constexpr explicit CharSet(std::string_view chars) {
    for (char c : chars) Include(c);
  }
  constexpr void Include(char c) {
    const auto b = static_cast<unsigned char>(c);
    bits_[b / 64] |= uint64_t{1} << (b % 64);
  }
  constexpr bool Contains(char c) const {
    const auto b = static_cast<unsigned char>(c);
    return (bits_[b / 64] >> (b % 64)) & 1;
  }
  friend constexpr bool operator==(const CharSet&, const CharSet&) = default;

 private:
  std::array<uint64_t, 4> bits_{};
};

// True when every character of s occurs in chars; true for an empty s.
bool AllCharsIn(std::string_view s, std::string_view chars);
// s without the characters of the set, the others in their order.
std::string DeleteChars(std::string_view s, const CharSet& chars);

// The text before the first c; all of s when c does not occur.
std::string TextBeforeChar(std::string_view s, char c);
// At most 255 characters after the first c; empty when c does not occur.
std::string TextAfterChar(std::string_view s, char c);
// TextBeforeChar(TextAfterChar(s, a), b).
std::string TextBetween(std::string_view s, char a, char b);

// Every occurrence of old replaced by with, from left to right, inserted text
// never searched again; an empty old leaves s unchanged.
std::string ReplaceEvery(std::string_view s, std::string_view old, std::string_view with);
// a, sep and b when both are non-empty; otherwise the non-empty one.
std::string JoinNonEmpty(std::string_view a, std::string_view b, std::string_view sep);
// a = JoinNonEmpty(a, b, sep), without copying a: items gathered one by one
// stay linear in their length.
void AppendNonEmpty(std::string& a, std::string_view b, std::string_view sep);

// N copies of Ch; empty when N is below 1.
std::string FillChars(char Ch, int N);
// S filled up with Ch to N characters; S unchanged when it is not shorter than N.
std::string PadRight(char Ch, std::string_view S, int N);
// S fitted to N characters: its first N when it is longer, else filled up
// with Ch (PadRight). Nothing for an N below 0.
std::string FitRight(std::string_view S, int N, char Ch);

// Reads a statement amount such as "PLN 1 234,5" or "C1234,56": letters A-P,
// R-U, W-Z and a-d are skipped, digits, ',', '.' and blanks are collected,
// and any other character ends the text. A point counts as the comma; one
// digit after the comma counts as tenths; nothing after it as a whole amount.
// The sign is not part of the text. Raises EConvertError "'%s' is not a
// valid integer value" when there is no comma, nothing before it, a non-digit
// among the two characters after it, or a whole part beyond 32 bits.
rtl::Currency AmountTextToCurrency(std::string_view s);
// AmountTextToCurrency without the error: false where it would raise, and
// amount is then left as it was.
bool TryAmountTextToCurrency(std::string_view s, rtl::Currency& amount);

}  // namespace bank
