// Large buffers that are about to be written from the start to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rtl {

// Copies size bytes that do not overlap, inline: a few moves for the short
// texts of records and packets, where a call to the library's copy and its
// choice by size cost more than the copy.
inline void CopyBytes(void* to, const void* from, size_t size) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  auto move = [](unsigned char* at, const unsigned char* src, auto word) {
    std::memcpy(&word, src, sizeof word);
    std::memcpy(at, &word, sizeof word);
  };
  if (size >= 16) {
    // 16 at a time, and the last 16 again where they overlap.
    struct Sixteen {
      uint64_t low, high;
    };
    for (size_t k = 0; k + 16 <= size; k += 16) move(d + k, s + k, Sixteen{});
    move(d + size - 16, s + size - 16, Sixteen{});
  } else if (size >= 8) {
    move(d, s, uint64_t{});
    move(d + size - 8, s + size - 8, uint64_t{});
  } else if (size >= 4) {
    move(d, s, uint32_t{});
    move(d + size - 4, s + size - 4, uint32_t{});
  } else if (size > 0) {
    d[0] = s[0];
    d[size / 2] = s[size / 2];
    d[size - 1] = s[size - 1];
  }
}

// Asks the system to back the whole pages of [begin, begin + size) with
// memory at once, as writing them would, but in one call rather than one
// page fault per page. A hint: where the system cannot, the pages come on
// first write as always.
void PrepareForWriting(void* begin, size_t size) noexcept;

}  // namespace rtl
