#include "platform/Variant.h"

#include "platform/CodePage.h"
#include "platform/Convert.h"

namespace rtl {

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
  return {};
}

std::u16string Variant::ToWideString() const {
  if (const auto* wide = std::get_if<std::u16string>(&value_)) return *wide;
  return AnsiToWide(ToString());
}

}  // namespace rtl
