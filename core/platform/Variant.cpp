#include "platform/Variant.h"

#include <cmath>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Regional.h"
#include "platform/Text.h"

namespace rtl {

std::string_view VarTypeName(uint16_t type) {
  switch (type) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallint:
      return "Smallint";
    case varInteger:
      return "Integer";
    case varSingle:
      return "Single";
    case varDouble:
      return "Double";
    case varCurrency:
      return "Currency";
    case varDate:
      return "Date";
    case varOleStr:
      return "OleStr";
    case varBoolean:
      return "Boolean";
    case varShortInt:
      return "ShortInt";
    case varByte:
      return "Byte";
    case varWord:
      return "Word";
    case varLongWord:
      return "LongWord";
    case varInt64:
      return "Int64";
    case varString:
      return "String";
    default:
      // The whole code is switched on, so a code with varArray or varByRef set also gets
      // "Unknown".
      return "Unknown";
  }
}

// Null holds no value, like Empty, and is told apart from it only by type_.
Variant Variant::Null() { return Variant(varNull, {}); }
Variant Variant::FromShortInt(int8_t value) { return Variant(varShortInt, int64_t{value}); }
Variant Variant::FromSmallint(int16_t value) { return Variant(varSmallint, int64_t{value}); }
Variant Variant::FromInteger(int32_t value) { return Variant(varInteger, int64_t{value}); }
Variant Variant::FromInt64(int64_t value) { return Variant(varInt64, value); }
Variant Variant::FromByte(uint8_t value) { return Variant(varByte, int64_t{value}); }
Variant Variant::FromWord(uint16_t value) { return Variant(varWord, int64_t{value}); }
Variant Variant::FromLongWord(uint32_t value) { return Variant(varLongWord, int64_t{value}); }
Variant Variant::FromSingle(float value) { return Variant(varSingle, double{value}); }
Variant Variant::FromDouble(double value) { return Variant(varDouble, value); }
Variant Variant::FromCurrency(Currency value) { return Variant(varCurrency, value); }
Variant Variant::FromDate(TDateTime value) { return Variant(varDate, value); }
Variant Variant::FromBoolean(bool value) { return Variant(varBoolean, value); }
Variant Variant::FromString(std::string_view value) { return Variant(varString, std::string(value)); }
Variant Variant::FromOleStr(std::u16string_view value) { return Variant(varOleStr, std::u16string(value)); }

std::string Variant::ToString() const {
  if (const auto* integer = std::get_if<int64_t>(&value_)) return IntToStr(*integer);
  if (const auto* number = std::get_if<double>(&value_))
    return type_ == varDate ? DateTimeToStr(*number) : FloatToStr(*number);
  if (const auto* amount = std::get_if<Currency>(&value_)) return CurrToStr(*amount);
  if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? "True" : "False";
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  if (const auto* wide = std::get_if<std::u16string>(&value_)) return WideToAnsi(*wide);
  // Empty and Null, which hold no value, give the empty text.
  return {};
}

std::u16string Variant::ToWideString() const {
  if (const auto* wide = std::get_if<std::u16string>(&value_)) return *wide;
  // Other values go through their 8-bit text; a wide text skips the code page round trip.
  return AnsiToWide(ToString());
}

void Variant::CastError(uint16_t target) const {
  throw EVariantTypeCastError(
      Format("Could not convert variant of type (%s) into type (%s)", {VarTypeName(type_), VarTypeName(target)}));
}

int64_t Variant::ToInt64() const {
  if (const auto* integer = std::get_if<int64_t>(&value_)) return *integer;
  // True is -1, all bits set.
  if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? -1 : 0;
  if (type_ == varEmpty) return 0;
  if (type_ == varSingle || type_ == varDouble || type_ == varCurrency || type_ == varDate) {
    const double rounded = std::nearbyint(ToDouble());
    // Both bounds are powers of two, so exact as doubles.
    if (!(rounded >= -0x1p63 && rounded < 0x1p63)) CastError(varInt64);
    return static_cast<int64_t>(rounded);
  }
  if (IsText()) {
    try {
      // A wide text is read through its 8-bit form; a parse failure is reported as a cast error,
      // not as EConvertError.
      return StrToInt64(ToString());
    } catch (const EConvertError&) {
      CastError(varInt64);
    }
  }
  CastError(varInt64);
}

double Variant::ToDouble() const {
  if (const auto* integer = std::get_if<int64_t>(&value_)) return static_cast<double>(*integer);
  if (const auto* number = std::get_if<double>(&value_)) return *number;
  if (const auto* amount = std::get_if<Currency>(&value_)) return amount->ToDouble();
  if (const auto* flag = std::get_if<bool>(&value_)) return *flag ? -1 : 0;
  if (type_ == varEmpty) return 0;
  if (IsText()) {
    double value = 0;
    // Read with the regional decimal separator; a failed read falls through to the cast error.
    if (TryStrToFloat(ToString(), value, FormatSettings().DecimalSeparator)) return value;
  }
  CastError(varDouble);
}

TDateTime Variant::ToDateTime() const {
  if (IsText()) {
    try {
      // A text is parsed as a date and time, not as a day number.
      return StrToDateTime(ToString());
    } catch (const EConvertError&) {
      CastError(varDate);
    }
  }
  // Checked here so that the error names Date as the target rather than Double.
  if (type_ == varNull) CastError(varDate);
  // Empty gives day 0, True -1, and numbers their value as a day number.
  return ToDouble();
}

}  // namespace rtl
