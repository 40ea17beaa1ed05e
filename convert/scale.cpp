#include "convert/scale.h"

#include <cmath>
#include <limits>

namespace quorvela {
namespace {

constexpr double micro_degrees_per_degree = 1000000.0;

// NaN to 0; otherwise clamp (infinities included) and truncate toward zero. The clamp comes
// first so the cast is always in range.
std::int32_t clamp_to_int32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lowest = -2147483648.0;
  constexpr double highest = 2147483647.0;
  if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t scale_rounded(double degrees) {
  return clamp_to_int32(std::round(degrees * micro_degrees_per_degree));
}

std::int32_t scale_truncated(double degrees) {
  return clamp_to_int32(degrees * micro_degrees_per_degree);
}

}  // namespace quorvela
