// The single-byte decoder: its two code charts against glibc's iconv over every high byte, the
// encoding names it knows, and what other encodings keep.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "convert/text/single_byte.h"
#include "convert/text/utf8.h"

#if defined(__linux__)
#include <iconv.h>
#endif

namespace quorvela {
namespace {

// The result becomes a string of its own before `out` goes away, so a caller may pass a temporary
// as `bytes` and still keep what comes back.
std::string decoded(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  return std::string(decode_to_utf8(bytes, encoding, out));
}

#if defined(__linux__)
// glibc's conversion of one byte to UTF-8, or nothing when it has no character for it.
std::optional<std::string> iconv_utf8(const char* from, unsigned char byte) {
  const iconv_t cd = iconv_open("UTF-8", from);
  // iconv_open reports failure as -1 cast to its handle type, not as null. The test is marked
  // failed here, and the caller then counts the byte as undefined.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert from " << from;
    return std::nullopt;
  }
  char in[1] = {static_cast<char>(byte)};
  // The longest UTF-8 character takes four bytes, so one converted byte cannot run out of room.
  char out[8] = {};
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  // iconv moves `out_at` past what it wrote, which is how the length of the result is known below.
  const std::size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) {
    // EILSEQ is the error that means "no such character". Another one fails the test instead of
    // passing for a gap in the chart.
    EXPECT_EQ(errno, EILSEQ) << from << " byte " << int{byte};
    return std::nullopt;
  }
  return std::string(out, static_cast<std::size_t>(out_at - out));
}

TEST(SingleByte, ChartsAgreeWithIconvOnEveryHighByte) {
  const struct {
    const char* iconv_name;
    TextEncoding encoding;
  } charts[] = {{"CP1251", TextEncoding::windows_1251}, {"KOI8-R", TextEncoding::koi8_r}};
  for (const auto& chart : charts) {
    int undefined = 0;
    // The counter is wider than a byte on purpose: an unsigned char would wrap from 0xFF to 0 and
    // the loop would never end.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const auto expected = iconv_utf8(chart.iconv_name, static_cast<unsigned char>(byte));
      // The chart starts at 0x80, so byte 0x98 is looked up at index 0x18 (24). A zero entry means
      // the byte has no character.
      const char16_t code_point = high_half_of(chart.encoding)[byte - 0x80];
      // Both sides must agree on the gaps too: a zero entry where iconv has a character fails, and
      // so does the reverse.
      EXPECT_EQ(code_point == 0, !expected) << chart.iconv_name << " byte " << std::hex << byte;
      if (!expected) {
        ++undefined;
        continue;
      }
      EXPECT_EQ(decoded(std::string(1, static_cast<char>(byte)), chart.encoding), *expected)
          << chart.iconv_name << " byte " << std::hex << byte;
    }
    // windows-1251 leaves 0x98 undefined; KOI8-R defines every byte.
    EXPECT_EQ(undefined, chart.encoding == TextEncoding::windows_1251 ? 1 : 0) << chart.iconv_name;
  }
}
#endif

// A few bytes pinned on every system, iconv or not.
TEST(SingleByte, DecodesRussianAndKeepsAscii) {
  // Both texts are std::string so that the case with a NUL inside keeps its three bytes; a plain
  // literal would end at the NUL. In the Shift_JIS case each byte is judged alone: 0x5C comes out
  // as a backslash although it is the second half of a two-byte character, and the three high
  // bytes give one "?" each.
  const struct {
    std::string bytes;
    TextEncoding encoding;
    std::string expected;
  } cases[] = {
      {"\xD3\xF7\xE0\xF1\xF2\xEE\xEA \xB9 1, \xA8\xB8", TextEncoding::windows_1251, "Участок № 1, Ёё"},
      {"\xF5\xDE\xC1\xD3\xD4\xCF\xCB 1, \xB3\xA3", TextEncoding::koi8_r, "Участок 1, Ёё"},
      {"a\x98z", TextEncoding::windows_1251, "a?z"},  // no character at 0x98
      {"caf\xE9 \xC0\xFF", TextEncoding::ascii_only, "caf? ??"},
      {"\x83\x5C\x83\x93", TextEncoding::ascii_only, "?\\??"},  // Shift_JIS: ASCII stays, the rest is "?"
      {"\xD0\xB0", TextEncoding::utf8, "\xD0\xB0"},
      {"\xFF", TextEncoding::utf8, "\xFF"},  // UTF-8 is taken as it is, checked later as before
      {"", TextEncoding::windows_1251, ""},
      {std::string("a\0b", 3), TextEncoding::koi8_r, std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.bytes, c.encoding), c.expected) << c.expected;
}

TEST(SingleByte, EveryDecodedTextIsUtf8) {
  std::string all;
  for (unsigned byte = 0; byte <= 0xFF; ++byte) all += static_cast<char>(byte);
  // `utf8` is left out because it passes bytes through unchanged, so the high bytes in `all` would
  // stay invalid.
  for (const TextEncoding encoding : {TextEncoding::windows_1251, TextEncoding::koi8_r, TextEncoding::ascii_only}) {
    EXPECT_TRUE(is_valid_utf8(decoded(all, encoding))) << static_cast<int>(encoding);
  }
}

// Letter case does not matter in the names listed, but the whole name must match: "windows-1251 "
// with a trailing space gives ascii_only, as an unknown name does. The UTF-16 names map to utf8,
// and related charts such as KOI8-U or windows-1252 are not taken for the two supported ones.
TEST(SingleByte, EncodingNames) {
  const struct {
    std::string_view name;
    TextEncoding expected;
  } cases[] = {
      {"UTF-8", TextEncoding::utf8},         {"utf8", TextEncoding::utf8},
      {"UTF-16", TextEncoding::utf8},        {"utf-16LE", TextEncoding::utf8},
      {"windows-1251", TextEncoding::windows_1251}, {"Windows-1251", TextEncoding::windows_1251},
      {"WINDOWS-1251", TextEncoding::windows_1251}, {"cp1251", TextEncoding::windows_1251},
      {"CP1251", TextEncoding::windows_1251}, {"x-cp1251", TextEncoding::windows_1251},
      {"KOI8-R", TextEncoding::koi8_r},      {"koi8-r", TextEncoding::koi8_r},
      {"KOI8R", TextEncoding::koi8_r},       {"koi8", TextEncoding::koi8_r},
      {"csKOI8R", TextEncoding::koi8_r},
      {"ISO-8859-1", TextEncoding::ascii_only}, {"latin1", TextEncoding::ascii_only},
      {"windows-1252", TextEncoding::ascii_only}, {"ISO-8859-5", TextEncoding::ascii_only},
      {"KOI8-U", TextEncoding::ascii_only},  {"GB2312", TextEncoding::ascii_only},
      {"Shift_JIS", TextEncoding::ascii_only}, {"windows-1251 ", TextEncoding::ascii_only},
      {"utf-8\xC0", TextEncoding::ascii_only}, {"bogus", TextEncoding::ascii_only},
  };
  for (const auto& c : cases) EXPECT_EQ(text_encoding_named(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace quorvela
