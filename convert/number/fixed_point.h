// The usual shape of a coordinate, "[+-]ddd.dddddddd", read exactly in integers: every text of
// that shape is a number parse_decimal accepts, and fixed_point_value gives the value it gives;
// scale.h turns the digits into the same micro-degrees without binary64.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/text/word_load.h"

namespace quorvela {

// Its value is (integer + micro / 10^6 + micro_hundredths / 10^8), with the sign. The fraction
// comes split where the micro-degrees end, as both roundings to micro-degrees want it.
struct FixedPointDecimal {
  std::uint32_t integer = 0;           // 0 to 999
  std::uint32_t micro = 0;             // the first six fraction digits, padded with zeros: ".5" is 500000
  std::uint32_t micro_hundredths = 0;  // the seventh and eighth, padded likewise: ".12345675" has 75
  bool negative = false;               // a leading '-'; "-0.0000000" is negative
};

namespace fixed_point_detail {

// Eight ASCII digits loaded little-endian, the first digit in the lowest byte, as pairs: bytes 0,
// 2, 4 and 6 of the result hold the values of digits 1-2, 3-4, 5-6 and 7-8 (0 to 99 each).
constexpr std::uint64_t digit_pairs(std::uint64_t word) {
  word -= 0x3030303030303030;
  return word * 10 + (word >> 8);
}

// A word whose bytes' high bits are all clear exactly when every byte is an ASCII digit: a byte
// below '0' or above '9' sets its own (or a later byte's). Unmasked, so that the faults of two
// words can be OR-ed and tested once.
constexpr std::uint64_t digit_faults(std::uint64_t word) { return (word + 0x4646464646464646) | (word - 0x3030303030303030); }
constexpr std::uint32_t digit_faults(std::uint32_t word) { return (word + 0x46464646) | (word - 0x30303030); }
constexpr std::uint64_t high_bits = 0x8080808080808080;
constexpr bool all_digits(std::uint64_t word) { return (digit_faults(word) & high_bits) == 0; }
constexpr bool all_digits(std::uint32_t word) { return (digit_faults(word) & high_bits) == 0; }

// The value of all eight digits, from their pairs: one multiply each for pairs 1 and 3 and for
// pairs 2 and 4 puts them, times their powers of ten, in the upper half of the sum.
constexpr std::uint64_t eight_digits_value(std::uint64_t pairs) {
  return (((pairs & 0x000000FF000000FF) * 0x000F424000000064) +
          (((pairs >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >> 32;
}

// The value of the first six of those digits: one multiply puts pair 1 times 10^4 plus pair 3 in
// the upper half of its product; pair 2 is added times 100.
constexpr std::uint32_t first_six_digits(std::uint64_t pairs) {
  return static_cast<std::uint32_t>(((pairs & 0x000000FF000000FF) * 0x0000271000000001) >> 32) +
         static_cast<std::uint32_t>((pairs >> 16) & 0xFF) * 100;
}

// The value of the last two.
constexpr std::uint32_t last_two_digits(std::uint64_t pairs) {
  return static_cast<std::uint32_t>((pairs >> 48) & 0xFF);
}

// The value of four ASCII digits loaded little-endian, the first digit in the lowest byte.
constexpr std::uint32_t four_digits_value(std::uint32_t word) {
  word -= 0x30303030;
  word = word * 10 + (word >> 8);
  return (word & 0xFF) * 100 + ((word >> 16) & 0xFF);
}

}  // namespace fixed_point_detail

// True, with the digits in `out`, when the whole text is 8 to 13 bytes of an optional sign, 1 to
// 3 integer digits, a point and 1 to 8 fraction digits; false for any other text. Two word loads
// inside the text and no loop, so that no branch depends on the digit counts, which vary from
// number to number.
inline bool read_fixed_point(std::string_view text, FixedPointDecimal& out) {
  using namespace fixed_point_detail;
  const char* const p = text.data();
  const std::size_t n = text.size();
  if (n - 8 > 5) return false;  // 8 to 13 bytes
  const std::uint64_t head = load_word(p);
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t dots = head ^ 0x2E2E2E2E2E2E2E2E;
  const std::uint64_t dot_bytes = ~(((dots & low7) + low7) | dots | low7);  // exact: no carries
  if (dot_bytes == 0) return false;
  const auto dot = static_cast<std::size_t>(std::countr_zero(dot_bytes)) / 8;  // the first '.'
  const auto first = static_cast<unsigned char>(head);
  const std::size_t sign = static_cast<std::size_t>(first == '-') | static_cast<std::size_t>(first == '+');
  const std::size_t integer_digits = dot - sign;  // wraps when the point comes first
  const std::size_t fraction_digits = n - dot - 1;
  if (integer_digits - 1 > 2 || fraction_digits - 1 > 7) return false;
  // The (at most four) bytes in front of the point moved to the top of a 32-bit word, '0's below
  // the integer digits as leading zeros.
  const std::uint32_t lead = (std::uint32_t{1} << (8 * (4 - integer_digits))) - 1;  // shift 8..24
  const std::uint32_t before_point = static_cast<std::uint32_t>(head) << (8 * (4 - dot));  // dot is 1..4
  const std::uint32_t integer = (before_point & ~lead) | (0x30303030 & lead);
  // The last bytes of the text, the fraction, moved to the bottom of a word, '0's above them.
  const std::size_t unused = 8 - fraction_digits;
  const std::uint64_t fraction =
      (load_word(p + n - 8) >> (8 * unused)) | (0x3030303030303030 & ~(~std::uint64_t{0} >> (8 * unused)));
  if (((digit_faults(integer) | digit_faults(fraction)) & high_bits) != 0) return false;  // one test for both words
  const std::uint64_t pairs = digit_pairs(fraction);
  out.integer = four_digits_value(integer);
  out.micro = first_six_digits(pairs);
  out.micro_hundredths = last_two_digits(pairs);
  out.negative = first == '-';
  return true;
}

// The digit bytes of a text whose point a caller has found: an optional '-', integer_digits
// bytes (1 to 3), the point, fraction_digits bytes (1 to 8), as the two words read_fixed_point
// makes of them: the integer bytes at the top of 32 bits, '0's below; the fraction bytes from
// the lowest byte up, '0's after them. The eight bytes from the text's start and the eight after
// its point must be readable; those past the text are not used.
struct FixedPointWords {
  std::uint32_t integer = 0;
  std::uint64_t fraction = 0;
};

inline FixedPointWords fixed_point_words(const char* text, std::size_t integer_digits, std::size_t fraction_digits,
                                         bool negative) {
  const std::size_t dot = integer_digits + (negative ? 1 : 0);  // 1 to 4
  const std::uint32_t lead = (std::uint32_t{1} << (8 * (4 - integer_digits))) - 1;  // shift 8..24
  const std::uint32_t before_point = static_cast<std::uint32_t>(load_word(text)) << (8 * (4 - dot));
  const std::uint64_t kept = ~std::uint64_t{0} >> (8 * (8 - fraction_digits));
  return {(before_point & ~lead) | (0x30303030 & lead),
          (load_word(text + dot + 1) & kept) | (0x3030303030303030 & ~kept)};
}

// Whether the bytes of both numbers' words are all digits: one test for the four words.
inline bool all_digits(const FixedPointWords& a, const FixedPointWords& b) {
  using namespace fixed_point_detail;
  const std::uint64_t faults = digit_faults(a.integer) | digit_faults(b.integer) | digit_faults(a.fraction) |
                               digit_faults(b.fraction);
  return (faults & high_bits) == 0;
}

// The number the words of an all-digit text are, as read_fixed_point gives it.
inline FixedPointDecimal fixed_point_of_words(const FixedPointWords& words, bool negative) {
  using namespace fixed_point_detail;
  const std::uint64_t pairs = digit_pairs(words.fraction);
  FixedPointDecimal out;
  out.integer = four_digits_value(words.integer);
  out.micro = first_six_digits(pairs);
  out.micro_hundredths = last_two_digits(pairs);
  out.negative = negative;
  return out;
}

// The number's digits as one integer, its value times 10^8: below 10^11.
inline std::uint64_t fixed_point_digits(const FixedPointDecimal& number) {
  return std::uint64_t{number.integer * 1000000 + number.micro} * 100 + number.micro_hundredths;  // the sum is below 10^9
}

// The value parse_decimal gives for such a text: its digits are below 2^53 and 10^8 is exact, so
// the one division rounds once, correctly (Clinger's case), whatever the number of fraction
// digits was.
inline double fixed_point_magnitude(const FixedPointDecimal& number) {
  return static_cast<double>(fixed_point_digits(number)) / 1e8;
}

inline double fixed_point_value(const FixedPointDecimal& number) {
  const double magnitude = fixed_point_magnitude(number);
  return number.negative ? -magnitude : magnitude;
}

}  // namespace quorvela
