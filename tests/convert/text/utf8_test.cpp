#include "convert/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvela {
namespace {

struct Utf8Case {
  std::string bytes;
  std::optional<Utf8Fault> fault;
};

TEST(FindUtf8Fault, FindsTheFirstFaultWithItsLength) {
  const Utf8Case cases[] = {
      {"", std::nullopt},
      {"plain ascii, longer than eight bytes", std::nullopt},
      {"\xD0\x9A\xD0\xBE\xD0\xBD\xD0\xB2\xD0\xB5\xD1\x80\xD1\x82\xD0\xB5\xD1\x80", std::nullopt},  // Конвертер
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xEF\xBF\xBF", std::nullopt},
      {"12345\xC0" "7", Utf8Fault{5, 1}},      // C0 can never start a sequence
      {"\xC0\xAF", Utf8Fault{0, 1}},           // overlong "/"
      {"ab\x80", Utf8Fault{2, 1}},             // lone continuation byte
      {"\xF5\x80\x80\x80", Utf8Fault{0, 1}},   // lead above F4
      {"\xED\xA0\x80", Utf8Fault{0, 1}},       // encoded surrogate
      {"\xE0\x80\x80", Utf8Fault{0, 1}},       // overlong three-byte form
      {"\xF0\x80\x80\x80", Utf8Fault{0, 1}},   // overlong four-byte form
      {"\xF4\x90\x80\x80", Utf8Fault{0, 1}},   // above U+10FFFF
      {"\xE2\x82" "x", Utf8Fault{0, 2}},       // third byte is no continuation
      {"\xF0\x9F\x98" "x", Utf8Fault{0, 3}},   // fourth byte is no continuation
      {"\xC3", Utf8Fault{0, 0}},               // cut off by the end of the text
      {"abc\xE2\x82", Utf8Fault{3, 0}},
      {"abc\xF0\x9F\x98", Utf8Fault{3, 0}},
      {"\xFF\xFE" "a\0", Utf8Fault{0, 1}},     // a UTF-16 byte order mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_utf8_fault(c.bytes), c.fault) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(is_valid_utf8(c.bytes), !c.fault.has_value());
  }
}

TEST(FindUtf8Fault, FaultAfterAnAsciiRunAtEveryAlignment) {
  for (std::size_t run = 0; run < 20; ++run) {
    const std::string text = std::string(run, 'a') + "\x80";
    EXPECT_EQ(find_utf8_fault(text), (Utf8Fault{run, 1})) << run;
  }
}

// The ASCII runs are skipped 16 bytes at a time: a Cyrillic letter, a bad byte or a cut-off
// sequence at every position of three blocks, the text at every alignment, must be found as
// the byte-at-a-time check finds it.
TEST(FindUtf8Fault, NonAsciiAtEveryPositionAndAlignment) {
  for (std::size_t align = 0; align < 16; ++align) {
    for (std::size_t at = 0; at + 1 < 48; ++at) {
      std::string storage(96, 'z');
      char* const text = storage.data() + align;
      text[at] = '\xD0';
      text[at + 1] = '\x96';
      EXPECT_FALSE(find_utf8_fault(std::string_view(text, 48))) << at;
      text[at + 1] = 'q';  // a lead byte without its continuation
      EXPECT_EQ(find_utf8_fault(std::string_view(text, 48)), (Utf8Fault{at, 1})) << at;
      text[at] = '\xFF';
      EXPECT_EQ(find_utf8_fault(std::string_view(text, 48)), (Utf8Fault{at, 1})) << at;
      text[at] = '\xE2';
      EXPECT_EQ(find_utf8_fault(std::string_view(text, at + 1)), (Utf8Fault{at, 0})) << at;
    }
  }
}

}  // namespace
}  // namespace quorvela
