/*
 * Text helpers with two position conventions. Pos and the UpTo, UpToOrAll and After family count
 * from 1 and use 0 for absent. FindText and the internal positions of ReplaceInPlace count from 0
 * and use npos. ReplaceInPlace searches with Pos and hands over to ReplaceAll when the text would
 * grow. QuotedText and ExtractQuotedText are an inverse pair, and Format fills %s and %d from its
 * argument list in order.
 */
#include "platform/Text.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl {

size_t Pos(std::string_view sub, std::string_view s, size_t from) {
  // from - 1 is the 0-based start, and the last test leaves room for sub after it: s of 5, sub of
  // 2 and from 5 give 2 > 1, so 0.
  if (sub.empty() || from == 0 || from > s.size() || sub.size() > s.size() - (from - 1)) return 0;
  // Statement texts are full of ':' and blanks, the first characters of most
  // marks: test the second character before calling anything.
  const char* const begin = s.data();
  const char* p = begin + (from - 1);
  // last is the final place sub can start, which keeps p[1] and the memcmp of the remaining
  // sub.size() - 2 bytes inside s.
  const char* const last = begin + (s.size() - sub.size());
  while (p <= last) {
    p = static_cast<const char*>(std::memchr(p, sub[0], static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return 0;
    // Reaching the second test means sub has at least two characters, so sub.size() - 2 cannot
    // wrap.
    if (sub.size() == 1 || (p[1] == sub[1] && std::memcmp(p + 2, sub.data() + 2, sub.size() - 2) == 0))
      return static_cast<size_t>(p - begin) + 1;
    ++p;
  }
  return 0;
}

size_t FindText(std::string_view s, std::string_view sub, size_t from) {
  constexpr size_t npos = std::string_view::npos;
  // Compared by subtraction so that from + sub.size() cannot overflow.
  if (from > s.size() || sub.size() > s.size() - from) return npos;
  // The vector path needs two characters of sub; an empty sub is found at from.
  if (sub.size() < 2) return sub.empty() ? from : s.find(sub[0], from);
  const char* const base = s.data();
  const size_t last = s.size() - sub.size();  // the last index where sub can start
  auto matches = [&](size_t at) { return std::memcmp(base + at + 2, sub.data() + 2, sub.size() - 2) == 0; };
  size_t i = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(sub[0]);
  const __m128i second = _mm_set1_epi8(sub[1]);
  // Blocks of 16 starting indexes, while the block's second characters are in s.
  for (; i + 16 <= last + 1 && i + 17 <= s.size(); i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + 1));
    // Bit k is set where s[i+k] equals sub[0] and s[i+k+1] equals sub[1]; bits are tried lowest
    // first and cleared one per pass, so the earliest match wins.
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (matches(at)) return at;
    }
  }
#endif
  for (; i <= last; ++i)
    if (base[i] == sub[0] && base[i + 1] == sub[1] && matches(i)) return i;
  return npos;
}

std::string_view UpTo(std::string_view s, std::string_view mark) {
  const size_t at = Pos(mark, s);
  return at == 0 ? std::string_view{} : s.substr(0, at - 1);
}

std::string_view UpToOrAll(std::string_view s, std::string_view mark) {
  const size_t at = Pos(mark, s);
  return at == 0 ? s : s.substr(0, at - 1);
}

std::string_view After(std::string_view s, std::string_view mark) {
  const size_t at = Pos(mark, s);
  // Skips past the mark itself.
  return at == 0 ? std::string_view{} : s.substr(at - 1 + mark.size());
}

std::string ReplaceAll(std::string_view s, std::string_view old, std::string_view with) {
  if (old.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  // Each search resumes after the replaced occurrence, so replacing "aa" with "b" in "aaa" gives
  // "ba".
  for (size_t at = s.find(old); at != std::string_view::npos; at = s.find(old, start)) {
    out.append(s, start, at - start);
    out.append(with);
    start = at + old.size();
  }
  out.append(s, start);
  return out;
}

void ReplaceInPlace(std::string& s, std::string_view old, std::string_view with) {
  if (old.empty()) return;
  // Positions below count from 0; Pos counts from 1.
  auto next = [&](size_t from) {
    const size_t at = Pos(old, s, from + 1);
    return at == 0 ? std::string::npos : at - 1;
  };
  size_t at = next(0);
  if (at == std::string::npos) return;
  if (with.size() > old.size()) {
    // Growing in place would overwrite text that has not been read yet.
    s = ReplaceAll(s, old, with);
    return;
  }
  // The text only shrinks: what is written never passes what is still to be read.
  char* const base = s.data();
  size_t out = at;
  size_t in = at;
  while (at != std::string::npos) {
    // Moves the unchanged stretch before this occurrence down to out; the ranges can overlap,
    // hence memmove.
    std::memmove(base + out, base + in, at - in);
    out += at - in;
    if (!with.empty()) std::memcpy(base + out, with.data(), with.size());
    out += with.size();
    in = at + old.size();
    // Searching s from in is unaffected by the writes, since out never passes in when with is not
    // longer than old.
    at = next(in);
  }
  // The tail moves down and resize drops the leftover bytes: "a--b--c" with "--" as "-" gives
  // "a-b-c", 7 - 2 = 5 bytes.
  std::memmove(base + out, base + in, s.size() - in);
  s.resize(out + s.size() - in);
}

std::string RemoveChar(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (x != c) out += x;
  return out;
}

std::string LineBreaksAsLineFeeds(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      // CR LF becomes one LF; a lone LF is copied by the else branch.
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string ExtractQuotedText(std::string_view text, size_t& i) {
  std::string item;
  for (++i; i < text.size(); ++i) {
    if (text[i] != '"') {
      item += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      item += '"';
      ++i;
    } else {
      ++i;
      break;
    }
  }
  return item;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A lone % at the end of the pattern is copied as it is.
    if (c != '%' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    const char kind = pattern[++i];
    if (kind == '%') {
      out += '%';
      continue;
    }
    // An unknown kind, or a specifier beyond the arguments, is copied literally ("%x" stays "%x");
    // surplus arguments are ignored.
    if ((kind != 's' && kind != 'd') || next == args.end()) {
      out += '%';
      out += kind;
      continue;
    }
    const FormatArg& arg = *next++;
    // The argument's alternative, not the letter, decides how it is written.
    if (const auto* text = std::get_if<std::string_view>(&arg)) {
      out.append(*text);
    } else {
      // 24 bytes hold any int64_t in decimal, sign included (at most 20 characters).
      char digits[24];
      const auto res = std::to_chars(digits, digits + sizeof digits, std::get<int64_t>(arg));
      out.append(digits, res.ptr);
    }
  }
  return out;
}

}  // namespace rtl
