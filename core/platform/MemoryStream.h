// A stream of bytes in memory with a position, as the packet helpers move
// packets through one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace rtl {

class TMemoryStream {
 public:
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const { return position_; }
  // A position past the end is allowed; the next write fills the gap with zeros.
  void SetPosition(int64_t position) { position_ = std::max<int64_t>(position, 0); }
  // The bytes, valid until the next write.
  const char* Memory() const { return data_.data(); }

  // Writes at the position, growing the stream as needed; returns count.
  int64_t Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const auto at = static_cast<size_t>(position_);
    const auto n = static_cast<size_t>(count);
    if (data_.size() < at + n) data_.resize(at + n);
    std::memcpy(data_.data() + at, buffer, n);
    position_ += count;
    return count;
  }

  // Reads up to count bytes from the position; returns how many it read.
  int64_t Read(void* buffer, int64_t count) {
    const int64_t n = std::clamp<int64_t>(Size() - position_, 0, std::max<int64_t>(count, 0));
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }

  void Clear() {
    data_.clear();
    position_ = 0;
  }

 private:
  std::string data_;
  int64_t position_ = 0;
};

}  // namespace rtl
