// Decimal text to binary64, with an exact syntax of our own: an optional sign, then digits with
// an optional point and exponent, or INF, INFINITY or NAN in any case; nothing around it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/expected.h"

namespace quorvela {

enum class FloatError {
  empty,    // "cannot parse float from empty string"
  invalid,  // "invalid float literal"
};

const char* float_error_text(FloatError error);

// parse_decimal's result as plain fields, for the readers' per-number loops: it stays in
// registers, where copying an Expected's variant (a byte store, then a 16-byte reload) stalled
// on store forwarding at every number.
struct ParsedDecimal {
  double value = 0;                      // when ok
  FloatError error = FloatError::empty;  // when not ok
  bool ok = false;
};

ParsedDecimal parse_decimal_fields(std::string_view text);

// The correctly rounded binary64 value of the whole text, or why it is not a number.
inline Expected<double, FloatError> parse_decimal(std::string_view text) {
  const ParsedDecimal parsed = parse_decimal_fields(text);
  if (!parsed.ok) return unexpected(parsed.error);
  return parsed.value;
}

// The usual shape of a coordinate, "[+-]ddd.dddddddd": 1 to 3 integer digits, a point and 1 to 8
// fraction digits, in a text of 8 to 13 bytes, read exactly in integers and without a division.
// Its value is (integer + fraction / 10^8), with the sign.
struct FixedPointDecimal {
  std::uint32_t integer = 0;   // 0 to 999
  std::uint32_t fraction = 0;  // the fraction digits padded with zeros to eight: ".5" is 50000000
  bool negative = false;       // a leading '-'; "-0.0000000" is negative
};

namespace fixed_point_detail {

// Eight bytes, the first in the lowest byte of the word whatever the host's byte order.
inline std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
    word = swapped;
  }
  return word;
}

// The value of eight ASCII digits loaded little-endian, the first digit in the lowest byte.
constexpr std::uint32_t eight_digits_value(std::uint64_t word) {
  word -= 0x3030303030303030;
  word = word * 10 + (word >> 8);
  return static_cast<std::uint32_t>((((word & 0x000000FF000000FF) * 0x000F424000000064) +
                                     (((word >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >> 32);
}

}  // namespace fixed_point_detail

// True, with the digits in `out`, when the whole text has that shape (every such text is a
// number parse_decimal accepts, of the value fixed_point_value gives). False for any other text,
// which parse_decimal must then decide. Two word loads inside the text and no loop: the
// branches do not depend on the digit counts, which vary from number to number.
inline bool read_fixed_point(std::string_view text, FixedPointDecimal& out) {
  using namespace fixed_point_detail;
  const char* const p = text.data();
  const std::size_t n = text.size();
  if (n < 8 || n > 13) return false;
  const std::uint64_t head = load_word(p);
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t dots = head ^ 0x2E2E2E2E2E2E2E2E;
  const std::uint64_t dot_bytes = ~(((dots & low7) + low7) | dots | low7);  // exact: no carries
  if (dot_bytes == 0) return false;
  const auto dot = static_cast<std::size_t>(std::countr_zero(dot_bytes)) / 8;  // the first '.'
  const std::size_t sign = (p[0] == '-' || p[0] == '+') ? 1 : 0;
  const std::size_t integer_digits = dot - sign;  // wraps when the point comes first
  const std::size_t fraction_digits = n - dot - 1;
  if (integer_digits - 1 > 2 || fraction_digits - 1 > 7) return false;
  // The bytes in front of the point moved to the top of the word, '0's below the integer
  // digits as leading zeros.
  const std::uint64_t lead = (std::uint64_t{1} << (8 * (8 - integer_digits))) - 1;  // shift 40..56
  const std::uint64_t integer = ((head << (8 * (8 - dot))) & ~lead) | (0x3030303030303030 & lead);
  // The last bytes of the text, the fraction, moved to the bottom of a word, '0's above them.
  const std::size_t unused = 8 - fraction_digits;
  const std::uint64_t fraction =
      (load_word(p + n - 8) >> (8 * unused)) | (0x3030303030303030 & ~(~std::uint64_t{0} >> (8 * unused)));
  // Both words all digits: no byte below '0' or above '9'.
  constexpr std::uint64_t zeros = 0x3030303030303030;
  if ((((integer + 0x4646464646464646) | (integer - zeros) | (fraction + 0x4646464646464646) | (fraction - zeros)) &
       0x8080808080808080) != 0) {
    return false;
  }
  out.integer = eight_digits_value(integer);
  out.fraction = eight_digits_value(fraction);
  out.negative = p[0] == '-';
  return true;
}

// The value parse_decimal gives for such a text: integer * 10^8 + fraction is below 2^53 and
// 10^8 is exact, so the one division rounds once, correctly (Clinger's case), and the result is
// the same binary64 value, whatever the number of fraction digits was.
inline double fixed_point_magnitude(const FixedPointDecimal& number) {
  return static_cast<double>(std::uint64_t{number.integer} * 100000000 + number.fraction) / 1e8;
}

inline double fixed_point_value(const FixedPointDecimal& number) {
  const double magnitude = fixed_point_magnitude(number);
  return number.negative ? -magnitude : magnitude;
}

}  // namespace quorvela
