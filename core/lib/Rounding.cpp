#include "lib/Rounding.h"

#include <cfenv>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace bank {
namespace {

constexpr int kMaxPlaces = 7;

int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// To `places` decimals. The integer part is 64-bit, so amounts of 2^31 and
// more (large payments counted in grosze) keep their value.
long double RoundToDecimals(int places, double x) {
  const long double a = std::fabs(static_cast<long double>(x));
  if (a >= 0x1p53L) return x;
  const int64_t p = Pow10(places + 1);
  const auto whole = static_cast<int64_t>(std::floor(a));
  const long double fraction = a - static_cast<long double>(whole);
  // The fraction with four guard digits beyond the first places + 1
  // decimals, rounded to nearest: this absorbs the binary error of the
  // fraction (0.285 is 0.28499999... in binary and still gives 285).
  const int64_t t = std::llround(static_cast<long double>(p) * fraction * 10 * 10000);
  const int64_t u = t / 10000 / 10;
  int64_t r = u / 10;
  if (u % 10 >= 5) ++r;
  const long double result = static_cast<long double>(whole) + static_cast<long double>(r * 10) / p;
  return x < 0 ? -result : result;
}

// To a multiple of 10^exponent, exponent above 0.
long double RoundToPowerOfTen(int exponent, double x) {
  const long double a = std::fabs(static_cast<long double>(x));
  const long double p = std::pow(10.0L, exponent);
  long double q = 0;
  const long double scaled = a * 1e8L;  // x is first taken to 8 decimals
  if (scaled < 0x1p63L) {
    const int64_t n = std::llround(scaled);
    // q = |x| * 10 / 10^exponent, the fraction dropped, in exact integers.
    if (exponent + 7 <= 18) q = static_cast<long double>(n / Pow10(exponent + 7));
  } else {
    q = std::trunc(a * 10 / p);
  }
  long double r = std::floor(q / 10);
  if (std::fmod(q, 10.0L) >= 5) r += 1;
  const long double result = r * p;
  return x < 0 ? -result : result;
}

// Runs under round-to-nearest (set by the caller); kept out of line so that
// none of its arithmetic is moved across the mode switch.
[[gnu::noinline]] double RoundDecimalNearest(int exponent, double x) {
  if (!std::isfinite(x)) return x;
  if (x == 0) return 0;
  if (exponent > 0) return static_cast<double>(RoundToPowerOfTen(exponent, x));
  if (-exponent > kMaxPlaces)
    throw rtl::Exception(rtl::Format("Invalid argument to decimal rounding (%d places)", {int64_t{-exponent}}));
  return static_cast<double>(RoundToDecimals(-exponent, x));
}

// Sets round-to-nearest for its lifetime and then leaves the mode as the
// caller wants it: as it was, or round-to-nearest with no pending flags.
class NearestRounding {
 public:
  explicit NearestRounding(bool resetAfterwards)
      : previous_(resetAfterwards ? FE_TONEAREST : std::fegetround()), reset_(resetAfterwards) {
    std::fesetround(FE_TONEAREST);
  }
  ~NearestRounding() {
    std::fesetround(previous_);
    if (reset_) std::feclearexcept(FE_ALL_EXCEPT);
  }
  NearestRounding(const NearestRounding&) = delete;
  NearestRounding& operator=(const NearestRounding&) = delete;

 private:
  int previous_;
  bool reset_;
};

}  // namespace

double RoundDecimal(int8_t exponent, double x) {
  const NearestRounding nearest(false);
  return RoundDecimalNearest(exponent, x);
}

double RoundToPlaces(int8_t digits, double x) {
  const NearestRounding nearest(true);
  // Widened first: -(-128) does not fit the exponent's 8 bits.
  return RoundDecimalNearest(-int{digits}, x);
}

}  // namespace bank
