/*
 * Owns one system string and keeps the empty string as the null pointer. Allocate, Truncate and
 * Resize each map length 0 to null.
 */
#include "platform/WideString.h"

#include <cstdint>
#include <new>

namespace rtl {
namespace {

BSTR Allocate(const char16_t* chars, size_t length) {
  if (length == 0) return nullptr;
  BSTR value = length <= WideString::kMaxLength ? SysAllocStringLen(chars, static_cast<uint32_t>(length)) : nullptr;
  // Covers both an allocator failure and a length above kMaxLength.
  if (value == nullptr) throw std::bad_alloc();
  return value;
}

}  // namespace

WideString::WideString(std::u16string_view text) : value_(Allocate(text.data(), text.size())) {}

void WideString::Truncate(size_t length) {
  if (length >= size()) return;
  if (length == 0) {
    clear();
    return;
  }
  if (SysReAllocStringLen(&value_, value_, static_cast<uint32_t>(length)) == 0) throw std::bad_alloc();
}

void WideString::Resize(size_t length) {
  // Nothing to reallocate, so a fresh string of length units is made.
  if (length == 0 || value_ == nullptr) {
    *this = OfLength(length);
    return;
  }
  // No source is given, so the old units are not copied.
  if (length > kMaxLength || SysReAllocStringLen(&value_, nullptr, static_cast<uint32_t>(length)) == 0)
    throw std::bad_alloc();
}

WideString WideString::OfLength(size_t length) {
  WideString text;
  text.value_ = Allocate(nullptr, length);
  return text;
}

}  // namespace rtl
