#include "platform/RowStore.h"

namespace rtl {

StoredValue RowStore::ReadValue(const char*& at, ValueKind kind) {
  StoredValue value;
  value.kind = kind;
  if (kind == ValueKind::Text) {
    const auto length = Read<uint32_t>(at);
    value.text = std::string_view(at, length);
    at += length;
  } else if (kind == ValueKind::Integer) {
    value.integer = Read<int64_t>(at);
  } else {
    value.number = Read<double>(at);
  }
  return value;
}

StoredValue RowStore::Find(const char* row, int field) {
  const char* at = row;
  const auto count = Read<uint32_t>(at);
  for (uint32_t k = 0; k < count; ++k) {
    const auto stored = static_cast<int>(Read<uint32_t>(at));
    const auto kind = static_cast<ValueKind>(Read<uint8_t>(at));
    const StoredValue value = ReadValue(at, kind);
    if (stored == field) return value;
    if (stored > field) break;  // values are in field order
  }
  return {};
}

char* RowStore::Allocate(size_t size) {
  if (size > left_) {
    // Blocks of 1 MiB; a larger row gets a block of its own.
    constexpr size_t kBlock = size_t{1} << 20;
    const size_t block = size > kBlock / 4 ? size : kBlock;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(block));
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
}

}  // namespace rtl
