// White space, one home for its two sets. Markup white space is XML's four: space, tab, CR and
// LF (what the pull reader trims and the attribute scan skips). Text white space is the 25 code
// points of Unicode's White_Space property, as UTF-8, which coordinates are trimmed of; U+FEFF,
// U+200B and U+180E are deliberately not among them.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvela {

// Markup white space, for bytes and for the wide text of the system's messages.
template <class Char>
constexpr bool is_xml_white_space(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n');
}

// The text without markup white space at its end.
template <class Char>
constexpr std::basic_string_view<Char> trim_xml_white_space_end(std::basic_string_view<Char> text) {
  while (!text.empty() && is_xml_white_space(text.back())) text.remove_suffix(1);
  return text;
}

// The text without markup white space at either end.
constexpr std::string_view trim_xml_white_space(std::string_view text) {
  while (!text.empty() && is_xml_white_space(text.front())) text.remove_prefix(1);
  return trim_xml_white_space_end(text);
}

// Text white space's single-byte members: tab, LF, VT, FF, CR and space.
constexpr bool is_ascii_white_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Whether c starts a text white-space character of two or more bytes: the lead bytes of U+0085,
// U+00A0 and the three-byte members.
constexpr bool may_start_white_space(unsigned char c) { return c == 0xC2 || c == 0xE1 || c == 0xE2 || c == 0xE3; }

namespace white_space_detail {

// The three-byte members: U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
constexpr bool is_three_byte_white_space(unsigned char a, unsigned char b, unsigned char c) {
  switch (a) {
    case 0xE1: return b == 0x9A && c == 0x80;
    case 0xE2:
      if (b == 0x80) return c <= 0x8A ? c >= 0x80 : (c == 0xA8 || c == 0xA9 || c == 0xAF);
      return b == 0x81 && c == 0x9F;
    case 0xE3: return b == 0x80 && c == 0x80;
    default: return false;
  }
}

}  // namespace white_space_detail

// Length in bytes of the text white-space character that starts at text[pos], or 0.
constexpr std::size_t white_space_length_at(std::string_view text, std::size_t pos) {
  using namespace white_space_detail;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(pos);
  if (first < 0x80) return is_ascii_white_space(first) ? 1 : 0;
  const std::size_t left = text.size() - pos;
  if (first == 0xC2) return left >= 2 && (byte(pos + 1) == 0x85 || byte(pos + 1) == 0xA0) ? 2 : 0;
  if (left >= 3 && is_three_byte_white_space(first, byte(pos + 1), byte(pos + 2))) return 3;
  return 0;
}

// Length in bytes of the text white-space character that ends just before text[end], or 0.
constexpr std::size_t white_space_length_before(std::string_view text, std::size_t end) {
  using namespace white_space_detail;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char last = byte(end - 1);
  if (last < 0x80) return is_ascii_white_space(last) ? 1 : 0;
  if (end >= 2 && byte(end - 2) == 0xC2 && (last == 0x85 || last == 0xA0)) return 2;
  if (end >= 3 && is_three_byte_white_space(byte(end - 3), byte(end - 2), last)) return 3;
  return 0;
}

// The text without text white space at either end, as a view into the same text.
constexpr std::string_view trim_white_space(std::string_view text) {
  // The usual piece, a number: an ASCII byte that is not white space at each end leaves
  // nothing to trim, and the loops below need not run.
  if (!text.empty()) {
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    if (first < 0x80 && last < 0x80 && !is_ascii_white_space(first) && !is_ascii_white_space(last)) return text;
  }
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    const std::size_t n = white_space_length_at(text.substr(0, end), begin);
    if (n == 0) break;
    begin += n;
  }
  while (end > begin) {
    const std::size_t n = white_space_length_before(text.substr(begin), end - begin);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

}  // namespace quorvela
