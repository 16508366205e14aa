#include "platform/Currency.h"

#include <charconv>
#include <string>

#include "platform/Convert.h"
#include "platform/Exceptions.h"

namespace rtl {

Currency Currency::FromDouble(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);  // "inf" and "nan" read as no number
  Currency currency;
  if (!TryStrToCurr(std::string_view(text, static_cast<size_t>(result.ptr - text)), currency, '.',
                    TieRounding::AwayFromZero))
    throw EConvertError("Floating point overflow");
  return currency;
}

double Currency::ToDouble() const {
  // Up to 2^53 the integer is exact as a double and the division rounds
  // once. Beyond, making it a double would round before the division rounds
  // again, one unit in the last place off: the decimal text is read instead,
  // which rounds once.
  constexpr int64_t kExact = int64_t{1} << 53;
  if (raw >= -kExact && raw <= kExact) return static_cast<double>(raw) / kScale;
  const std::string text = std::to_string(raw) + "e-4";
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace rtl
