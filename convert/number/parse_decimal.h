// Decimal text to binary64, with an exact syntax of our own: an optional sign, then digits with
// an optional point and exponent, or INF, INFINITY or NAN in any case; nothing around it. The
// value is correctly rounded.
#pragma once

#include <string_view>

#include "convert/expected.h"

namespace quorvela {

// Its texts are in convert/conversion_error.cpp.
enum class FloatError {
  empty,    // no text at all
  invalid,  // a text the syntax does not allow
};

// parse_decimal's outcome as plain fields, for the readers' per-number loops: it stays in
// registers, where an Expected's variant went through memory at every number.
struct ParsedDecimal {
  double value = 0;                      // when ok
  FloatError error = FloatError::empty;  // when not ok
  bool ok = false;
};

// parse_decimal with its outcome as those fields.
ParsedDecimal parse_decimal_as_fields(std::string_view text);

// The correctly rounded binary64 value of the whole text, or why it is not a number.
inline Expected<double, FloatError> parse_decimal(std::string_view text) {
  const ParsedDecimal parsed = parse_decimal_as_fields(text);
  if (!parsed.ok) return unexpected(parsed.error);
  return parsed.value;
}

// parse_decimal_as_fields without the fixed-point shortcut (read_fixed_point): the tests hold that
// shortcut against it.
ParsedDecimal parse_decimal_in_general(std::string_view text);

}  // namespace quorvela
