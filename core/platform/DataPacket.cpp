#include "platform/DataPacket.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <pugixml.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SimpleXml.h"
#include "platform/Memory.h"
#include "platform/Text.h"

namespace rtl {
namespace {

using Type = TFieldType;

// --- field types as the packet names them ---

struct TypeName {
  Type type;
  std::string_view fieldType;
  std::string_view subType;  // written after fieldtype; empty for none
};

// The form each type is written in.
constexpr std::array<TypeName, 19> kTypeNames = {{
    {Type::ftString, "string", ""},      {Type::ftWideString, "string.uni", ""},
    {Type::ftShortint, "i1", ""},        {Type::ftSmallint, "i2", ""},
    {Type::ftInteger, "i4", ""},         {Type::ftAutoInc, "i4", "Autoinc"},
    {Type::ftLargeint, "i8", ""},        {Type::ftByte, "ui1", ""},
    {Type::ftWord, "ui2", ""},           {Type::ftLongWord, "ui4", ""},
    {Type::ftBoolean, "boolean", ""},    {Type::ftFloat, "r8", ""},
    {Type::ftCurrency, "r8", "Money"},   {Type::ftBCD, "fixed", ""},
    {Type::ftDate, "date", ""},          {Type::ftTime, "time", ""},
    {Type::ftDateTime, "dateTime", ""},  {Type::ftMemo, "bin.hex", "Text"},
    {Type::ftBlob, "bin.hex", "Binary"},
}};

const TypeName& NameOf(Type type) {
  for (const TypeName& name : kTypeNames)
    if (name.type == type) return name;
  return kTypeNames[0];
}

// The type a FIELD's fieldtype and SUBTYPE name; ftUnknown when none.
Type TypeOf(std::string_view fieldType, std::string_view subType) {
  if (SameText(fieldType, "string")) return Type::ftString;
  if (SameText(fieldType, "string.uni")) return Type::ftWideString;
  if (SameText(fieldType, "i1")) return Type::ftShortint;
  if (SameText(fieldType, "i2")) return Type::ftSmallint;
  if (SameText(fieldType, "i4")) return SameText(subType, "Autoinc") ? Type::ftAutoInc : Type::ftInteger;
  if (SameText(fieldType, "i8")) return Type::ftLargeint;
  if (SameText(fieldType, "ui1")) return Type::ftByte;
  if (SameText(fieldType, "ui2")) return Type::ftWord;
  if (SameText(fieldType, "ui4")) return Type::ftLongWord;
  if (SameText(fieldType, "boolean")) return Type::ftBoolean;
  if (SameText(fieldType, "r8")) return SameText(subType, "Money") ? Type::ftCurrency : Type::ftFloat;
  if (SameText(fieldType, "fixed")) return Type::ftBCD;
  if (SameText(fieldType, "date")) return Type::ftDate;
  if (SameText(fieldType, "time")) return Type::ftTime;
  if (SameText(fieldType, "dateTime")) return Type::ftDateTime;
  if (SameText(fieldType, "bin.hex"))
    return SameText(subType, "Text") || SameText(subType, "WideText") ? Type::ftMemo : Type::ftBlob;
  return Type::ftUnknown;
}

enum class PacketKind { Text, Integer, Boolean, Number, Date, Time, DateTime };

PacketKind KindOf(Type type) {
  switch (type) {
    case Type::ftShortint:
    case Type::ftSmallint:
    case Type::ftInteger:
    case Type::ftAutoInc:
    case Type::ftLargeint:
    case Type::ftByte:
    case Type::ftWord:
    case Type::ftLongWord:
      return PacketKind::Integer;
    case Type::ftBoolean:
      return PacketKind::Boolean;
    case Type::ftFloat:
    case Type::ftCurrency:
    case Type::ftBCD:
      return PacketKind::Number;
    case Type::ftDate:
      return PacketKind::Date;
    case Type::ftTime:
      return PacketKind::Time;
    case Type::ftDateTime:
      return PacketKind::DateTime;
    default:
      return PacketKind::Text;
  }
}

// --- writing ---

// The text of an amount of at most four decimals and at most 15 digits,
// when the double is the one nearest to such an amount: then that amount's
// own digits are the shortest text that reads back as the double, since no
// two numbers of 15 significant digits or fewer have the same nearest
// double. Empty for any other double.
std::string_view AmountText(double value, char (&text)[64]) {
  const double scaled = value * 10000.0;
  if (!(std::fabs(scaled) < 1e15)) return {};
  const int64_t raw = std::llround(scaled);
  // Exact for these integers, and the division rounds once, to the nearest.
  if (raw == 0 || static_cast<double>(raw) / 10000.0 != value) return {};
  uint64_t magnitude = raw < 0 ? static_cast<uint64_t>(-raw) : static_cast<uint64_t>(raw);
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  unsigned decimals = static_cast<unsigned>(magnitude % 10000);
  magnitude /= 10000;
  if (decimals != 0) {
    int places = 4;
    while (decimals % 10 == 0) {
      decimals /= 10;
      --places;
    }
    for (int k = 0; k < places; ++k, decimals /= 10) *--at = static_cast<char>('0' + decimals % 10);
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (raw < 0) *--at = '-';
  const auto length = static_cast<size_t>(end - at);
  std::memcpy(text, at, length);
  return std::string_view(text, length);
}

// The shortest text that reads back as the same double, with a point and no
// grouping; the exponent form only for values far outside money amounts.
std::string_view NumberText(double value, char (&text)[64]) {
  if (value == 0) return "0";  // also for minus zero
  if (const std::string_view amount = AmountText(value, text); !amount.empty()) return amount;
  const double magnitude = std::fabs(value);
  const auto format = magnitude >= 1e-5 && magnitude < 1e15 ? std::chars_format::fixed : std::chars_format::general;
  const auto result = std::to_chars(text, text + sizeof text, value, format);
  return std::string_view(text, static_cast<size_t>(result.ptr - text));
}

// A date as YYYYMMDD and a time as hh:nn:ss and milliseconds: always
// 8 and 11 characters, which counting the packet needs no date for.
constexpr size_t kDateLength = 8;
constexpr size_t kTimeLength = 11;

// The text of the last date written: the rows of a statement mostly share
// their date, and the calendar need not be worked out again for it.
class DateTexts {
 public:
  std::string_view Of(double value) {
    if (!(value == last_)) {
      uint16_t year = 0, month = 0, day = 0;
      DecodeDate(value, year, month, day);
      const unsigned parts[] = {year / 1000u % 10, year / 100u % 10, year / 10u % 10, year % 10u,
                                month / 10u % 10, month % 10u,     day / 10u % 10,  day % 10u};
      for (size_t k = 0; k < kDateLength; ++k) text_[k] = static_cast<char>('0' + parts[k]);
      last_ = value;
    }
    return std::string_view(text_, kDateLength);
  }

 private:
  double last_ = std::numeric_limits<double>::quiet_NaN();
  char text_[kDateLength] = {};
};

// Where the writer puts the packet: its length counted, its 1250 bytes, or
// its UTF-16 units, the packet as the boundary passes it.
class CountOut {
 public:
  static constexpr bool kCounting = true;
  void Row() {}
  void Put(std::string_view text) { size_ += text.size(); }
  void Skip(size_t count) { size_ += count; }
  void Put(char) { ++size_; }
  void Number(double value) {
    char buffer[64];
    size_ += NumberText(value, buffer).size();
  }
  uint64_t Size() const { return size_; }

 private:
  uint64_t size_ = 0;  // more than a 32-bit size_t holds, for a packet too large to make
};

class NarrowOut {
 public:
  static constexpr bool kCounting = false;
  void Row() {}
  explicit NarrowOut(std::string& text) : text_(text) {}
  void Put(std::string_view text) { text_ += text; }
  void Put(char c) { text_ += c; }
  void Number(double value) {
    char buffer[64];
    text_ += NumberText(value, buffer);
  }

 private:
  std::string& text_;

 public:
  DateTexts dates;
};

class WideOut {
 public:
  static constexpr bool kCounting = false;
  WideOut(char16_t* at, size_t room) : begin_(at), end_(at + room), at_(at), prepared_(at) {
    for (int b = 0; b < 256; ++b) wide_[static_cast<size_t>(b)] = AnsiCharToWide(static_cast<unsigned char>(b));
  }
  void Put(std::string_view text) {
    if (text.size() >= 16) {
      AnsiToWideInto(text, at_);
      at_ += text.size();
      return;
    }
    for (const char c : text) *at_++ = wide_[static_cast<unsigned char>(c)];
  }
  void Put(char c) { *at_++ = wide_[static_cast<unsigned char>(c)]; }
  // A piece that the writer has made wide once for the whole packet.
  void PutWide(std::u16string_view text) {
    CopyBytes(at_, text.data(), text.size() * sizeof(char16_t));
    at_ += text.size();
  }
  void Number(double value) {
    char buffer[64];
    Put(NumberText(value, buffer));
  }
  size_t Written() const { return static_cast<size_t>(at_ - begin_); }
  // Before each row: the pages ahead are backed a few megabytes at a time,
  // and those the packet does not reach are never touched.
  void Row() {
    constexpr size_t kAhead = size_t{2} << 20;  // units
    if (prepared_ - at_ > static_cast<ptrdiff_t>(kAhead / 2)) return;
    char16_t* const to = std::min(end_, prepared_ + kAhead);
    if (to > prepared_) PrepareForWriting(prepared_, static_cast<size_t>(to - prepared_) * sizeof(char16_t));
    prepared_ = to;
  }

 private:
  char16_t* const begin_;
  char16_t* const end_;
  char16_t* at_;
  char16_t* prepared_;
  std::array<char16_t, 256> wide_{};

 public:
  DateTexts dates;
};

constexpr std::array<bool, 256> MakeEscapeTable() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 32; ++c) table[c] = true;
  for (unsigned char c : {'&', '<', '>', '"', '\''}) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kNeedsEscape = MakeEscapeTable();

// The index of the first character of text at or after from that the packet
// writes escaped; npos when there is none, as in most texts.
size_t NextEscaped(std::string_view text, size_t from) {
  const char* const p = text.data();
  const size_t n = text.size();
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(31)), _mm_set1_epi8(31));
    const __m128i markup = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, markup)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i)
    if (kNeedsEscape[static_cast<unsigned char>(p[i])]) return i;
  return std::string_view::npos;
}

template <class Out>
void AppendInt(Out& out, int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

template <class Out>
void AppendDigits(Out& out, unsigned value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.Put(std::string_view(digits, static_cast<size_t>(width)));
}

// Markup characters as entities, and control characters as character
// references so that CR, LF and tab come back as they were.
template <class Out>
void AppendEscaped(Out& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = NextEscaped(text, 0); i != std::string_view::npos; i = NextEscaped(text, start)) {
    out.Put(text.substr(start, i - start));
    start = i + 1;
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&':
        out.Put("&amp;");
        break;
      case '<':
        out.Put("&lt;");
        break;
      case '>':
        out.Put("&gt;");
        break;
      case '"':
        out.Put("&quot;");
        break;
      case '\'':
        out.Put("&apos;");
        break;
      default:
        out.Put("&#");
        AppendInt(out, c);
        out.Put(';');
    }
  }
  out.Put(text.substr(start));
}


template <class Out>
void AppendDate(Out& out, double value) {
  if constexpr (Out::kCounting) {
    out.Skip(kDateLength);
  } else {
    out.Put(out.dates.Of(value));
  }
}

template <class Out>
void AppendTime(Out& out, double value) {
  if constexpr (Out::kCounting) {
    out.Skip(kTimeLength);
    return;
  }
  uint16_t hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(value, hour, minute, second, msec);
  AppendDigits(out, hour, 2);
  out.Put(':');
  AppendDigits(out, minute, 2);
  out.Put(':');
  AppendDigits(out, second, 2);
  AppendDigits(out, msec, 3);
}

// --- reading ---

[[noreturn]] void Fail(std::string_view what) { throw EPacketError("Invalid data packet: " + std::string(what)); }

// A value shown in a message: 1250, and not the whole of a long one.
std::string Shown(const char* utf8) {
  std::string text = Utf8ToAnsi(utf8);
  if (text.size() > 40) {
    text.resize(40);
    text += "...";
  }
  return text;
}

// The byte of the 1250 packet at which the UTF-8 copy's offset lies.
int64_t AnsiOffset(std::string_view utf8, ptrdiff_t offset) {
  int64_t bytes = 0;
  const auto end = static_cast<size_t>(std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(utf8.size())));
  for (size_t i = 0; i < end; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++bytes;
  return bytes;
}

// The value of a digit of a character reference; -1 for any other character.
int ReferenceDigit(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Character references to what no XML text holds. The parser would end a
// value at NUL, silently cutting what follows; it would make a surrogate or
// a code beyond U+10FFFF into a character that the code page turns into '?',
// and it counts the digits of a number in 32 bits, so that one too long
// wraps around to any character at all. Each makes the packet unreadable
// instead (&#0;, &#x00;, &#xD800;, &#x110000;, &#99999999999;, ...).
void RefuseBadReferences(std::string_view packet) {
  constexpr uint64_t kNoNumber = uint64_t{1} << 32;  // what 32 bits cannot count
  for (size_t at = packet.find("&#"); at != std::string_view::npos; at = packet.find("&#", at + 2)) {
    size_t i = at + 2;
    const bool hex = i < packet.size() && (packet[i] == 'x' || packet[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    uint64_t code = 0;
    for (int digit; i < packet.size() && (digit = ReferenceDigit(packet[i], hex)) >= 0; ++i)
      code = std::min(code * (hex ? 16 : 10) + static_cast<uint64_t>(digit), kNoNumber);
    if (i == digits || i == packet.size() || packet[i] != ';') continue;
    const auto byte = static_cast<int64_t>(at);
    if (code == 0) Fail(Format("a character reference to NUL at byte %d", {byte}));
    if (code >= 0xD800 && code <= 0xDFFF) {
      char name[8];
      std::snprintf(name, sizeof name, "%04X", static_cast<unsigned>(code));
      Fail(Format("a character reference to the surrogate U+%s at byte %d", {std::string(name), byte}));
    }
    if (code == kNoNumber) Fail(Format("a character reference too long to be a number at byte %d", {byte}));
    if (code > 0x10FFFF) Fail(Format("a character reference beyond U+10FFFF at byte %d", {byte}));
  }
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// After the root element XML allows white space, comments and processing
// instructions only; anything else there would be ignored, and what was
// meant as part of the packet lost: the packet is refused.
void RefuseAfterRoot(const pugi::xml_node root, std::string_view utf8, std::string_view packet) {
  for (pugi::xml_node node = root.next_sibling(); node; node = node.next_sibling()) {
    ptrdiff_t at = node.offset_debug();
    switch (node.type()) {
      case pugi::node_element:  // at its name, after "<"
        Fail(Format("an element after the DATAPACKET element at byte %d", {AnsiOffset(utf8, at - 1)}));
      case pugi::node_pcdata:  // at the white space before the text
        for (const char* c = node.value(); IsXmlBlank(*c); ++c) ++at;
        Fail(Format("text after the DATAPACKET element at byte %d", {AnsiOffset(utf8, at)}));
      case pugi::node_cdata:  // at its content, after "<![CDATA["
        Fail(Format("text after the DATAPACKET element at byte %d", {AnsiOffset(utf8, at - 9)}));
      case pugi::node_doctype:  // at its content, after "<!DOCTYPE" and white space
        while (at > 0 && IsXmlBlank(utf8[static_cast<size_t>(at - 1)])) --at;
        Fail(Format("a document type after the DATAPACKET element at byte %d", {AnsiOffset(utf8, at - 9)}));
      default:
        break;
    }
  }
  // The parser ends the text at a NUL byte: in a packet that it read, one
  // stands after the root element.
  if (const size_t nul = packet.find('\0'); nul != std::string_view::npos)
    Fail(Format("a NUL byte after the DATAPACKET element at byte %d", {static_cast<int64_t>(nul)}));
  // It reads the bytes in place, the last one taken for the end of the text
  // and read only where markup ends, so a last character of text after the
  // root element is no node. A '>' there ends a comment, a processing
  // instruction, the root element's end tag or the empty root element, or
  // it is such text.
  if (packet.empty() || IsXmlBlank(packet.back())) return;
  std::string_view before = packet.substr(0, packet.size() - 1);
  bool markup = false;
  if (packet.back() == '>') {
    markup = before.ends_with("--") || before.ends_with('?');
    while (!before.empty() && IsXmlBlank(before.back())) before.remove_suffix(1);
    markup = markup || before.ends_with('/') || before.ends_with("</DATAPACKET");
  }
  if (!markup)
    Fail(Format("text after the DATAPACKET element at byte %d", {static_cast<int64_t>(packet.size() - 1)}));
}

bool ReadInt(std::string_view text, int64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A positive count attribute (WIDTH, DECIMALS); missing gives fallback.
int ReadCount(pugi::xml_node field, const char* attribute, const std::string& name, int fallback, int minimum) {
  const pugi::xml_attribute a = field.attribute(attribute);
  if (!a) return fallback;
  int64_t value = 0;
  if (!ReadInt(a.value(), value) || value < minimum || value > INT32_MAX)
    Fail(Format("field '%s' has an invalid %s '%s'", {name, attribute, Shown(a.value())}));
  return static_cast<int>(value);
}

bool ReadFixedDigits(std::string_view text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool ReadDate(std::string_view text, double& days) {
  int year = 0, month = 0, day = 0;
  return text.size() == 8 && ReadFixedDigits(text, 0, 4, year) && ReadFixedDigits(text, 4, 2, month) &&
         ReadFixedDigits(text, 6, 2, day) && TryEncodeDate(year, month, day, days);
}

// hh:nn:ss, then the milliseconds as three digits when given.
bool ReadTime(std::string_view text, double& time) {
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (text.size() != 8 && text.size() != 11) return false;
  if (!ReadFixedDigits(text, 0, 2, hour) || text[2] != ':' || !ReadFixedDigits(text, 3, 2, minute) || text[5] != ':' ||
      !ReadFixedDigits(text, 6, 2, second))
    return false;
  if (text.size() == 11 && !ReadFixedDigits(text, 8, 3, msec)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / 86400000.0;
  return true;
}

// The integer types narrower than 64 bits hold what their names say.
bool InRange(Type type, int64_t value) {
  switch (type) {
    case Type::ftShortint:
      return value >= -128 && value <= 127;
    case Type::ftSmallint:
      return value >= -32768 && value <= 32767;
    case Type::ftInteger:
    case Type::ftAutoInc:
      return value >= INT32_MIN && value <= INT32_MAX;
    case Type::ftByte:
      return value >= 0 && value <= 255;
    case Type::ftWord:
      return value >= 0 && value <= 65535;
    case Type::ftLongWord:
      return value >= 0 && value <= 4294967295;
    default:
      return true;
  }
}

}  // namespace

// Writes a data set's packet to any of the outputs above.
class DataPacketWriter {
 public:
  template <class Out>
  static void Write(const TClientDataSet& dataSet, Out& out) {
    WriteHead(dataSet, out);
    WriteRows(dataSet, out);
    out.Put(kTail);
  }
  // The declaration, the field list and the change log.
  template <class Out>
  static void WriteHead(const TClientDataSet& dataSet, Out& out);
  template <class Out>
  static void WriteRows(const TClientDataSet& dataSet, Out& out);
  static constexpr std::string_view kTail = "</ROWDATA></DATAPACKET>";
  // No fewer characters than the rows of the data set take in its packet.
  static uint64_t RowsBound(const TClientDataSet& dataSet);
  // What the 8-bit packet of the data set is likely to take.
  static size_t Estimate(const TClientDataSet& dataSet) {
    return 256 + dataSet.fields_.size() * 64 + dataSet.records_.size() * (16 + dataSet.fields_.size() * 24);
  }
};

template <class Out>
void DataPacketWriter::WriteHead(const TClientDataSet& dataSet, Out& out) {
  out.Put("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
  for (const auto& field : dataSet.fields_) {
    const TFieldDef& def = field->def_;
    const TypeName& name = NameOf(def.DataType);
    out.Put("<FIELD attrname=\"");
    AppendEscaped(out, def.Name);
    out.Put("\" fieldtype=\"");
    out.Put(name.fieldType);
    out.Put('"');
    if (!name.subType.empty()) {
      out.Put(" SUBTYPE=\"");
      out.Put(name.subType);
      out.Put('"');
    }
    if (def.DataType == Type::ftBCD) {
      if (def.Size > 0) {
        out.Put(" DECIMALS=\"");
        AppendInt(out, def.Size);
        out.Put('"');
      }
      if (def.Precision > 0) {
        out.Put(" WIDTH=\"");
        AppendInt(out, def.Precision);
        out.Put('"');
      }
    } else if (def.DataType == Type::ftString || def.DataType == Type::ftWideString) {
      out.Put(" WIDTH=\"");
      AppendInt(out, def.DataType == Type::ftWideString ? int64_t{def.Size} * 2 : def.Size);
      out.Put('"');
    }
    out.Put("/>");
  }
  out.Put("</FIELDS>");

  // One triple per pending insert: its row number in the packet, 0, 4.
  bool pending = false;
  for (const auto& record : dataSet.records_) pending = pending || record.pendingInsert;
  if (pending) {
    out.Put("<PARAMS CHANGE_LOG=\"");
    int64_t row = 0;
    bool first = true;
    for (const auto& record : dataSet.records_) {
      ++row;
      if (!record.pendingInsert) continue;
      if (!first) out.Put(' ');
      first = false;
      AppendInt(out, row);
      out.Put(" 0 4");
    }
    out.Put("\"/>");
  } else {
    out.Put("<PARAMS/>");
  }
  out.Put("</METADATA><ROWDATA>");
}

// Each value of a row: a blank, its field's name, '=' and the value between quotation marks.
std::vector<std::string> ValueStarts(const std::vector<std::unique_ptr<TField>>& fields) {
  std::vector<std::string> starts;
  starts.reserve(fields.size());
  for (const auto& field : fields) starts.push_back(" " + field->FieldName() + "=\"");
  return starts;
}

constexpr std::string_view kPendingRow = "<ROW RowState=\"4\"";

// The pieces that every row repeats, ready for an output: as they are for
// the 8-bit outputs, and made wide once for the wide one.
template <class Out>
struct RowPieces {
  explicit RowPieces(std::vector<std::string> narrow) : starts(std::move(narrow)) {}
  void Start(Out& out, size_t field) const { out.Put(starts[field]); }
  void Pending(Out& out) const { out.Put(kPendingRow); }
  std::vector<std::string> starts;
};

template <>
struct RowPieces<WideOut> {
  explicit RowPieces(const std::vector<std::string>& narrow) : pending(AnsiToWide(kPendingRow)) {
    for (const std::string& start : narrow) starts.push_back(AnsiToWide(start));
  }
  void Start(WideOut& out, size_t field) const { out.PutWide(starts[field]); }
  void Pending(WideOut& out) const { out.PutWide(pending); }
  std::vector<std::u16string> starts;
  std::u16string pending;
};

template <class Out>
void DataPacketWriter::WriteRows(const TClientDataSet& dataSet, Out& out) {
  const RowPieces<Out> pieces(ValueStarts(dataSet.fields_));
  for (const auto& record : dataSet.records_) {
    out.Row();
    if (record.pendingInsert) {
      pieces.Pending(out);
    } else {
      out.Put("<ROW");
    }
    RowStore::ForEach(record.row, [&](int field, const StoredValue& value) {
      const TFieldDef& def = dataSet.fields_[static_cast<size_t>(field)]->def_;
      pieces.Start(out, static_cast<size_t>(field));
      switch (KindOf(def.DataType)) {
        case PacketKind::Text:
          if (value.plain) {
            out.Put(value.text);
          } else {
            AppendEscaped(out, value.text);
          }
          break;
        case PacketKind::Integer:
          AppendInt(out, value.integer);
          break;
        case PacketKind::Boolean:
          out.Put(value.integer != 0 ? "TRUE" : "FALSE");
          break;
        case PacketKind::Number:
          out.Number(value.number);
          break;
        case PacketKind::Date:
          AppendDate(out, value.number);
          break;
        case PacketKind::Time:
          AppendTime(out, value.number);
          break;
        case PacketKind::DateTime:
          AppendDate(out, value.number);
          out.Put('T');
          AppendTime(out, value.number);
          break;
      }
      out.Put('"');
    });
    out.Put("/>");
  }
}

uint64_t DataPacketWriter::RowsBound(const TClientDataSet& dataSet) {
  const RowStore::Contents& contents = dataSet.rows_.Counted();
  const std::vector<std::string> starts = ValueStarts(dataSet.fields_);
  // The rows' own marks, and the texts: as they are, or each byte as an
  // entity of at most six characters ("&quot;").
  uint64_t bound = dataSet.records_.size() * (kPendingRow.size() + 2);
  bound += contents.plainTextBytes + 6 * contents.escapedTextBytes;
  for (size_t field = 0; field < contents.valuesOfField.size() && field < starts.size(); ++field) {
    // Texts are counted above; the longest text of every other kind.
    size_t longest = 0;
    switch (KindOf(dataSet.fields_[field]->DataType())) {
      case PacketKind::Text:
        break;
      case PacketKind::Integer:
        longest = 20;  // -9223372036854775808
        break;
      case PacketKind::Boolean:
        longest = 5;  // FALSE
        break;
      case PacketKind::Number:
        longest = 24;  // -0.000012345678901234567, -1.2345678901234567e-308
        break;
      case PacketKind::Date:
        longest = kDateLength;
        break;
      case PacketKind::Time:
        longest = kTimeLength;
        break;
      case PacketKind::DateTime:
        longest = kDateLength + 1 + kTimeLength;
        break;
    }
    bound += contents.valuesOfField[field] * (starts[field].size() + 1 + longest);
  }
  return bound;
}

std::string WriteDataPacket(TClientDataSet& dataSet) {
  dataSet.CheckBrowseMode();
  std::string text;
  text.reserve(DataPacketWriter::Estimate(dataSet));
  NarrowOut out(text);
  DataPacketWriter::Write(dataSet, out);
  return text;
}

WideString WriteDataPacketWide(TClientDataSet& dataSet, WideString memory) {
  dataSet.CheckBrowseMode();
  // Counted first, so that the system string is made once at its size.
  // Made at a size that the packet cannot exceed, written once, and cut to
  // what it took: the rows are not gone through twice.
  CountOut head;
  DataPacketWriter::WriteHead(dataSet, head);
  uint64_t bound = head.Size() + DataPacketWriter::RowsBound(dataSet) + DataPacketWriter::kTail.size();
  if (bound > WideString::kMaxLength) {
    // A bound above what a system string holds; the packet itself may fit:
    // it is counted exactly.
    CountOut all;
    DataPacketWriter::Write(dataSet, all);
    bound = all.Size();
    if (bound > WideString::kMaxLength) throw std::bad_alloc();
  }
  WideString text = std::move(memory);
  text.Resize(static_cast<size_t>(bound));
  WideOut out(text.Data(), static_cast<size_t>(bound));
  DataPacketWriter::Write(dataSet, out);
  text.Truncate(out.Written());
  return text;
}

void ReadDataPacket(TClientDataSet& dataSet, std::string_view packet) {
  using Value = TClientDataSet::Value;
  using Slot = TClientDataSet::Slot;
  using Record = TClientDataSet::ReadRecord;

  RefuseBadReferences(packet);
  // The packet is 1250 whatever its declaration says: every byte has its
  // character, so the UTF-8 copy holds the packet exactly.
  std::string utf8 = AnsiToUtf8(packet);
  pugi::xml_document document;
  // Read as a fragment, so that text beside the root element is kept and can
  // be refused below; elements, CDATA sections and a document type are kept
  // too. Comments and processing instructions, which may follow the root
  // element, are not.
  pugi::xml_parse_result parsed = document.load_buffer_inplace(
      utf8.data(), utf8.size(),
      pugi::parse_minimal | pugi::parse_escapes | pugi::parse_fragment | pugi::parse_cdata | pugi::parse_doctype,
      pugi::encoding_utf8);
  if (parsed && !document.document_element()) {
    // What a document is refused with; a fragment may lack an element.
    parsed.status = pugi::status_no_document_element;
    parsed.offset = utf8.empty() ? 0 : static_cast<ptrdiff_t>(utf8.size() - 1);
  }
  if (!parsed) {
    Fail(Format("not XML (%s at byte %d)", {parsed.description(), AnsiOffset(utf8, parsed.offset)}));
  }

  const pugi::xml_node root = document.document_element();
  if (std::strcmp(root.name(), "DATAPACKET") != 0) Fail("no DATAPACKET element");
  RefuseAfterRoot(root, utf8, packet);
  const pugi::xml_node metadata = root.child("METADATA");
  if (!metadata) Fail("no METADATA element");
  const pugi::xml_node fieldList = metadata.child("FIELDS");
  if (!fieldList) Fail("no FIELDS element");
  const pugi::xml_node rowData = root.child("ROWDATA");
  if (!rowData) Fail("no ROWDATA element");

  // Fields.
  TFieldDefs defs;
  std::vector<std::string_view> utf8Names;
  std::unordered_set<std::string> upperNames;
  int number = 0;
  for (const pugi::xml_node node : fieldList.children()) {
    if (node.type() != pugi::node_element) continue;
    ++number;
    if (std::strcmp(node.name(), "FIELD") != 0)
      Fail(Format("unexpected element <%s> in FIELDS", {Shown(node.name())}));
    const char* utf8Name = node.attribute("attrname").value();
    if (*utf8Name == '\0') Fail(Format("FIELD %d has no attrname", {int64_t{number}}));
    std::string name = Utf8ToAnsi(utf8Name);
    // Rows name their values by the field's name: it must survive the trip
    // through 1250, and may not be taken for the row state.
    if (AnsiToUtf8(name) != utf8Name) Fail(Format("field name '%s' has characters outside the code page", {name}));
    if (name == "RowState") Fail("a field may not be named RowState");
    if (!upperNames.insert(AnsiUpperCase(name)).second) Fail(Format("duplicate field name '%s'", {name}));

    const pugi::xml_attribute fieldType = node.attribute("fieldtype");
    if (!fieldType) Fail(Format("field '%s' has no fieldtype", {name}));
    if (SameText(fieldType.value(), "nested") || node.child("FIELDS"))
      Fail(Format("field '%s' is a nested data set; nested data sets are not supported", {name}));
    const Type type = TypeOf(fieldType.value(), node.attribute("SUBTYPE").value());
    if (type == Type::ftUnknown)
      Fail(Format("field '%s' has the unknown field type '%s'", {name, Shown(fieldType.value())}));

    TFieldDef& def = defs.AddFieldDef();
    def.DataType = type;
    if (type == Type::ftString || type == Type::ftWideString) {
      if (!node.attribute("WIDTH")) Fail(Format("string field '%s' has no WIDTH", {name}));
      const int width = ReadCount(node, "WIDTH", name, 0, 1);
      // string.uni counts its width in bytes of UTF-16.
      def.Size = type == Type::ftWideString ? width / 2 + width % 2 : width;
    } else if (type == Type::ftBCD) {
      def.Size = ReadCount(node, "DECIMALS", name, 0, 0);
      def.Precision = ReadCount(node, "WIDTH", name, 0, 0);
    } else {
      ReadCount(node, "WIDTH", name, 0, 0);
    }
    def.Name = std::move(name);
    utf8Names.push_back(utf8Name);
  }

  const auto fieldCount = static_cast<int>(utf8Names.size());
  std::unordered_map<std::string_view, int> byName;
  byName.reserve(utf8Names.size());
  for (int i = 0; i < fieldCount; ++i) byName.emplace(utf8Names[static_cast<size_t>(i)], i);

  // One value of a row, as its field's type reads it.
  auto readValue = [&defs](int field, const char* text, int64_t row) -> Value {
    const TFieldDef& def = defs[field];
    const std::string_view view = text;
    auto invalid = [&]() {
      return EPacketError(Format("Invalid data packet: row %d: '%s' is not a valid %s value for field '%s'",
                                 {row, Shown(text), NameOf(def.DataType).fieldType, def.Name}));
    };
    switch (KindOf(def.DataType)) {
      case PacketKind::Text: {
        // Most values are plain ASCII, the same bytes in both code pages.
        const bool ascii = std::all_of(view.begin(), view.end(), [](char c) { return (c & 0x80) == 0; });
        std::string value = ascii ? std::string(view) : Utf8ToAnsi(view);
        if ((def.DataType == Type::ftString || def.DataType == Type::ftWideString) &&
            value.size() > static_cast<size_t>(def.Size))
          value.resize(static_cast<size_t>(def.Size));
        return value;
      }
      case PacketKind::Integer: {
        int64_t value = 0;
        if (!ReadInt(view, value) || !InRange(def.DataType, value)) throw invalid();
        return value;
      }
      case PacketKind::Boolean:
        if (SameText(view, "TRUE")) return int64_t{1};
        if (SameText(view, "FALSE")) return int64_t{0};
        throw invalid();
      case PacketKind::Number: {
        double value = 0;
        const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
        if (result.ec != std::errc() || result.ptr != view.data() + view.size() || !std::isfinite(value))
          throw invalid();
        return value;
      }
      case PacketKind::Date: {
        double days = 0;
        if (!ReadDate(view, days)) throw invalid();
        return days;
      }
      case PacketKind::Time: {
        double time = 0;
        if (!ReadTime(view, time)) throw invalid();
        return time;
      }
      case PacketKind::DateTime: {
        double days = 0, time = 0;
        if (!ReadDate(view.substr(0, 8), days)) throw invalid();
        if (view.size() > 8 && (view[8] != 'T' || !ReadTime(view.substr(9), time))) throw invalid();
        return TClientDataSet::NormalizeDateTime(Type::ftDateTime, days >= 0 ? days + time : days - time);
      }
    }
    throw invalid();
  };

  // Rows.
  std::deque<Record> records;
  Record* previous = nullptr;  // the row that a modification row changes
  bool previousDeleted = false;
  int64_t row = 0;
  for (const pugi::xml_node node : rowData.children()) {
    if (node.type() != pugi::node_element) continue;
    ++row;
    if (std::strcmp(node.name(), "ROW") != 0)
      Fail(Format("unexpected element <%s> in ROWDATA", {Shown(node.name())}));
    if (node.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; }))
      Fail(Format("row %d holds a nested data set; nested data sets are not supported", {row}));

    int64_t rowState = 0;
    std::vector<Slot> slots;
    bool ordered = true;
    int expected = 0;  // rows name their values in field order, as a rule
    for (const pugi::xml_attribute attribute : node.attributes()) {
      const char* name = attribute.name();
      if (std::strcmp(name, "RowState") == 0) {
        if (!ReadInt(attribute.value(), rowState) || rowState < 0)
          Fail(Format("row %d has an invalid RowState '%s'", {row, Shown(attribute.value())}));
        continue;
      }
      int field = -1;
      if (expected < fieldCount && utf8Names[static_cast<size_t>(expected)] == name) {
        field = expected;
      } else {
        const auto found = byName.find(name);
        if (found == byName.end()) Fail(Format("row %d: attribute '%s' names no field", {row, Shown(name)}));
        field = found->second;
      }
      expected = field + 1;
      if (!slots.empty() && slots.back().field >= field) ordered = false;
      // An empty value is a null; a modification row uses it to clear a field.
      const char* text = attribute.value();
      slots.push_back({field, *text == '\0' ? Value{} : readValue(field, text, row)});
    }
    if (!ordered) {
      std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.field < b.field; });
      for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i].field == slots[i - 1].field)
          Fail(Format("row %d gives field '%s' twice", {row, defs[slots[i].field].Name}));
    }

    if (rowState & 2) {  // deleted: left out, and so is a change to it
      previous = nullptr;
      previousDeleted = true;
      continue;
    }
    if (rowState & 8) {  // modified: the changed values of the row before
      if (previousDeleted) continue;
      if (previous == nullptr) Fail(Format("row %d is marked modified but no row stands before it", {row}));
      std::vector<Slot> merged;
      merged.reserve(previous->slots.size() + slots.size());
      auto old = previous->slots.begin();
      for (Slot& change : slots) {
        while (old != previous->slots.end() && old->field < change.field) merged.push_back(std::move(*old++));
        if (old != previous->slots.end() && old->field == change.field) ++old;
        if (!std::holds_alternative<std::monostate>(change.value)) merged.push_back(std::move(change));
      }
      while (old != previous->slots.end()) merged.push_back(std::move(*old++));
      previous->slots = std::move(merged);
      continue;
    }
    std::erase_if(slots, [](const Slot& s) { return std::holds_alternative<std::monostate>(s.value); });
    records.push_back(Record{std::move(slots), (rowState & 4) != 0});
    previous = &records.back();
    previousDeleted = false;
  }

  dataSet.Replace(std::move(defs), records);
}

}  // namespace rtl
