/*
 * Tells whether a text needs escaping in a data packet, and holds RowStore's non-template parts:
 * finding one field of a packed row, giving out room from large blocks, and dropping all rows.
 * Pack sizes its room with a measuring pass before calling Allocate, and GiveBack returns the
 * unused tail.
 */
#include "platform/RowStore.h"

#include <array>

#include "platform/Memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl {

bool IsPlainForPacket(std::string_view text) {
  const char* const p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  auto plain = [](__m128i v) {
    // A byte is at most 31 exactly when the unsigned max of it and 31 is 31, so this marks bytes 0
    // to 31 and, as kEscaped does, none from 128 up.
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(31)), _mm_set1_epi8(31));
    const __m128i markup = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))));
    return _mm_movemask_epi8(_mm_or_si128(control, markup)) == 0;
  };
  auto load8 = [](const char* at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); };
  // The last characters in a block that overlaps the one before, and a
  // short text in two halves that may overlap: no character one at a time.
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (!plain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) return false;
    // A length that isn't a multiple of 16 has its last 16 bytes checked again, overlapping: for
    // 20 bytes, 0–15 and then 4–19.
    return i == n || plain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
  }
  // For 8 to 15 bytes, two 8-byte loads: for 10 bytes, 0–7 and 2–9. Bytes seen twice change
  // nothing, and shorter texts use the table.
  if (n >= 8) return plain(_mm_unpacklo_epi64(load8(p), load8(p + n - 8)));
#endif
  static constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (int c = 0; c < 32; ++c) escaped[static_cast<size_t>(c)] = true;
    for (const unsigned char c : {'&', '<', '>', '"', '\''}) escaped[c] = true;
    return escaped;
  }();
  for (; i < n; ++i)
    if (kEscaped[static_cast<unsigned char>(p[i])]) return false;
  return true;
}

StoredValue RowStore::Find(const char* row, int field) {
  const char* at = row;
  const size_t count = ReadCount(at);
  for (size_t k = 0; k < count; ++k) {
    const auto stored = static_cast<int>(ReadCount(at));
    const StoredValue value = ReadValue(row, at);
    if (stored == field) return value;
    if (stored > field) break;  // values are in field order
  }
  return {};
}

char* RowStore::Allocate(size_t size) {
  if (size > left_) {
    // Blocks of 1 MiB; a larger row gets a block of its own.
    constexpr size_t kBlock = size_t{1} << 20;
    // A row over 256 KiB gets a block of exactly its size and returns at once, leaving the current
    // block's room in use; a smaller row that doesn't fit starts a new 1 MiB block.
    const size_t block = size > kBlock / 4 ? size : kBlock;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
    PrepareForWriting(blocks_.back().get(), block);
    if (block == size) return blocks_.back().get();
    free_ = blocks_.back().get();
    left_ = block;
  }
  char* const row = free_;
  free_ += size;
  left_ -= size;
  return row;
}

void RowStore::Clear() {
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
  contents_ = Contents{};
}

}  // namespace rtl
