#include "convert/text/single_byte.h"

#include <array>

#include "convert/text/ascii.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

// windows-1251 from 0x80: Serbian, Macedonian, Ukrainian and Belarusian letters among
// punctuation in the first quarter, then the 64 letters of Russian in alphabetical order
// (capitals first); Ё and ё stand apart at 0xA8 and 0xB8. 0x98 is undefined.
constexpr HighHalf windows_1251_high = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',  // 0x88
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
    0,         u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',  // 0x98
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',  // 0xA0
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',  // 0xA8
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',  // 0xB0
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',  // 0xB8
    u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',  // 0xC0
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',  // 0xC8
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427',  // 0xD0
    u'\u0428', u'\u0429', u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F',  // 0xD8
    u'\u0430', u'\u0431', u'\u0432', u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437',  // 0xE0
    u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E', u'\u043F',  // 0xE8
    u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',  // 0xF0
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',  // 0xF8
};

// KOI8-R from 0x80: box drawing and signs, then the letters in the order of their Latin
// look-alikes (a byte less 0x80 reads as a Latin letter when the eighth bit is lost), small
// letters before capitals; Ё and ё at 0xB3 and 0xA3.
constexpr HighHalf koi8_r_high = {
    u'\u2500', u'\u2502', u'\u250C', u'\u2510', u'\u2514', u'\u2518', u'\u251C', u'\u2524',  // 0x80
    u'\u252C', u'\u2534', u'\u253C', u'\u2580', u'\u2584', u'\u2588', u'\u258C', u'\u2590',  // 0x88
    u'\u2591', u'\u2592', u'\u2593', u'\u2320', u'\u25A0', u'\u2219', u'\u221A', u'\u2248',  // 0x90
    u'\u2264', u'\u2265', u'\u00A0', u'\u2321', u'\u00B0', u'\u00B2', u'\u00B7', u'\u00F7',  // 0x98
    u'\u2550', u'\u2551', u'\u2552', u'\u0451', u'\u2553', u'\u2554', u'\u2555', u'\u2556',  // 0xA0
    u'\u2557', u'\u2558', u'\u2559', u'\u255A', u'\u255B', u'\u255C', u'\u255D', u'\u255E',  // 0xA8
    u'\u255F', u'\u2560', u'\u2561', u'\u0401', u'\u2562', u'\u2563', u'\u2564', u'\u2565',  // 0xB0
    u'\u2566', u'\u2567', u'\u2568', u'\u2569', u'\u256A', u'\u256B', u'\u256C', u'\u00A9',  // 0xB8
    u'\u044E', u'\u0430', u'\u0431', u'\u0446', u'\u0434', u'\u0435', u'\u0444', u'\u0433',  // 0xC0
    u'\u0445', u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E',  // 0xC8
    u'\u043F', u'\u044F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0436', u'\u0432',  // 0xD0
    u'\u044C', u'\u044B', u'\u0437', u'\u0448', u'\u044D', u'\u0449', u'\u0447', u'\u044A',  // 0xD8
    u'\u042E', u'\u0410', u'\u0411', u'\u0426', u'\u0414', u'\u0415', u'\u0424', u'\u0413',  // 0xE0
    u'\u0425', u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E',  // 0xE8
    u'\u041F', u'\u042F', u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0416', u'\u0412',  // 0xF0
    u'\u042C', u'\u042B', u'\u0417', u'\u0428', u'\u042D', u'\u0429', u'\u0427', u'\u042A',  // 0xF8
};

// No byte of ascii_only has a character above ASCII.
constexpr HighHalf no_high_half{};

struct NamedEncoding {
  std::string_view name;
  TextEncoding encoding;
};

// The IANA names and aliases, and the spellings editors and converters write.
constexpr std::array<NamedEncoding, 15> encoding_names{{
    {"utf-8", TextEncoding::utf8},
    {"utf8", TextEncoding::utf8},
    {"utf-16", TextEncoding::utf8},
    {"utf-16le", TextEncoding::utf8},
    {"utf-16be", TextEncoding::utf8},
    {"windows-1251", TextEncoding::windows_1251},
    {"cp1251", TextEncoding::windows_1251},
    {"x-cp1251", TextEncoding::windows_1251},
    {"cswindows1251", TextEncoding::windows_1251},
    {"koi8-r", TextEncoding::koi8_r},
    {"koi8r", TextEncoding::koi8_r},
    {"koi8", TextEncoding::koi8_r},
    {"cskoi8r", TextEncoding::koi8_r},
    {"cp20866", TextEncoding::koi8_r},
    {"windows-20866", TextEncoding::koi8_r},
}};

}  // namespace

TextEncoding text_encoding_named(std::string_view name) {
  for (const NamedEncoding& known : encoding_names) {
    if (equals_ignoring_ascii_case(name, known.name)) return known.encoding;
  }
  return TextEncoding::ascii_only;
}

const HighHalf& high_half_of(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::windows_1251: return windows_1251_high;
    case TextEncoding::koi8_r: return koi8_r_high;
    case TextEncoding::utf8:
    case TextEncoding::ascii_only: break;
  }
  return no_high_half;
}

std::string_view decode_to_utf8(std::string_view bytes, TextEncoding encoding, std::string& out) {
  if (encoding == TextEncoding::utf8) return bytes;
  const HighHalf& high = high_half_of(encoding);
  out.clear();
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else if (const char16_t code_point = high[byte - 0x80]; code_point != 0) {
      append_utf8(out, code_point);
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace quorvela
