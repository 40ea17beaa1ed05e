// Degrees to stored millionths of a degree. The KML reader rounds; the text and XML zone
// readers truncate. Both multiply once in binary64, map NaN to 0 and clamp to int32.
// Inline and free of libm calls (fabs and copysign are bit operations): they run once per
// number on the readers' hot paths.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "convert/parse_decimal.h"

namespace quorvela {

namespace scale_detail {

constexpr double micro_degrees_per_degree = 1000000.0;
constexpr double lowest = -2147483648.0;
constexpr double highest = 2147483647.0;

}  // namespace scale_detail

// Halves are rounded away from zero before the clamp. Adding one half of the product's sign and
// cutting toward zero is exact from a magnitude of one half up: the sum is either exact or lies
// in the product's own binade, so its rounding cannot reach the next whole number. Below one
// half the answer is 0, and the sum could round up (0.49999999999999994 + 0.5 is 1.0), so
// those take the branch, with NaN; it is rarely taken, while a branch on the remainder was a
// coin toss per number and the old cut-convert-subtract chain was twice as long.
inline std::int32_t scale_rounded(double degrees) {
  using namespace scale_detail;
  const double value = degrees * micro_degrees_per_degree;
  if (!(std::fabs(value) >= 0.5)) return 0;  // NaN too
  if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value + std::copysign(0.5, value));  // within the range: see the clamps
}

// scale_rounded of the value of a fixed-point number, in integers. The exact product is
// integer * 10^6 + fraction / 100, below 10^9; binary64 reaches it through two roundings (the
// value, then the product), off by less than 2.3e-7, and the added half by less than 6e-8 more.
// When the exact product is no tie (fraction % 100 is not 50), it lies at least 0.01 from the
// nearest half, so those errors cannot carry it across one and rounding the exact product gives
// the same integer; products below one half give 0 alike, and no clamp is reached. A tie is
// decided by the binary64 path, whose errors do decide it.
inline std::int32_t scale_rounded(const FixedPointDecimal& number) {
  const std::uint32_t hundredths = number.fraction % 100;
  if (hundredths == 50) [[unlikely]] {
    return scale_rounded(fixed_point_value(number));
  }
  const std::uint32_t magnitude = number.integer * 1000000 + number.fraction / 100 + (hundredths > 50 ? 1 : 0);
  const auto value = static_cast<std::int32_t>(magnitude);  // below 10^9
  return number.negative ? -value : value;
}

// The fraction of the product is cut off toward zero.
inline std::int32_t scale_truncated(double degrees) {
  using namespace scale_detail;
  const double value = degrees * micro_degrees_per_degree;
  if (value != value) return 0;  // NaN
  if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace quorvela
