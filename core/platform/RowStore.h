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

#include "platform/Memory.h"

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
  // A text of a row that holds no character that a data packet writes as a
  // reference: markup characters and control characters. Found when the row
  // is packed; false for a text that no row holds yet.
  bool plain = false;
};

// Whether no character of the text is one that a data packet writes escaped.
bool IsPlainForPacket(std::string_view text);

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

  // What the rows packed so far hold, for a writer that sizes its output
  // before it writes: the values of each field and the bytes of the texts,
  // those a packet takes as they are apart from those it escapes. A row that
  // replaces another is counted again, so the counts never fall short.
  struct Contents {
    std::vector<uint64_t> valuesOfField;
    uint64_t plainTextBytes = 0;
    uint64_t escapedTextBytes = 0;
  };
  const Contents& Counted() const { return contents_; }

 private:
  // A row: the number of values, then for each value its field, its kind
  // (with the plain mark of a text) in one byte, and the value: a text's
  // length and bytes, or the 8 bytes of an integer or a number. A text that
  // repeats an earlier text of the row (a record's title is often its info
  // too) is marked so, and holds where that text stands in the row instead.
  // Counts, fields, lengths and places take one byte each below 128, more
  // above. Nothing is aligned.
  static constexpr uint8_t kPlain = 0x80;
  static constexpr uint8_t kRepeat = 0x40;
  // Texts of a row that a later one may repeat: a few, of some length.
  static constexpr size_t kRepeatable = 8;
  static constexpr size_t kRepeatableLength = 8;
  struct Earlier {
    std::string_view text;
    size_t at = 0;  // where its length stands in the row
    bool plain = false;
  };
  static void WriteCount(char*& at, size_t value) {
    while (value >= 0x80) {
      *at++ = static_cast<char>((value & 0x7F) | 0x80);
      value >>= 7;
    }
    *at++ = static_cast<char>(value);
  }
  static size_t CountSize(size_t value) {
    size_t size = 1;
    for (; value >= 0x80; value >>= 7) ++size;
    return size;
  }
  static size_t ReadCount(const char*& at) {
    size_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(*at++);
      value |= static_cast<size_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }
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
  static StoredValue ReadValue(const char* row, const char*& at) {
    StoredValue value;
    const auto kind = static_cast<uint8_t>(*at++);
    value.kind = static_cast<ValueKind>(kind & ~(kPlain | kRepeat));
    if (value.kind == ValueKind::Text) {
      value.plain = (kind & kPlain) != 0;
      const char* text = at;
      if ((kind & kRepeat) != 0) text = row + ReadCount(at);
      const size_t length = ReadCount(text);
      value.text = std::string_view(text, length);
      if ((kind & kRepeat) == 0) at = text + length;
    } else if (value.kind == ValueKind::Integer) {
      value.integer = Read<int64_t>(at);
    } else {
      value.number = Read<double>(at);
    }
    return value;
  }
  char* Allocate(size_t size);
  // The end of the last row allocated, which took used of its size bytes,
  // back to the free room.
  void GiveBack(const char* row, size_t size, size_t used) {
    if (row + size == free_) {
      free_ -= size - used;
      left_ += size - used;
    }
  }

  void Count(int field, const StoredValue& value, bool plain) {
    const auto index = static_cast<size_t>(field);
    if (index >= contents_.valuesOfField.size()) [[unlikely]]
      contents_.valuesOfField.resize(index + 1);
    ++contents_.valuesOfField[index];
    if (value.kind == ValueKind::Text) (plain ? contents_.plainTextBytes : contents_.escapedTextBytes) += value.text.size();
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
  Contents contents_;
};

template <class Each>
const char* RowStore::Pack(Each&& each) {
  // Both passes take the same texts as repeats: the first of the earlier
  // texts with the same characters, among the first few long enough.
  Earlier earlier[kRepeatable];
  size_t earlierCount = 0;
  auto repeated = [&](std::string_view text) -> Earlier* {
    if (text.size() < kRepeatableLength) return nullptr;
    for (size_t k = 0; k < earlierCount; ++k)
      if (earlier[k].text.size() == text.size() && std::memcmp(earlier[k].text.data(), text.data(), text.size()) == 0)
        return &earlier[k];
    return nullptr;
  };
  auto remember = [&](std::string_view text, size_t at, bool plain) {
    if (text.size() >= kRepeatableLength && earlierCount < kRepeatable) earlier[earlierCount++] = Earlier{text, at, plain};
  };

  // The room the row takes when no text repeats: no less than it needs.
  size_t count = 0;
  size_t size = 0;
  each([&](int field, const StoredValue& value) {
    ++count;
    size += CountSize(static_cast<size_t>(field)) + 1;
    size += value.kind == ValueKind::Text ? CountSize(value.text.size()) + value.text.size() : sizeof(int64_t);
  });
  size += CountSize(count);
  char* const row = Allocate(size);
  char* at = row;
  WriteCount(at, count);
  each([&](int field, const StoredValue& value) {
    WriteCount(at, static_cast<size_t>(field));
    if (value.kind == ValueKind::Text) {
      if (const Earlier* first = repeated(value.text)) {
        Count(field, value, first->plain);
        *at++ = static_cast<char>(static_cast<uint8_t>(value.kind) | kRepeat | (first->plain ? kPlain : 0));
        WriteCount(at, first->at);
        return;
      }
      const bool plain = IsPlainForPacket(value.text);
      Count(field, value, plain);
      *at++ = static_cast<char>(static_cast<uint8_t>(value.kind) | (plain ? kPlain : 0));
      remember(value.text, static_cast<size_t>(at - row), plain);
      WriteCount(at, value.text.size());
      CopyBytes(at, value.text.data(), value.text.size());
      at += value.text.size();
    } else if (value.kind == ValueKind::Integer) {
      Count(field, value, false);
      *at++ = static_cast<char>(value.kind);
      Write(at, value.integer);
    } else {
      Count(field, value, false);
      *at++ = static_cast<char>(value.kind);
      Write(at, value.number);
    }
  });
  GiveBack(row, size, static_cast<size_t>(at - row));
  return row;
}

template <class Visit>
void RowStore::ForEach(const char* row, Visit&& visit) {
  const char* at = row;
  const size_t count = ReadCount(at);
  for (size_t k = 0; k < count; ++k) {
    const auto field = static_cast<int>(ReadCount(at));
    visit(field, ReadValue(row, at));
  }
}

}  // namespace rtl
