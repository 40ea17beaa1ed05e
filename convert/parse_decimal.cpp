// The syntax is checked here, byte by byte; fast_float only computes the value of text that
// has already passed, since it accepts forms we must reject ("nan(1)", a trailing "1e").
// Short numbers (the usual coordinates) take the exact fast path without fast_float.
#include "convert/parse_decimal.h"

#include <fast_float/fast_float.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace quorvela {
namespace {

// Exponent digits count only while the exponent is below this; later ones are read and ignored.
constexpr int exponent_cap = 0x10000;

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_lower_ascii(text[i]) != lower_word[i]) return false;
  }
  return true;
}

Expected<double, FloatError> parse_word(std::string_view word, bool negative) {
  double value;
  if (equals_ignoring_case(word, "inf") || equals_ignoring_case(word, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_case(word, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    return unexpected(FloatError::invalid);
  }
  return negative ? -value : value;
}

// fast_float accumulates exponent digits far beyond our cap; when the cap dropped digits, hand
// it the mantissa with the exponent we actually read. Rare enough to allow a copy.
double value_with_capped_exponent(std::string_view mantissa, bool exponent_negative, int exponent) {
  std::string text(mantissa);
  text += exponent_negative ? "e-" : "e";
  text += std::to_string(exponent);
  double value = 0;
  fast_float::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Exact powers of ten: every one up to 1e22 is a binary64 value.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t exact_mantissa_limit = std::uint64_t{1} << 53;
constexpr std::size_t mantissa_digit_limit = 19;  // up to 19 digits always fit in 64 bits

// Clinger's fast path: when the digits, as a whole number, and the power of ten are both exact
// binary64 values, one multiplication or division rounds correctly.
bool fast_path_value(std::uint64_t mantissa, int power, double& value) {
  if (mantissa > exact_mantissa_limit || power < -22 || power > 22) return false;
  const auto m = static_cast<double>(mantissa);
  value = power < 0 ? m / exact_powers_of_ten[-power] : m * exact_powers_of_ten[power];
  return true;
}

}  // namespace

const char* float_error_text(FloatError error) {
  return error == FloatError::empty ? "cannot parse float from empty string" : "invalid float literal";
}

Expected<double, FloatError> parse_decimal(std::string_view text) {
  if (text.empty()) return unexpected(FloatError::empty);
  const char* p = text.data();
  const char* const end = p + text.size();

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    if (++p == end) return unexpected(FloatError::invalid);
  }
  const char* const number = p;

  // The digits are gathered into a whole number as they are checked, for the fast path.
  std::uint64_t mantissa = 0;
  const char* const integer_start = p;
  for (; p != end && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  std::size_t digit_count = static_cast<std::size_t>(p - integer_start);
  std::size_t fraction_digits = 0;
  if (p != end && *p == '.') {
    const char* const fraction_start = ++p;
    for (; p != end && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    fraction_digits = static_cast<std::size_t>(p - fraction_start);
    digit_count += fraction_digits;
  }
  if (digit_count == 0) return parse_word(std::string_view(number, static_cast<std::size_t>(end - number)), negative);
  const char* const mantissa_end = p;

  bool exponent_negative = false;
  bool exponent_capped = false;
  int exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const exponent_start = p;
    for (; p != end && is_digit(*p); ++p) {
      if (exponent < exponent_cap) {
        exponent = exponent * 10 + (*p - '0');
      } else {
        exponent_capped = true;
      }
    }
    if (p == exponent_start) return unexpected(FloatError::invalid);
  }
  if (p != end) return unexpected(FloatError::invalid);

  double value = 0;
  // With more than 19 digits the whole number above has wrapped and is not used.
  const int power = (exponent_negative ? -exponent : exponent) - static_cast<int>(fraction_digits);
  if (digit_count <= mantissa_digit_limit && !exponent_capped && fast_path_value(mantissa, power, value)) {
    return negative ? -value : value;
  }
  if (exponent_capped) {
    value = value_with_capped_exponent(std::string_view(number, static_cast<std::size_t>(mantissa_end - number)),
                                       exponent_negative, exponent);
  } else {
    // Out-of-range results come back as infinity or zero, which is what we want.
    const auto result = fast_float::from_chars(number, end, value);
    if (result.ptr != end) return unexpected(FloatError::invalid);
  }
  return negative ? -value : value;
}

}  // namespace quorvela
