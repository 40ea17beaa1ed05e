// Degrees to stored millionths of a degree. The KML reader rounds; the text and XML zone
// readers truncate. Both multiply once in binary64, map NaN to 0 and clamp to int32.
// Inline and free of libm calls: they run once per number on the readers' hot paths.
#pragma once

#include <cstdint>
#include <limits>

namespace quorvela {

namespace scale_detail {

constexpr double micro_degrees_per_degree = 1000000.0;
constexpr double lowest = -2147483648.0;
constexpr double highest = 2147483647.0;

}  // namespace scale_detail

// Halves are rounded away from zero before the clamp.
inline std::int32_t scale_rounded(double degrees) {
  using namespace scale_detail;
  const double value = degrees * micro_degrees_per_degree;
  if (value != value) return 0;  // NaN
  if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  // Inside the range both the cut and the remainder are exact, so this is std::round: the
  // cut goes toward zero and a remainder of at least one half moves it one step away.
  // The step is added without a branch: whether a remainder reaches one half is a coin toss
  // in real coordinates, and a mispredicted branch per number cost more than the rest of it.
  auto whole = static_cast<std::int64_t>(value);
  const double rest = value - static_cast<double>(whole);
  whole += static_cast<std::int64_t>(rest >= 0.5) - static_cast<std::int64_t>(rest <= -0.5);
  return static_cast<std::int32_t>(whole);  // still within the range: see the clamps above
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
