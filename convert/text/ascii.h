// ASCII helpers the readers, the CLI and the dialogs share: case folding of the 26 letters only
// (names, extensions and number words are ASCII, and locale rules must never apply), ASCII
// scans that take 16 bytes at a time (convert/text/byte_scan.h), and the single-byte search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/text/byte_scan.h"

namespace quorvela {

constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char to_lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal when ASCII letters are folded to one case; every other byte must match exactly.
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower_ascii(a[i]) != to_lower_ascii(b[i])) return false;
  }
  return true;
}

// Whether every byte is below 0x80, 16 bytes at a time with one test at the end: suited to
// whole buffers that are nearly always ASCII.
inline bool is_ascii(std::string_view text) { return scan::all_ascii(text.data(), text.size()); }

// The offset of the first byte at or after `from` that is not ASCII, or text.size(), for scans
// that go on from there: four 16-byte blocks a test while all is ASCII, then the block that
// holds the byte; the last bytes in one block that ends with the text.
inline std::size_t end_of_ascii(std::string_view text, std::size_t from) {
  return scan::end_of_ascii(text.data(), text.size(), from);
}

// The first `byte` in the text, or nullptr.
inline const char* find_byte(std::string_view text, char byte) {
  return static_cast<const char*>(std::memchr(text.data(), byte, text.size()));
}

}  // namespace quorvela
