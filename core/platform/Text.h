// Text positions and windows as the format rules count them: positions from
// 1, 0 for a text that is absent, and a window past the end of a text is
// simply shorter. Written once here so that no caller can read out of bounds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace rtl {

// Position of the first sub in s at or after position from (1-based); 0 when absent or sub is empty.
size_t Pos(std::string_view sub, std::string_view s, size_t from = 1);
inline bool Contains(std::string_view s, std::string_view sub) { return Pos(sub, s) != 0; }
// The index of the first sub in s at or after index from (0-based), or
// std::string_view::npos; an empty sub is found at from. Made for long texts:
// it looks at 16 characters at a time for the first two characters of sub.
size_t FindText(std::string_view s, std::string_view sub, size_t from = 0);

// count characters of s from position index; an index below 1 starts at 1,
// a negative count gives nothing, a window past the end is shorter.
inline std::string_view Copy(std::string_view s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<uint64_t>(index) > s.size()) return {};
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}
// s from position index to its end.
inline std::string_view CopyFrom(std::string_view s, int64_t index) {
  if (index < 1) index = 1;
  if (static_cast<uint64_t>(index) > s.size()) return {};
  return s.substr(static_cast<size_t>(index - 1));
}

// The text before the first mark; empty when the mark is absent.
std::string_view UpTo(std::string_view s, std::string_view mark);
// The text before the first mark; all of s when the mark is absent.
std::string_view UpToOrAll(std::string_view s, std::string_view mark);
// The text after the first mark; empty when the mark is absent.
std::string_view After(std::string_view s, std::string_view mark);

// Every occurrence of old replaced by with, searched from left to right in
// the rest after the previous one, so inserted text is never searched again.
// An empty old leaves s unchanged.
std::string ReplaceAll(std::string_view s, std::string_view old, std::string_view with);
// ReplaceAll done on the text itself: without a copy when with is not
// longer than old, which is how record texts are cut dozens of times.
void ReplaceInPlace(std::string& s, std::string_view old, std::string_view with);
// Every occurrence of c removed.
std::string RemoveChar(std::string_view s, char c);

// The text in double quotes, its own double quotes doubled.
std::string QuotedText(std::string_view text);
// The quoted text that starts at text[i] (an opening double quote), up to
// its closing quote or the end of the text, two quotes standing for one; i
// is left after it.
std::string ExtractQuotedText(std::string_view text, size_t& i);

// A carriage return, alone or before a line feed, as one line feed: how a
// terminal shows the line breaks of a message box text.
std::string LineBreaksAsLineFeeds(std::string_view s);

// Blanks and control characters cut from both ends.
std::string_view Trim(std::string_view s);

// The run-time's format for message texts: %s takes a text, %d an integer, %% a percent sign.
using FormatArg = std::variant<std::string_view, int64_t>;
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace rtl
