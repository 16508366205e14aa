#include "platform/Currency.h"

#include <cmath>

#include "platform/Exceptions.h"

namespace rtl {

Currency Currency::FromDouble(double value) {
  const double scaled = std::nearbyint(value * kScale);
  // 2^63 is the first value a 64-bit integer cannot hold.
  if (!(std::fabs(scaled) < 9223372036854775808.0)) throw EConvertError("Floating point overflow");
  return Currency{static_cast<int64_t>(scaled)};
}

}  // namespace rtl
