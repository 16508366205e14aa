// A tagged value with the type codes of the OLE Automation VARIANT, plus 256
// for an 8-bit text. The codes that a Variant here can hold: empty, null,
// the integer kinds, single, double, currency, date, wide text, Boolean and
// 8-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace rtl {

inline constexpr uint16_t varEmpty = 0;
inline constexpr uint16_t varNull = 1;
inline constexpr uint16_t varSmallint = 2;  // 16-bit signed
inline constexpr uint16_t varInteger = 3;   // 32-bit signed
inline constexpr uint16_t varSingle = 4;
inline constexpr uint16_t varDouble = 5;
inline constexpr uint16_t varCurrency = 6;
inline constexpr uint16_t varDate = 7;
inline constexpr uint16_t varOleStr = 8;  // wide text
inline constexpr uint16_t varBoolean = 11;
inline constexpr uint16_t varShortInt = 16;  // 8-bit signed
inline constexpr uint16_t varByte = 17;
inline constexpr uint16_t varWord = 18;      // 16-bit unsigned
inline constexpr uint16_t varLongWord = 19;  // 32-bit unsigned
inline constexpr uint16_t varInt64 = 20;
inline constexpr uint16_t varString = 256;  // 8-bit text
// The kind sits in the low twelve bits; the array and by-reference flags above them.
inline constexpr uint16_t varTypeMask = 0x0FFF;
inline constexpr uint16_t varArray = 0x2000;
inline constexpr uint16_t varByRef = 0x4000;

// The name of a type code as the run-time writes it in its messages
// (Integer, String, ...), "Unknown" for a code without one.
std::string_view VarTypeName(uint16_t type);

class Variant {
 public:
  // Empty (unassigned).
  Variant() = default;
  static Variant Null();
  static Variant FromShortInt(int8_t value);
  static Variant FromSmallint(int16_t value);
  static Variant FromInteger(int32_t value);
  static Variant FromInt64(int64_t value);
  static Variant FromByte(uint8_t value);
  static Variant FromWord(uint16_t value);
  static Variant FromLongWord(uint32_t value);
  static Variant FromSingle(float value);
  static Variant FromDouble(double value);
  static Variant FromCurrency(Currency value);
  static Variant FromDate(TDateTime value);
  static Variant FromBoolean(bool value);
  static Variant FromString(std::string_view value);     // 8-bit text, varString
  static Variant FromOleStr(std::u16string_view value);  // wide text, varOleStr

  uint16_t VarType() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == varEmpty; }
  bool IsNull() const noexcept { return type_ == varNull; }
  // An 8-bit or a wide text.
  bool IsText() const noexcept { return type_ == varString || type_ == varOleStr; }

  // The run-time's plain text conversion, with the regional settings: the
  // empty text for empty and null; integers in decimal; single, double and
  // currency as FloatToStr and CurrToStr write them; a date as
  // DateTimeToStr; True or False; a wide text in the system code page.
  std::string ToString() const;
  // ToString widened; a wide text as it is.
  std::u16string ToWideString() const;

  // The run-time's conversions to a number. Empty gives 0, True -1, False 0;
  // a text is read with the regional settings. Null, and a text that is no
  // such value, raise EVariantTypeCastError "Could not convert variant of
  // type (%s) into type (%s)".
  // Integers as they are, fractions rounded half to even; an integer text in decimal.
  int64_t ToInt64() const;
  // A date as its day number; a number text as StrToFloat reads it.
  double ToDouble() const;
  // Numbers as day numbers; a text as StrToDateTime reads it.
  TDateTime ToDateTime() const;

  // The same kind holding the same value.
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  using Value = std::variant<std::monostate, int64_t, double, Currency, bool, std::string, std::u16string>;
  Variant(uint16_t type, Value value) : type_(type), value_(std::move(value)) {}
  [[noreturn]] void CastError(uint16_t target) const;

  uint16_t type_ = varEmpty;
  Value value_;
};

}  // namespace rtl
