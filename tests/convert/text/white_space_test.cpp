/*
 * Checks that trim_white_space takes whole white space characters off both ends of a UTF-8 text
 * and leaves everything else. Two tests build their input from code points through `utf8`, one
 * over the table of white space and one over near misses. The other two spell out bytes, to check
 * where the returned view points and what happens to incomplete sequences.
 */
#include "convert/text/white_space.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvela {
namespace {

// Writes one to three bytes, so `c` must stay below 0x10000. For example, 0xA0 gives C2 A0 and
// 0x2003 gives E2 80 83.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr char32_t white_space[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

TEST(TrimWhiteSpace, RemovesEachOfTheTwentyFiveAtEitherEnd) {
  static_assert(std::size(white_space) == 25);
  for (char32_t c : white_space) {
    const std::string s = utf8(c);
    // Two copies at the end show that trimming repeats until another character is met.
    EXPECT_EQ(trim_white_space(s + "1.5" + s + s), "1.5") << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(trim_white_space(s + s), "") << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(trim_white_space("a" + s + "b"), "a" + s + "b") << "kept inside";
  }
}

// Some of these differ from white space only in the last byte: U+1680 is E1 9A 80 and U+1681 is E1
// 9A 81.
TEST(TrimWhiteSpace, KeepsLookalikesThatAreNotWhiteSpace) {
  // BOM, zero width space, Mongolian vowel separator, and neighbours of the three-byte ranges.
  for (char32_t c : {char32_t{0xFEFF}, char32_t{0x200B}, char32_t{0x180E}, char32_t{0x1681}, char32_t{0x2030},
                     char32_t{0x205E}, char32_t{0x3001}, char32_t{0xA1}, char32_t{0x84}, char32_t{0x1F}}) {
    const std::string s = utf8(c);
    EXPECT_EQ(trim_white_space(s + "1" + s), s + "1" + s) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(TrimWhiteSpace, ReturnsAViewIntoTheSameText) {
  const std::string text = " \t55.7\xC2\xA0";
  const std::string_view trimmed = trim_white_space(text);
  EXPECT_EQ(trimmed, "55.7");
  // Space and tab are one byte each, so the view must start at offset 2 of `text` itself, not in a
  // copy.
  EXPECT_EQ(trimmed.data(), text.data() + 2);
}

// C2 alone could begin U+0085 or U+00A0, and E2 80 could begin U+2003, but without the last byte
// neither counts as white space.
TEST(TrimWhiteSpace, LeavesCutOffSequencesAlone) {
  EXPECT_EQ(trim_white_space("\xC2"), "\xC2");
  EXPECT_EQ(trim_white_space("1\xE2\x80"), "1\xE2\x80");
  EXPECT_EQ(trim_white_space("\x80\x80"), "\x80\x80");
}

}  // namespace
}  // namespace quorvela
