#include "SysString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Memory.h"

namespace {

constexpr uint32_t kMaxUnits = 0x7FFFFFF0u / 2;
constexpr size_t kLargeString = size_t{1} << 20;

BSTR Allocate(const char16_t* chars, uint32_t len) {
  if (len > kMaxUnits) return nullptr;
  const size_t size = sizeof(uint32_t) + (size_t{len} + 1) * sizeof(char16_t);
  // A string without characters to copy comes zero-filled, from memory that
  // the system hands out zeroed when it is large: a string made to be
  // filled is not written twice.
  auto* block = static_cast<unsigned char*>(chars != nullptr ? std::malloc(size) : std::calloc(1, size));
  if (block == nullptr) return nullptr;
  // A large copy is written from start to end right away: its pages are
  // backed in one call instead of one page fault each. A string made to be
  // filled is left to its filler, which may not need all of it.
  if (chars != nullptr && size >= kLargeString) rtl::PrepareForWriting(block, size);
  const uint32_t bytes = len * static_cast<uint32_t>(sizeof(char16_t));
  std::memcpy(block, &bytes, sizeof bytes);
  auto* units = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
  if (chars != nullptr && len > 0) std::memcpy(units, chars, size_t{len} * sizeof(char16_t));
  units[len] = u'\0';
  return units;
}

}  // namespace

BSTR SysAllocStringLen(const char16_t* chars, uint32_t len) { return Allocate(chars, len); }

int SysReAllocStringLen(BSTR* str, const char16_t* chars, uint32_t len) {
  if (str == nullptr || len > kMaxUnits) return 0;
  // No units to copy, or the string's own beginning, shorter: the block is
  // resized where it stands, keeping the memory it has (a large block keeps
  // its pages, and those it gains come after them), and nothing is copied.
  if (*str != nullptr && len > 0 && (chars == nullptr || (chars == *str && len <= SysStringLen(*str)))) {
    auto* block = static_cast<unsigned char*>(
        std::realloc(reinterpret_cast<unsigned char*>(*str) - sizeof(uint32_t),
                     sizeof(uint32_t) + (size_t{len} + 1) * sizeof(char16_t)));
    if (block == nullptr) return 0;
    const uint32_t bytes = len * static_cast<uint32_t>(sizeof(char16_t));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* units = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
    units[len] = u'\0';
    *str = units;
    return 1;
  }
  // The source may lie inside the old string, so copy before releasing it.
  BSTR fresh = Allocate(chars, len);
  if (fresh == nullptr) return 0;
  SysFreeString(*str);
  *str = fresh;
  return 1;
}

void SysFreeString(BSTR str) {
  if (str == nullptr) return;
  std::free(reinterpret_cast<unsigned char*>(str) - sizeof(uint32_t));
}

uint32_t SysStringLen(BSTR str) {
  if (str == nullptr) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(str) - sizeof(uint32_t), sizeof bytes);
  return bytes / static_cast<uint32_t>(sizeof(char16_t));
}
