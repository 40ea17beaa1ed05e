// The UTF-16 copy of a UTF-8 text, as an editor that saves "Unicode" writes it: for the tests
// and fuzzers that read a UTF-16 input beside its UTF-8 form. Header-only, so that the fuzzers,
// which link only the conversion library, can take it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/text/utf16.h"

namespace quorvela::testing {

enum class ByteOrderMark { with, without };

inline void append_utf16_unit(std::string& out, std::uint32_t unit, Utf16Order order) {
  const char high = static_cast<char>(unit >> 8 & 0xFF);
  const char low = static_cast<char>(unit & 0xFF);
  out += order == Utf16Order::little_endian ? std::string{low, high} : std::string{high, low};
}

// The UTF-16 of `utf8`, which must be well-formed UTF-8 (is_valid_utf8), with the byte order
// mark before it unless asked not to.
inline std::string utf16_copy(std::string_view utf8, Utf16Order order, ByteOrderMark mark = ByteOrderMark::with) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  if (mark == ByteOrderMark::with) append_utf16_unit(out, 0xFEFF, order);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code_point = code_point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (code_point < 0x10000) {
      append_utf16_unit(out, code_point, order);
    } else {
      append_utf16_unit(out, 0xD800 + ((code_point - 0x10000) >> 10), order);
      append_utf16_unit(out, 0xDC00 + ((code_point - 0x10000) & 0x3FF), order);
    }
  }
  return out;
}

}  // namespace quorvela::testing
