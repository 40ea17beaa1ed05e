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

// The correctly rounded binary64 value of the whole text, or why it is not a number.
Expected<double, FloatError> parse_decimal(std::string_view text);

}  // namespace quorvela
