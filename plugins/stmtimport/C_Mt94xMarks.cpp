/*
 * Finds the first position of each tag, marker word, slash marker and separator-plus-code
 * sub-field that TextMarks exposes, in one pass over a record text. Scan clears the marks and then
 * visits only the characters that can begin or hold a marker. Under Scope::Tags those are colons
 * alone. It uses 16-byte SSE2 blocks where available and goes one character at a time for the
 * rest. Each visited character goes to AtColon, to the ';' and '/' check, or to AtSeparator, which
 * compare the text around it. First keeps the earliest 1-based position, and the separator J is
 * chosen once the scan ends.
 */
#include "stmtimport/C_Mt94xMarks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bank::mt94x {
namespace {

// The characters at which a marker text is recognised: ':', ';', '/' and the
// four separators.
constexpr std::array<bool, 256> MakeTriggers() {
  std::array<bool, 256> triggers{};
  for (const unsigned char c : {':', ';', '/', '^', '~', '<', '>'}) triggers[c] = true;
  return triggers;
}
// Only the scalar tail reads this table; the SSE2 blocks test the same seven characters with byte
// compares.
constexpr std::array<bool, 256> kTriggers = MakeTriggers();

// Whether text holds word at index at (0-based); false where it would reach
// past either end. The words are a few characters: a plain loop.
bool Holds(std::string_view text, size_t at, std::string_view word) {
  // Testing at > size first keeps size - at from wrapping around; e.g. size 5, at 3 and word "824"
  // give 2 < 3, so false.
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (text[at + k] != word[k]) return false;
  return true;
}

// For words with the colon inside them: before is the colon's offset from the word's start, so the
// word is looked for at at - before; at < before gives false instead of wrapping.
bool Holds(std::string_view text, size_t at, size_t before, std::string_view word) {
  return at >= before && Holds(text, at - before, word);
}

// Stores index + 1 only while the mark is still 0, so the earliest call wins and 0 keeps meaning
// absent; index 0 becomes 1.
void First(size_t& mark, size_t index) {
  if (mark == 0) mark = index + 1;
}

}  // namespace

void TextMarks::AtColon(std::string_view text, size_t i) {
  const char* const p = text.data();
  const size_t n = text.size();
  // The character after the colon, or '\0' when the colon ends the text, which falls to default.
  switch (i + 1 < n ? p[i + 1] : '\0') {
    case '8':
      if (i + 2 < n && p[i + 2] == '6') {
        First(tag86, i);
        if (i + 3 < n && p[i + 3] == ':') {
          First(tag86Colon, i);
          // These code flags are set for every ":86:" that carries the code, not only the first
          // one.
          if (Holds(text, i + 4, "824")) code824 = true;
          if (Holds(text, i + 4, "341") || Holds(text, i + 4, "340") || Holds(text, i + 4, "892")) code34x892 = true;
          if (Holds(text, i + 4, "204") || Holds(text, i + 4, "074")) code204074 = true;
        }
      }
      break;
    case '6':
      if (Holds(text, i + 2, "1:")) {
        First(tag61, i);
      } else if (Holds(text, i + 2, "0F:")) {
        First(tag60F, i);
      }
      break;
    case '2':
      if (Holds(text, i + 2, "8C")) {
        First(tag28C, i);
      } else if (Holds(text, i + 2, "8:")) {
        First(tag28, i);
      } else if (Holds(text, i + 2, "5:")) {
        First(tag25, i);
      }
      break;
    case ':':
      First(doubleColon, i);
      break;
    default:
      break;
  }
  // Marker words that end in this colon, or have it inside.
  if (i == 0) return;
  // Words such as "CARD NO.:" are found from their colon and stored at the word's start; e.g. a
  // colon at index 20 gives cardNo 13.
  switch (p[i - 1]) {
    case 'H':
      if (Holds(text, i, 3, "IPH: XX")) First(iph, i - 3);
      break;
    case '.':
      if (Holds(text, i, 9, "FROM ACC.: ")) First(fromAcc, i - 9);
      if (Holds(text, i, 8, "CARD NO.:")) First(cardNo, i - 8);
      if (Holds(text, i, 6, "; TYT.:")) tytDotColon = true;
      if (Holds(text, i, 6, "; tyt.:")) tytDotColonLower = true;
      break;
    case 'E':
      if (Holds(text, i, 5, "TITLE:")) First(titleWord, i - 5);
      break;
    default:
      break;
  }
}

void TextMarks::AtSeparator(std::string_view text, size_t i) {
  // '^' 0, '~' 1, '<' 2, '>' 3: from the characters' codes, without tests.
  static_assert('^' == 0x5E && '~' == 0x7E && '<' == 0x3C && '>' == 0x3E);
  const auto c = static_cast<unsigned char>(text[i]);
  // '<' is 0x3C and '>' is 0x3E, which differ only in bit 1, so 2 plus that bit gives 2 or 3,
  // matching their order in kSeparators.
  const size_t s = c == '^' ? 0 : c == '~' ? 1 : 2 + ((c >> 1) & 1);
  // Clear leaves subfields_ alone; a row is zeroed when a scan first meets its separator, and
  // Subfield only reads the row of a seen separator.
  if (!separatorSeen_[s]) {
    separatorSeen_[s] = true;
    subfields_[s].fill(0);
  }
  // A code needs two characters after the separator; e.g. "^20" at index 0 puts 1 into slot 0 of
  // row 0.
  if (i + 2 < text.size()) {
    const int slot = CodeSlot(text[i + 1], text[i + 2]);
    if (slot >= 0) First(subfields_[s][static_cast<size_t>(slot)], i);
  }
}

void TextMarks::Clear() {
  tag28C = tag28 = tag60F = tag61 = tag86 = tag86Colon = tag25 = doubleColon = 0;
  code824 = code34x892 = code204074 = false;
  iph = fromAcc = cardNo = titleWord = tytu = tytDot = tytDotLower = 0;
  tytDotColon = tytDotColonLower = typeCodeHint = false;
  py = bi = ab3 = bn = bo = 0;
  separatorSeen_.fill(false);
  separator_ = -1;
}

void TextMarks::Scan(std::string_view text, Scope scope) {
  Clear();
  const char* const p = text.data();
  const size_t n = text.size();
  const bool all = scope == Scope::All;

  auto atPunctuation = [&](size_t i) {
    if (p[i] == ';') {
      if (Holds(text, i, "; TYTU")) First(tytu, i);
      if (Holds(text, i, "; TYT.")) First(tytDot, i);
      if (Holds(text, i, "; tyt.")) First(tytDotLower, i);
      return;
    }
    if (Holds(text, i, "/PY/")) First(py, i);
    if (Holds(text, i, "/BI/")) First(bi, i);
    if (Holds(text, i, "/AB3/")) First(ab3, i);
    if (Holds(text, i, "/BN/")) First(bn, i);
    if (Holds(text, i, "/BO/")) First(bo, i);
  };
  auto at = [&](size_t i) {
    switch (p[i]) {
      case ':':
        AtColon(text, i);
        break;
      case ';':
      case '/':
        atPunctuation(i);
        break;
      default:
        AtSeparator(text, i);
    }
  };
  size_t i = 0;
  size_t hinted = 0;  // pairs of characters that begin before this index are looked at
#if defined(__SSE2__)
  // Each kind of character in a block in turn: a marker's first place is
  // the first of its own kind, and no branch guesses which kind comes next.
  auto each = [](unsigned mask, size_t base, auto&& visit) {
    // mask &= mask - 1 drops the lowest set bit, so the positions in a block are visited in
    // ascending order.
    for (; mask != 0; mask &= mask - 1) visit(base + static_cast<size_t>(__builtin_ctz(mask)));
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    each(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')))), i,
         [&](size_t k) { AtColon(text, k); });
    // Under Scope::Tags only colons are visited, and typeCodeHint stays false as Clear left it.
    if (all) {
      const __m128i punctuation = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')), _mm_cmpeq_epi8(v, _mm_set1_epi8('/')));
      const __m128i separators = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('^')), _mm_cmpeq_epi8(v, _mm_set1_epi8('~'))),
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))));
      each(static_cast<unsigned>(_mm_movemask_epi8(punctuation)), i, atPunctuation);
      each(static_cast<unsigned>(_mm_movemask_epi8(separators)), i, [&](size_t k) { AtSeparator(text, k); });
      // The second load reads 16 bytes from i + 1, so it needs i + 17 <= n; the pairs it could not
      // check are left to the scalar loop, which starts at hinted.
      if (!typeCodeHint && i + 17 <= n) {
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i mark = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('C')), _mm_cmpeq_epi8(v, _mm_set1_epi8('D')));
        const __m128i after = _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(next, _mm_set1_epi8('N')));
        typeCodeHint = _mm_movemask_epi8(_mm_and_si128(mark, after)) != 0;
        hinted = i + 16;
      }
    }
  }
#endif
  // The rest one at a time; the type-code hint from where the blocks left it.
  if (all && !typeCodeHint) {
    for (size_t k = hinted; k + 1 < n && !typeCodeHint; ++k)
      typeCodeHint = (p[k] == 'C' || p[k] == 'D') && (p[k + 1] == ' ' || p[k + 1] == 'N');
  }
  // The bytes after the last whole block, or every byte when SSE2 is not available.
  for (; i < n; ++i)
    if (all ? kTriggers[static_cast<unsigned char>(p[i])] : p[i] == ':') at(i);
  // J is the first separator in kSeparators order that was seen, not the first in the text; a text
  // with '<' and then '^' gets '^'.
  for (size_t s = 0; s < kSeparators.size() && separator_ < 0; ++s)
    if (separatorSeen_[s]) separator_ = static_cast<int>(s);
}

}  // namespace bank::mt94x
