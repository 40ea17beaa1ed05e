// Why the JSON pull reader (convert/json/pull_reader.h) stopped.
#pragma once

#include <cstdint>

#include "convert/platform/file.h"

namespace quorvela {

enum class JsonErrorKind {
  io,                        // the byte source failed
  utf16_unpaired_surrogate,  // a UTF-16 input with half of a surrogate pair alone
  utf16_odd_byte,            // a UTF-16 input ending halfway through a unit
  unexpected_character,      // a byte that cannot stand where it stands
  unexpected_end,            // the input ends inside a value
  bad_escape,                // a backslash not followed by one of " \ / b f n r t u, or \u without 4 hex digits
  lone_surrogate_escape,     // a \u escape of half a surrogate pair without the other half
  control_character,         // a byte below 0x20 inside a string
  invalid_utf8,              // a string's bytes that are not well-formed UTF-8
  bad_number,                // a number that JSON's grammar does not allow ("01", "1.", "-", "+1")
  too_deep,                  // arrays and objects nested deeper than the reader's limit
  trailing_text,             // something after the document's one value
  empty,                     // no value at all
};

// Its text is json_error_text's (convert/conversion_error.h).
struct JsonError {
  JsonErrorKind kind = JsonErrorKind::io;
  std::uint64_t line = 1;        // where it was found, counted from 1
  std::uint64_t column = 1;      // in characters, counted from 1
  unsigned char byte = 0;        // unexpected_character, control_character, invalid_utf8: the byte
  std::uint16_t code_unit = 0;   // the surrogates: the unit alone
  platform::OsError os_error{};  // io

  bool is_io() const { return kind == JsonErrorKind::io; }
};

}  // namespace quorvela
