// Checks run in a fixed order: UTF-8 over the whole text first, then each reference from left
// to right; within a character reference, no digits, then the length, then each character,
// then the value.
#include "convert/xml/unescape.h"

#include <cstring>

#include "convert/text/utf8.h"

namespace quorvela {
namespace {

// Replaces the "&...;" references in XML text with the characters they stand for. Text without "&"
// comes back as the caller's own view; otherwise the result is built in the caller's scratch
// string, with "#" references going to the numeric parser and other names to the five predefined
// entities. The first fault ends the work with an error holding byte offsets into the input. The
// returned view lasts only while the input or the scratch string behind it stays unchanged.
constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the reference "&#digits;" between the offsets amp and semicolon.
Expected<std::uint32_t, UnescapeError> character_reference(std::string_view digits, std::size_t amp,
                                                           std::size_t semicolon) {
  // Only a lowercase "x" selects hexadecimal: "&#X41;" is read as decimal and fails at the "X".
  const bool hexadecimal = !digits.empty() && digits.front() == 'x';
  if (hexadecimal) digits.remove_prefix(1);
  UnescapeError error;
  error.start = amp;
  error.end = semicolon;
  if (digits.empty()) {
    error.kind = UnescapeErrorKind::null_character;
    return unexpected(std::move(error));
  }
  // Leading zeros count towards the length, so "&#x0000041;" is too long although its value would
  // be 65.
  if (digits.size() > (hexadecimal ? 6u : 7u)) {
    error.kind = hexadecimal ? UnescapeErrorKind::hexadecimal_too_long : UnescapeErrorKind::decimal_too_long;
    return unexpected(std::move(error));
  }
  std::uint32_t value = 0;  // at most 7 decimal or 6 hexadecimal digits: no overflow
  for (const char c : digits) {
    const int digit = hexadecimal ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) {
      error.kind = hexadecimal ? UnescapeErrorKind::invalid_hexadecimal : UnescapeErrorKind::invalid_decimal;
      error.symbol = static_cast<unsigned char>(c);
      return unexpected(std::move(error));
    }
    // For "&#x41;" the value goes 4, then 4 * 16 + 1 = 65, which is "A".
    value = value * (hexadecimal ? 16u : 10u) + static_cast<std::uint32_t>(digit);
  }
  if (value == 0) {
    error.kind = UnescapeErrorKind::null_character;
    return unexpected(std::move(error));
  }
  // Surrogates are not characters, and six hexadecimal digits can reach 0xFFFFFF, so the upper
  // bound is needed too.
  if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    error.kind = UnescapeErrorKind::invalid_codepoint;
    error.codepoint = value;
    return unexpected(std::move(error));
  }
  return value;
}

const char* named_entity(std::string_view name) {
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "amp") return "&";
  if (name == "apos") return "'";
  if (name == "quot") return "\"";
  return nullptr;
}

}  // namespace

Expected<std::string_view, UnescapeError> unescape_xml_text(std::string_view text, std::string& scratch) {
  if (const auto fault = find_utf8_fault(text)) {
    UnescapeError error;
    error.kind = fault->length == 0 ? UnescapeErrorKind::incomplete_utf8 : UnescapeErrorKind::invalid_utf8;
    error.start = fault->offset;
    error.length = fault->length;
    return unexpected(std::move(error));
  }
  std::size_t amp = text.find('&');
  if (amp == std::string_view::npos) return text;

  // text must not view scratch, since its bytes are still read after this clear.
  scratch.clear();
  std::size_t copied = 0;  // text before this offset is already in scratch
  while (amp != std::string_view::npos) {
    // In "a&lt;b", amp is 1 and semicolon 4: "a" is copied, "<" added, and copied becomes 5,
    // leaving "b" for the final append.
    scratch.append(text, copied, amp - copied);
    // The ";" must come before the next "&".
    std::size_t semicolon = amp + 1;
    while (semicolon < text.size() && text[semicolon] != ';' && text[semicolon] != '&') ++semicolon;
    // The reported end is that of the whole text, even when the scan stopped at another "&".
    if (semicolon == text.size() || text[semicolon] == '&') {
      UnescapeError error;
      error.kind = UnescapeErrorKind::missing_semicolon;
      error.start = amp;
      error.end = text.size();
      return unexpected(std::move(error));
    }
    const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
    // An empty name, as in "&;", falls through to the unrecognized entity error with start equal
    // to end.
    if (!name.empty() && name.front() == '#') {
      auto value = character_reference(name.substr(1), amp, semicolon);
      if (!value) return unexpected(std::move(value.error()));
      append_utf8(scratch, *value);
    } else if (const char* replacement = named_entity(name)) {
      scratch += replacement;
    } else {
      UnescapeError error;
      error.kind = UnescapeErrorKind::unrecognized_entity;
      error.start = amp + 1;
      error.end = semicolon;
      error.name = std::string(name);
      return unexpected(std::move(error));
    }
    copied = semicolon + 1;
    // The search resumes in the input, so replacements are never expanded again: "&amp;lt;" gives
    // "&lt;".
    amp = text.find('&', copied);
  }
  scratch.append(text, copied);
  return std::string_view(scratch);
}

}  // namespace quorvela
