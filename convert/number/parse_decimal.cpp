// The syntax is checked here, byte by byte; fast_float only computes the value of text that
// has already passed, since it accepts forms we must reject ("nan(1)", a trailing "1e").
#include "convert/number/parse_decimal.h"

#include <fast_float/fast_float.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "convert/number/fixed_point.h"
#include "convert/text/ascii.h"
#include "convert/text/word_load.h"

namespace quorvela {
namespace {

// Exponent digits count only while the exponent is below this; later ones are read and ignored.
constexpr int exponent_cap = 0x10000;

// Up to 15 digits are below 2^53 and 10^0..10^22 are exact doubles.
constexpr std::size_t max_exact_digits = 15;
constexpr long long max_exact_power = 22;
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Eight and four digits at a time (the SWAR forms of fixed_point.h), then one at a time, for
// the long fraction digits of coordinates. The mantissa wraps modulo 2^64 exactly as the
// digit-by-digit sum would.
using fixed_point_detail::all_digits;
using fixed_point_detail::digit_pairs;
using fixed_point_detail::eight_digits_value;
using fixed_point_detail::four_digits_value;

inline const char* read_digits_one_by_one(const char* p, const char* const end, std::uint64_t& mantissa) {
  for (; p != end; ++p) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
    if (digit > 9) break;
    mantissa = mantissa * 10 + digit;
  }
  return p;
}

inline const char* read_digits(const char* p, const char* const end, std::uint64_t& mantissa) {
  while (end - p >= 8) {
    const std::uint64_t word = load_word(p);
    if (!all_digits(word)) break;
    mantissa = mantissa * 100000000 + eight_digits_value(digit_pairs(word));
    p += 8;
  }
  if (end - p >= 4) {
    const auto word = load_little_endian<std::uint32_t>(p);
    if (all_digits(word)) {
      mantissa = mantissa * 10000 + four_digits_value(word);
      p += 4;
    }
  }
  return read_digits_one_by_one(p, end, mantissa);
}

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The usual fraction of a coordinate: 1 to 8 digits that end the text. One load of the text's
// last eight bytes holds all of them without reading outside the text; the bytes in front of
// the fraction are replaced by '0's, which are leading zeros to the eight-digit conversion.
// False, with the mantissa untouched, when that shape does not hold.
inline bool read_final_fraction(const char* text, const char* fraction, const char* end, std::uint64_t& mantissa) {
  const auto count = static_cast<std::size_t>(end - fraction);
  if (count == 0 || count > 8 || end - text < 8) return false;
  std::uint64_t word = load_word(end - 8);
  const std::uint64_t lead = (std::uint64_t{1} << (8 * (8 - count))) - 1;  // count >= 1: shift <= 56
  word = (word & ~lead) | (0x3030303030303030 & lead);
  if (!all_digits(word)) return false;
  mantissa = mantissa * powers_of_ten[count] + eight_digits_value(digit_pairs(word));
  return true;
}

ParsedDecimal failure(FloatError error) { return ParsedDecimal{0, error, false}; }
ParsedDecimal success(double value) { return ParsedDecimal{value, FloatError::empty, true}; }

ParsedDecimal parse_word(std::string_view word, bool negative) {
  double value;
  if (equals_ignoring_ascii_case(word, "inf") || equals_ignoring_ascii_case(word, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equals_ignoring_ascii_case(word, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    return failure(FloatError::invalid);
  }
  return success(negative ? -value : value);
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

}  // namespace

// Out of line, so that the fixed-point case neither saves the registers nor reserves the stack
// frame that this path needs.
[[gnu::noinline]] ParsedDecimal parse_decimal_in_general(std::string_view text) {
  if (text.empty()) return failure(FloatError::empty);
  const char* p = text.data();
  const char* const end = p + text.size();

  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    if (++p == end) return failure(FloatError::invalid);
  }
  const char* const number = p;

  // The digits are also gathered as an integer while they fit, for the exact fast path below.
  std::uint64_t mantissa = 0;
  const char* const integer_start = p;
  p = read_digits_one_by_one(p, end, mantissa);  // the integer part is short in coordinates
  std::size_t digit_count = static_cast<std::size_t>(p - integer_start);
  std::size_t fraction_digits = 0;
  if (p != end && *p == '.') {
    const char* const fraction_start = ++p;
    p = read_final_fraction(text.data(), p, end, mantissa) ? end : read_digits(p, end, mantissa);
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
    if (p == exponent_start) return failure(FloatError::invalid);
  }
  if (p != end) return failure(FloatError::invalid);

  double value = 0;
  const long long power = (exponent_negative ? -exponent : exponent) - static_cast<long long>(fraction_digits);
  if (digit_count <= max_exact_digits && power >= -max_exact_power && power <= max_exact_power && !exponent_capped) {
    // Clinger's fast path: both operands are exact doubles, so one IEEE operation rounds once,
    // correctly. (The integer above wraps for long digit strings, but those never get here.)
    const auto exact = static_cast<double>(mantissa);
    value = power >= 0 ? exact * exact_powers_of_ten[power] : exact / exact_powers_of_ten[-power];
  } else if (exponent_capped) {
    value = value_with_capped_exponent(std::string_view(number, static_cast<std::size_t>(mantissa_end - number)),
                                       exponent_negative, exponent);
  } else {
    // Out-of-range results come back as infinity or zero, which is what we want.
    const auto result = fast_float::from_chars(number, end, value);
    if (result.ptr != end) return failure(FloatError::invalid);
  }
  return success(negative ? -value : value);
}

ParsedDecimal parse_decimal_as_fields(std::string_view text) {
  if (FixedPointDecimal fixed; read_fixed_point(text, fixed)) return success(fixed_point_value(fixed));
  return parse_decimal_in_general(text);
}

}  // namespace quorvela
