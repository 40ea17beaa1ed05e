// The texts of a document in a single-byte encoding, as UTF-8: windows-1251 and KOI8-R, the
// Cyrillic ones a Russian file is saved in, from their published code charts; any other
// encoding keeps its ASCII and shows "?" for each byte above it. Only for the few texts the
// account quotes (names, passed items): the coordinates are ASCII in all of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvela {

enum class TextEncoding : std::uint8_t {
  utf8,          // as the bytes are
  windows_1251,
  koi8_r,
  ascii_only,    // another encoding, single-byte or not: ASCII, and "?" for each other byte
};

// The encoding an XML declaration's encoding name stands for, ASCII letter case ignored:
// UTF-8 and UTF-16 (whose form the bytes themselves show) read as UTF-8; windows-1251 and
// KOI8-R by their usual names; any other name, known or not, is ascii_only.
TextEncoding text_encoding_named(std::string_view name);

// The code points of bytes 0x80 to 0xFF; 0 where the chart leaves the byte undefined.
using HighHalf = std::array<char16_t, 128>;
const HighHalf& high_half_of(TextEncoding encoding);  // windows_1251 or koi8_r

// `bytes` in `encoding` as UTF-8: `bytes` itself for utf8, else written into `out` (cleared
// first). A byte without a character becomes "?".
std::string_view decode_to_utf8(std::string_view bytes, TextEncoding encoding, std::string& out);

}  // namespace quorvela
