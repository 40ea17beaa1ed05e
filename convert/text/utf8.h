// Strict UTF-8 validation (no overlong forms, no surrogates, nothing above U+10FFFF), with the
// position and length of the first fault for readers that report it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvela {

struct Utf8Fault {
  std::size_t offset = 0;  // where the bad sequence starts; everything before it is valid
  // Bytes of the maximal bad prefix (1 to 3), or 0 when the text ends inside a sequence that
  // could still have been completed.
  std::size_t length = 0;

  friend bool operator==(const Utf8Fault&, const Utf8Fault&) = default;
};

// Whether a byte continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
constexpr bool is_utf8_continuation(char byte) { return is_utf8_continuation(static_cast<unsigned char>(byte)); }

// The longest beginning of the text of at most max_bytes that does not end inside a character:
// a cut that keeps valid UTF-8 valid.
constexpr std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t size = max_bytes;
  while (size != 0 && is_utf8_continuation(text[size])) --size;  // text[size] starts the cut-off part
  return text.substr(0, size);
}

// The first fault in the text, or nothing when it is all well-formed UTF-8.
std::optional<Utf8Fault> find_utf8_fault(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return !find_utf8_fault(text).has_value(); }

// Appends the UTF-8 form of a code point (at most U+10FFFF; the caller rules out surrogates).
void append_utf8(std::string& out, std::uint32_t code_point);

// Appends a byte shown as the character with that code (Latin-1), so an error text can name
// any byte and still be UTF-8: 0x41 is "A", 0xE9 is "é".
inline void append_byte_as_latin1(std::string& out, unsigned char byte) { append_utf8(out, byte); }

}  // namespace quorvela
