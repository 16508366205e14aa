// Decimal rounding, half away from zero, with the floating-point rounding
// mode put back to round-to-nearest afterwards.
#pragma once

#include <cstdint>

namespace bank {

// x rounded half away from zero to a multiple of 10 to the power exponent:
// for an exponent of 0 or below, to -exponent decimal places (at most 7;
// more raise rtl::Exception "Invalid argument to decimal rounding"). The
// decimals are read with a tolerance that absorbs the binary error of x
// (2.285 gives 2.29). Any size of x is served: beyond 2^53 every double is
// whole already. NaN and infinities come back as they are. The result does
// not depend on the floating-point rounding mode, which is left as it was.
double RoundDecimal(int8_t exponent, double x);

// RoundDecimal(-digits, x); afterwards the floating-point unit rounds to
// nearest and no exception flag is pending, whatever the state before.
double RoundToPlaces(int8_t digits, double x);

}  // namespace bank
