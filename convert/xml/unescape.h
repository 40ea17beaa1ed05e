// The unescape of a text event: the text must be well-formed UTF-8, then the five entities and
// decimal and hexadecimal character references are replaced, from left to right. A text
// without "&" is returned as it is; only one with references is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/expected.h"

namespace quorvela {

enum class UnescapeErrorKind {
  invalid_utf8,         // a bad UTF-8 sequence of `length` bytes at `start`
  incomplete_utf8,      // the text ends inside the UTF-8 sequence at `start`
  missing_semicolon,    // "&" at `start` without ";" before the next "&" or the end (`end`)
  unrecognized_entity,  // the name `name` between `start` and `end`
  null_character,       // a reference from `start` to `end` without digits or with value 0
  decimal_too_long,     // more than 7 characters after "&#"
  invalid_decimal,      // `symbol` is no decimal digit
  hexadecimal_too_long, // more than 6 characters after "&#x"
  invalid_hexadecimal,  // `symbol` is no hexadecimal digit
  invalid_codepoint,    // `codepoint` is a surrogate or above U+10FFFF
};

// Its text is unescape_error_text's (convert/conversion_error.h).
struct UnescapeError {
  UnescapeErrorKind kind = UnescapeErrorKind::invalid_utf8;
  std::size_t start = 0;       // byte offsets into the text
  std::size_t end = 0;
  std::size_t length = 0;      // invalid_utf8
  std::string name;            // unrecognized_entity
  unsigned char symbol = 0;    // invalid_decimal, invalid_hexadecimal
  std::uint32_t codepoint = 0; // invalid_codepoint
};

// The unescaped text: `text` itself when it holds no "&", otherwise a view of `scratch`, which
// is overwritten.
Expected<std::string_view, UnescapeError> unescape_xml_text(std::string_view text, std::string& scratch);

}  // namespace quorvela
