#include "convert/text/utf8.h"

#include "convert/text/ascii.h"

namespace quorvela {
namespace {

// The range the second byte must lie in after a given lead byte; the lead decides the
// overlong, surrogate and above-U+10FFFF cases.
struct SecondByteRange {
  unsigned char low;
  unsigned char high;
};

constexpr SecondByteRange second_byte_range(unsigned char lead) {
  switch (lead) {
    // E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be U+D800, a surrogate.
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

constexpr std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, C0, C1 or F5..FF can never start a sequence
}

}  // namespace

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::optional<Utf8Fault> find_utf8_fault(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while ((i = end_of_ascii(text, i)) < n) {  // nearly all input is ASCII
    const std::size_t length = sequence_length(p[i]);
    if (length == 0) return Utf8Fault{i, 1};
    const SecondByteRange second = second_byte_range(p[i]);
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= n) return Utf8Fault{i, 0};
      const unsigned char c = p[i + k];
      const bool fits = k == 1 ? (c >= second.low && c <= second.high) : is_utf8_continuation(c);
      if (!fits) return Utf8Fault{i, k};
    }
    i += length;
  }
  return std::nullopt;
}

}  // namespace quorvela
