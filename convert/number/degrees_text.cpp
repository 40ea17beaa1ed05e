/*
 * Appends the sign, whole degrees and six fraction digits in turn, splitting the magnitude by
 * integer division.
 */
#include "convert/number/degrees_text.h"

#include <charconv>

namespace quorvela {

void append_degrees(std::string& out, std::int32_t micro_degrees) {
  // Widen before negating: -2147483648 has no positive int32 counterpart.
  const std::int64_t value = micro_degrees;
  const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
  // Written separately because -500000 has a whole part of 0, which carries no sign.
  if (value < 0) out += '-';
  char digits[24];
  const auto whole = std::to_chars(digits, digits + sizeof digits, magnitude / 1'000'000);
  out.append(digits, whole.ptr);
  out += '.';
  std::uint64_t fraction = magnitude % 1'000'000;
  char six[6];
  // Filling all six places from the last keeps leading zeros: a fraction of 5000 becomes 005000.
  for (int i = 5; i >= 0; --i) {
    six[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(six, sizeof six);
}

std::string degrees_text(std::int32_t micro_degrees) {
  std::string out;
  append_degrees(out, micro_degrees);
  return out;
}

}  // namespace quorvela
