// Degrees to stored millionths of a degree: rounded (KML) or truncated (text, XML zones) after
// one binary64 product, NaN as 0, clamped to int32; a FixedPointDecimal gets the same integers
// in integer arithmetic. read_pair reads and scales a reader's two coordinate texts.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "convert/number/fixed_point.h"
#include "convert/number/parse_decimal.h"

namespace quorvela {

namespace scale_detail {

constexpr double micro_degrees_per_degree = 1000000.0;
constexpr double lowest = -2147483648.0;
constexpr double highest = 2147483647.0;

// The micro-degrees of a fixed-point number's magnitude as the double path computes them: the
// value, then the product, two roundings.
inline double binary64_micro_degrees(const FixedPointDecimal& number) {
  return fixed_point_magnitude(number) * micro_degrees_per_degree;
}

}  // namespace scale_detail

// Halves are rounded away from zero before the clamp. Adding one half of the product's sign and
// cutting toward zero is exact from a magnitude of one half up: the sum is either exact or lies
// in the product's own binade, so its rounding cannot reach the next whole number. Below one
// half the answer is 0, and the sum could round up (0.49999999999999994 + 0.5 is 1.0), so
// those take the branch, with NaN; it is rarely taken, unlike a branch on the remainder.
// Inline and without libm calls (fabs and copysign are bit operations): it runs once per number.
inline std::int32_t scale_rounded(double degrees) {
  using namespace scale_detail;
  const double value = degrees * micro_degrees_per_degree;
  if (!(std::fabs(value) >= 0.5)) return 0;  // NaN too
  if (value <= lowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= highest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value + std::copysign(0.5, value));  // within the range: see the clamps
}

// scale_rounded of the value of a fixed-point number, in integers. The exact product is
// whole + micro_hundredths / 100, with whole = integer * 10^6 + micro below 10^9; binary64
// reaches it through two roundings (the value, then the product), off by less than 2.3e-7, and
// the added half by less than 6e-8 more. When the exact product is no tie (micro_hundredths is
// not 50), it lies at least 0.01 from the nearest half, so those errors cannot carry it across
// one and rounding the exact product gives the same integer; products below one half give 0
// alike, and no clamp is reached. A tie is decided as binary64 decides it: up when the binary64
// product is at least whole + 0.5 (exact in binary64). That product is computed for every
// number, since a branch on ties, which come at random, would be mispredicted.
inline std::int32_t scale_rounded(const FixedPointDecimal& number) {
  const std::uint32_t hundredths = number.micro_hundredths;
  const std::uint32_t whole = number.integer * 1000000 + number.micro;
  const bool tie_up = scale_detail::binary64_micro_degrees(number) >= static_cast<double>(whole) + 0.5;
  const std::uint32_t up = static_cast<std::uint32_t>(hundredths > 50) | (static_cast<std::uint32_t>(hundredths == 50) &
                                                                          static_cast<std::uint32_t>(tie_up));
  const auto value = static_cast<std::int32_t>(whole + up);  // below 10^9
  return number.negative ? -value : value;
}

namespace scale_detail {

// A tie of scale_rounded(const FixedPointDecimal&), decided as there: out of line, for the
// callers that take it behind a branch.
[[gnu::noinline]] inline bool tie_rounds_up(const FixedPointDecimal& number) {
  const std::uint32_t whole = number.integer * 1000000 + number.micro;
  return binary64_micro_degrees(number) >= static_cast<double>(whole) + 0.5;
}

}  // namespace scale_detail

// scale_rounded(const FixedPointDecimal&) with the binary64 product computed for ties alone,
// behind a branch. Where the numbers of a run have the same count of decimals, as a program
// writes them, ties are rare or absent (six decimals have none), the branch is predicted, and
// no number waits for the division chain. KML keeps the branchless form: there the branch was
// slower, on input with a tie in one number of ten; on the generated GeoJSON and GPX (a tie in
// one of twenty, at random in GPX) this form was 3 % faster and no slower.
inline std::int32_t scale_rounded_rare_ties(const FixedPointDecimal& number) {
  const std::uint32_t hundredths = number.micro_hundredths;
  const std::uint32_t whole = number.integer * 1000000 + number.micro;
  std::uint32_t up = static_cast<std::uint32_t>(hundredths > 50);
  if (hundredths == 50) [[unlikely]] up = static_cast<std::uint32_t>(scale_detail::tie_rounds_up(number));
  const auto value = static_cast<std::int32_t>(whole + up);  // below 10^9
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

// scale_truncated of the value of a fixed-point number, in integers, by the argument above: when
// the exact product is no whole number (micro_hundredths is not 0), it lies at least 0.01 inside
// (whole, whole + 1), and so does the binary64 product, which truncates to whole. A whole exact
// product is decided as binary64 decides it: whole - 1 when the binary64 product fell below it.
// The product is computed for every number, as there, so that no branch depends on the digits.
inline std::int32_t scale_truncated(const FixedPointDecimal& number) {
  const std::uint32_t hundredths = number.micro_hundredths;
  const std::uint32_t whole = number.integer * 1000000 + number.micro;
  const bool below = scale_detail::binary64_micro_degrees(number) < static_cast<double>(whole);
  const std::uint32_t down = static_cast<std::uint32_t>(hundredths == 0) & static_cast<std::uint32_t>(below);
  const auto value = static_cast<std::int32_t>(whole - down);  // below 10^9; whole is not 0 when down is 1
  return number.negative ? -value : value;
}

// The two rules as values for read_pair, each taking a double or a FixedPointDecimal; a type of
// its own each, so that the rule is fixed at compile time wherever read_pair is inlined.
inline constexpr auto round_to_micro_degrees = [](const auto& degrees) { return scale_rounded(degrees); };
inline constexpr auto truncate_to_micro_degrees = [](const auto& degrees) { return scale_truncated(degrees); };
// round_to_micro_degrees with the ties of fixed-point numbers behind a branch (scale_rounded_rare_ties).
inline constexpr auto round_rare_ties_to_micro_degrees = [](const auto& degrees) {
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(degrees)>, FixedPointDecimal>) {
    return scale_rounded_rare_ties(degrees);
  } else {
    return scale_rounded(degrees);
  }
};

// A coordinate pair as stored micro-degrees, or why it is none.
struct ScaledPair {
  std::int32_t latitude = 0;
  std::int32_t longitude = 0;
  FloatError error = FloatError::empty;  // when read_pair fails: the longitude's if it is bad, else the latitude's
};

// True, with both texts parsed as parse_decimal parses them and scaled by `rule` into `pair`,
// when both are numbers. The usual coordinates go through read_fixed_point and are scaled in
// integers, which gives the same records. (A bool result rather than a flag in the pair lets the
// compiler send the usual case straight to the record.)
template <class Rule>
inline bool read_pair(std::string_view longitude_text, std::string_view latitude_text, Rule rule, ScaledPair& pair) {
  FixedPointDecimal fixed_longitude;
  FixedPointDecimal fixed_latitude;
  if (read_fixed_point(longitude_text, fixed_longitude) && read_fixed_point(latitude_text, fixed_latitude)) {
    pair.latitude = rule(fixed_latitude);
    pair.longitude = rule(fixed_longitude);
    return true;
  }
  const ParsedDecimal longitude = parse_decimal_as_fields(longitude_text);
  const ParsedDecimal latitude = parse_decimal_as_fields(latitude_text);
  if (!longitude.ok || !latitude.ok) {
    pair.error = longitude.ok ? latitude.error : longitude.error;
    return false;
  }
  pair.latitude = rule(latitude.value);
  pair.longitude = rule(longitude.value);
  return true;
}

}  // namespace quorvela
