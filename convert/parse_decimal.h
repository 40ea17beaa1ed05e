// Decimal text to binary64, with an exact syntax of our own: an optional sign, then digits with
// an optional point and exponent, or INF, INFINITY or NAN in any case; nothing around it.
#pragma once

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

}  // namespace quorvela
