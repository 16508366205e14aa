// A currency value: signed 64-bit fixed point with four decimal places.
#pragma once

#include <cstdint>

namespace rtl {

struct Currency {
  int64_t raw = 0;  // the value times 10,000

  static constexpr int64_t kScale = 10000;
  static constexpr Currency FromRaw(int64_t raw) { return Currency{raw}; }
  // The value of the shortest decimal text that reads back as the same
  // double, rounded half away from zero to four decimals: an amount keeps the
  // digits it was written with (50000000000000.02 stays .02, which the double
  // times 10,000 would not). Raises EConvertError when the value does not
  // fit or is no number.
  static Currency FromDouble(double value);
  // The double nearest to the exact decimal value.
  double ToDouble() const;

  friend constexpr bool operator==(Currency a, Currency b) { return a.raw == b.raw; }
  friend constexpr Currency operator-(Currency a) { return Currency{-a.raw}; }
};

}  // namespace rtl
