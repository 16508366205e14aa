// The posted records of a client data set, packed: a record's non-null values
// in field order, in one piece of a few large blocks, instead of a list of
// values each with a text of its own. A data set of a hundred thousand
// records makes a few hundred allocations, not a million.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace rtl {

// What a stored value is: null, a text (string, memo and blob fields), an
// integer (integer and boolean fields) or a number (float, currency, fixed
// and date fields, dates as day counts).
enum class ValueKind : uint8_t { Null, Text, Integer, Number };

// A value as it is read: its kind, and its value of that kind. A text is a
// view into the row or the record being edited.
struct StoredValue {
  ValueKind kind = ValueKind::Null;
  std::string_view text;
  int64_t integer = 0;
  double number = 0;
};

class RowStore {
 public:
  // A row of the values that each(emit) hands to emit(field, value), in field
  // order, nulls left out; each is called twice (to measure, then to write).
  template <class Each>
  const char* Pack(Each&& each);
  // The row's value of the field; a null value when the row has none.
  static StoredValue Find(const char* row, int field);
  // visit(field, value) for each value of the row, in field order.
  template <class Visit>
  static void ForEach(const char* row, Visit&& visit);
  // Every row goes.
  void Clear();

 private:
  // A row: the number of values (4 bytes), then for each value its field (4
  // bytes), its kind (1 byte) and the value: a text's length (4 bytes) and
  // bytes, or the 8 bytes of an integer or a number. Nothing is aligned.
  template <class T>
  static T Read(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
  }
  template <class T>
  static void Write(char*& at, T value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
  }
  static StoredValue ReadValue(const char*& at, ValueKind kind);
  char* Allocate(size_t size);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
};

template <class Each>
const char* RowStore::Pack(Each&& each) {
  size_t size = sizeof(uint32_t);
  each([&size](int, const StoredValue& value) {
    size += sizeof(uint32_t) + 1;
    size += value.kind == ValueKind::Text ? sizeof(uint32_t) + value.text.size() : sizeof(int64_t);
  });
  char* const row = Allocate(size);
  char* at = row + sizeof(uint32_t);
  uint32_t count = 0;
  each([&at, &count](int field, const StoredValue& value) {
    ++count;
    Write(at, static_cast<uint32_t>(field));
    Write(at, static_cast<uint8_t>(value.kind));
    if (value.kind == ValueKind::Text) {
      Write(at, static_cast<uint32_t>(value.text.size()));
      if (!value.text.empty()) std::memcpy(at, value.text.data(), value.text.size());
      at += value.text.size();
    } else if (value.kind == ValueKind::Integer) {
      Write(at, value.integer);
    } else {
      Write(at, value.number);
    }
  });
  std::memcpy(row, &count, sizeof count);
  return row;
}

template <class Visit>
void RowStore::ForEach(const char* row, Visit&& visit) {
  const char* at = row;
  const auto count = Read<uint32_t>(at);
  for (uint32_t k = 0; k < count; ++k) {
    const auto field = static_cast<int>(Read<uint32_t>(at));
    const auto kind = static_cast<ValueKind>(Read<uint8_t>(at));
    visit(field, ReadValue(at, kind));
  }
}

}  // namespace rtl
