// The run-time's wide string: a system string (SysString.h) owned by one
// variable. What a plug-in hands the host in a result variable is such a
// string, so a packet made as one reaches the host without a copy.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "SysString.h"

namespace rtl {

class WideString {
 public:
  // The most units a system string holds: its byte length is a 32-bit number.
  static constexpr size_t kMaxLength = 0x7FFFFFF0u / 2;

  WideString() = default;
  // A copy of the text. Raises std::bad_alloc when the allocator has no
  // memory, or when the text is longer than a system string can hold.
  WideString(std::u16string_view text);  // NOLINT: implicit, as the run-time's strings convert
  WideString(const char16_t* text) : WideString(std::u16string_view(text)) {}  // NOLINT
  WideString(const std::u16string& text) : WideString(std::u16string_view(text)) {}  // NOLINT
  WideString(const WideString& other) : WideString(other.View()) {}
  WideString(WideString&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
  WideString& operator=(WideString other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~WideString() { SysFreeString(value_); }

  // A string of length units, every one 0, to be filled through Data().
  static WideString OfLength(size_t length);

  std::u16string_view View() const { return {value_, SysStringLen(value_)}; }
  operator std::u16string_view() const { return View(); }  // NOLINT
  size_t size() const { return SysStringLen(value_); }
  bool empty() const { return value_ == nullptr; }
  char16_t* Data() { return value_; }
  void clear() { *this = WideString(); }
  // Keeps the first length units, length not above size(); the units need
  // not be moved to do it.
  void Truncate(size_t length);
  // Makes this a string of length units, whatever they hold: the units it
  // had are not kept. The allocator resizes the string's memory where it can,
  // so memory that is in use already serves again rather than fresh memory.
  void Resize(size_t length);

  // Hands the system string over (null for the empty string); this variable is empty afterwards.
  BSTR Release() noexcept {
    BSTR value = value_;
    value_ = nullptr;
    return value;
  }

  friend bool operator==(const WideString& a, std::u16string_view b) { return a.View() == b; }

 private:
  BSTR value_ = nullptr;
};

}  // namespace rtl
