#include "platform/Currency.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/Exceptions.h"

namespace rtl {

Currency Currency::FromDouble(double value) {
  const double scaled = std::nearbyint(value * kScale);
  // 2^63 is the first value a 64-bit integer cannot hold.
  if (!(std::fabs(scaled) < 9223372036854775808.0)) throw EConvertError("Floating point overflow");
  return Currency{static_cast<int64_t>(scaled)};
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
