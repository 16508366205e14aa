/*
 * Converts text between Windows-1250 bytes, UTF-16 and UTF-8, and gives 1250 letter case. Tables
 * built at compile time carry each direction: kHigh maps bytes 0x80–0xFF to units, kReverse holds
 * the same pairs sorted by unit for a binary search back, and kCase gives the upper and lower byte
 * for all 256 values. UTF-8 goes one code point at a time through DecodeUtf8 and AppendUtf8. The
 * bulk 1250/UTF-16 conversions, when built with SSE2, copy blocks of pure ASCII by widening or
 * narrowing whole registers and fall back to the tables one character at a time.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl {
namespace {

// Indexed by the byte minus 0x80. One unit per byte makes AnsiCharToWide a single lookup.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

using Pair = std::pair<char16_t, unsigned char>;

// Pairs each unit with its byte 0x80 + i, then sorts by unit at compile time so that
// WideCharToAnsi can search it in logarithmic time.
constexpr std::array<Pair, 128> MakeReverse() {
  std::array<Pair, 128> pairs{};
  for (int i = 0; i < 128; ++i) pairs[i] = {kHigh[i], static_cast<unsigned char>(128 + i)};
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}
constexpr std::array<Pair, 128> kReverse = MakeReverse();

// Upper- and lower-case partners of the 1250 letters above 127.
constexpr std::array<Pair, 40> kCasePairs = {{
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA3, 0xB3}, {0xA5, 0xB9},
    {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE}, {0xC0, 0xE0}, {0xC1, 0xE1}, {0xC2, 0xE2}, {0xC3, 0xE3},
    {0xC4, 0xE4}, {0xC5, 0xE5}, {0xC6, 0xE6}, {0xC7, 0xE7}, {0xC8, 0xE8}, {0xC9, 0xE9}, {0xCA, 0xEA},
    {0xCB, 0xEB}, {0xCC, 0xEC}, {0xCD, 0xED}, {0xCE, 0xEE}, {0xCF, 0xEF}, {0xD0, 0xF0}, {0xD1, 0xF1},
    {0xD2, 0xF2}, {0xD3, 0xF3}, {0xD4, 0xF4}, {0xD5, 0xF5}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xD9, 0xF9},
    {0xDA, 0xFA}, {0xDB, 0xFB}, {0xDC, 0xFC}, {0xDD, 0xFD}, {0xDE, 0xFE}}};

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

// Every byte starts as its own partner, so bytes without case come back unchanged. ASCII letters
// differ by 32: 'a' (0x61) goes up to 0x41. The 1250 pairs are then set in both directions.
constexpr CaseTables MakeCaseTables() {
  CaseTables t{};
  for (int b = 0; b < 256; ++b) t.upper[b] = t.lower[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) {
    t.upper[b] = static_cast<unsigned char>(b - 32);
    t.lower[b - 32] = static_cast<unsigned char>(b);
  }
  for (const auto& [up, low] : kCasePairs) {
    t.upper[static_cast<unsigned char>(low)] = static_cast<unsigned char>(up);
    t.lower[static_cast<unsigned char>(up)] = static_cast<unsigned char>(low);
  }
  return t;
}
constexpr CaseTables kCase = MakeCaseTables();

// Decodes one UTF-8 sequence at text[i], advancing i; U+FFFD for a bad one.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  // The caller must hold i below text.size(). A bad lead byte, such as a stray continuation byte,
  // is still consumed, so every call moves forward.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // A missing or non-continuation byte is not consumed; the next call starts on it.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  // Rejects overlong forms: 0xC0 0x80 decodes to 0, below kMin[1] = 0x80, and gives U+FFFD.
  // Surrogates and values above 0x10FFFF are rejected too. A valid 0xC3 0xA9 gives (0x03 << 6) |
  // 0x29 = 0xE9.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// The sequence length follows from the code point. Callers pass at most 0x10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

#if defined(__SSE2__)
// True when no unit of the eight holds a bit above 0x7F.
bool AllBelow80(__m128i units) {
  // The mask 0xFF80 keeps each 16-bit unit's bits above the lowest seven. A zero lane compares as
  // 0xFFFF, so the byte mask is 0xFFFF only when all eight lanes are zero.
  const __m128i above = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF;
}
#endif

}  // namespace

// Bytes below 0x80 have the same value as UTF-16 units.
char16_t AnsiCharToWide(unsigned char c) { return c < 0x80 ? char16_t{c} : kHigh[c - 0x80]; }

char WideCharToAnsi(char16_t c) {
  if (c < 0x80) return static_cast<char>(c);
  // Searching with byte 0 finds the first pair whose unit is at least c; it is a hit only when
  // that unit equals c.
  const auto* it = std::lower_bound(kReverse.begin(), kReverse.end(), Pair{c, 0});
  return (it != kReverse.end() && it->first == c) ? static_cast<char>(it->second) : '?';
}

// Packets and files are ASCII for the most part: 16 characters at a time
// while they are, one at a time through the table otherwise.
void AnsiToWideInto(std::string_view text, char16_t* out) {
  const char* in = text.data();
  const char* const end = in + text.size();
#if defined(__SSE2__)
  auto block = [](const char* from, char16_t* to) {
    // A set sign bit in any byte means a byte of 0x80 or more, and then the whole block goes
    // through the table. Otherwise unpacking with zero widens each byte into a 16-bit unit.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (_mm_movemask_epi8(bytes) != 0) {
      for (int k = 0; k < 16; ++k) to[k] = AnsiCharToWide(static_cast<unsigned char>(from[k]));
      return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
  };
  auto half = [](const char* from, char16_t* to) {
    // Only eight bytes are loaded, so only the low eight bits of the mask count.
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    if ((_mm_movemask_epi8(bytes) & 0xFF) != 0) {
      for (int k = 0; k < 8; ++k) to[k] = AnsiCharToWide(static_cast<unsigned char>(from[k]));
      return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  };
  // The last characters in a block that overlaps the one before (they are
  // written twice, the same both times), a short text in two halves.
  const size_t n = text.size();
  if (n >= 16) {
    for (; end - in >= 16; in += 16, out += 16) block(in, out);
    // For 20 bytes: one block covers 0–15 and leaves in at 16 with 4 bytes over, so the last block
    // reads bytes 4–19 into out + 4.
    if (in != end) block(end - 16, out - (16 - (end - in)));
    return;
  }
  if (n >= 8) {
    // For 10 bytes: halves at 0–7 and 2–9, the second written at out + 2.
    half(in, out);
    half(end - 8, out + (n - 8));
    return;
  }
#endif
  // Texts under 8 bytes, and every text without SSE2, go here.
  for (; in != end; ++in, ++out) *out = AnsiCharToWide(static_cast<unsigned char>(*in));
}

void WideToAnsiInto(std::u16string_view text, char* out) {
  const char16_t* in = text.data();
  const char16_t* const end = in + text.size();
#if defined(__SSE2__)
  for (; end - in >= 16; in += 16, out += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    // Every unit below 0x80: no bit above the lowest seven is set.
    if (!AllBelow80(_mm_or_si128(low, high))) {
      for (int k = 0; k < 16; ++k) out[k] = WideCharToAnsi(in[k]);
      continue;
    }
    // Saturating packs clamp to 0–255, which is exact here because every unit is below 0x80. Fewer
    // than 16 leftover units go to the loop below.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
  }
#endif
  for (; in != end; ++in, ++out) *out = WideCharToAnsi(*in);
}

std::u16string AnsiToWide(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  AnsiToWideInto(text, out.data());
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  std::string out(text.size(), '\0');
  WideToAnsiInto(text, out.data());
  return out;
}

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  // Room for the ASCII bytes plus a quarter more, for multi-byte characters.
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size();) {
    // Runs of ASCII, by far the most of any bank file, go over in one piece.
    size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    out.append(text, i, end - i);
    if (end == text.size()) break;
    AppendUtf8(out, AnsiCharToWide(static_cast<unsigned char>(text[end])));
    i = end + 1;
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    // A code point above 0xFFFF cannot be one unit, and 1250 has no byte for it.
    out += cp < 0x10000 ? WideCharToAnsi(static_cast<char16_t>(cp)) : '?';
  }
  return out;
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  // A UTF-8 text never has fewer bytes than the UTF-16 units it decodes to.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate with a low one after it is joined: 0xD83D, 0xDE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

char AnsiUpperChar(char c) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]); }
char AnsiLowerChar(char c) { return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]); }

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiUpperChar(c);
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiLowerChar(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Case mapping is byte for byte, so texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
  return true;
}

}  // namespace rtl
