// UTF-16 text turned into UTF-8 a block at a time, for the XML readers, which read UTF-8: how
// an input shows that it is UTF-16, and the transcoding of whole characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvela {

enum class Utf16Order { little_endian, big_endian };

// The bytes utf16_order_at_start looks at.
inline constexpr std::size_t utf16_signature_size = 4;

// The UTF-16 an input is in, from its first bytes: a byte order mark (FF FE little-endian,
// FE FF big-endian); or, without one, a "<" and then a printable ASCII character as 2-byte
// units (3C 00 xx 00, 00 3C 00 xx), which is how every UTF-16 XML document without a mark
// begins and no UTF-8 one does (it would hold a NUL byte). Nothing for any other start.
std::optional<Utf16Order> utf16_order_at_start(std::string_view start);

// Where utf16_to_utf8 stopped.
enum class Utf16Stop {
  // The output is full, or the input is used up but for a unit or a surrogate pair cut off
  // at its end (fewer than 4 bytes), which needs the input that follows.
  more,
  // The input, from `read` on, begins with a surrogate whose other half is not there.
  unpaired_surrogate,
};

struct Utf16Transcoded {
  std::size_t read = 0;     // input bytes taken
  std::size_t written = 0;  // UTF-8 bytes written
  Utf16Stop stop = Utf16Stop::more;
  std::uint16_t unit = 0;   // unpaired_surrogate: that surrogate
};

// Writes the UTF-8 form of the whole characters at the start of `in` into `out`, as many as
// fit (a character takes 1 to 4 bytes, so an output of 4 bytes or more always takes one when
// the input holds one). A byte order mark is a character like any other: U+FEFF, EF BB BF.
Utf16Transcoded utf16_to_utf8(std::string_view in, Utf16Order order, std::span<char> out);

// The unit that the 2 bytes at p make.
inline std::uint16_t utf16_unit(const char* p, Utf16Order order) {
  const auto first = static_cast<unsigned char>(p[0]);
  const auto second = static_cast<unsigned char>(p[1]);
  return static_cast<std::uint16_t>(order == Utf16Order::little_endian ? first | second << 8 : first << 8 | second);
}

}  // namespace quorvela
