/*
 * Runs unescape_xml_text over tables of inputs and checks the exact bytes or the exact error
 * message it yields. The table tests go through one helper that turns success and failure alike
 * into a single string, so one column can hold both outcomes. The last test calls the function
 * directly, because the helper's copy would hide where the result points.
 */
#include "convert/xml/unescape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion_error.h"

namespace quorvela {
namespace {

struct UnescapeCase {
  std::string text;
  std::string expected;  // the unescaped text, or "error: " and the message
};

// The result can point into the input instead of owning its bytes, so it is copied into a string
// before it is returned.
std::string unescaped(const std::string& text) {
  std::string scratch;
  auto result = unescape_xml_text(text, scratch);
  if (!result) return "error: " + unescape_error_text(result.error());
  return std::string(*result);
}

// Output is not scanned again, so "a&amp;amp;b" becomes "a&amp;b". Leading zeros are accepted, and
// 1114111 and 10FFFF are both the highest code point, four bytes in UTF-8. One bad reference fails
// the whole text: "&#X;" after two good ones leaves only the error.
TEST(XmlUnescape, ReplacesEntitiesAndCharacterReferences) {
  const std::vector<UnescapeCase> cases = {
      {"", ""},
      {"plain 37.6,55.7", "plain 37.6,55.7"},
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"30.5&#44;60.25", "30.5,60.25"},
      {"1,2&#32;3,4", "1,2 3,4"},
      {"&#x41;&#x6a;&#X;", "error: 'X' is not a valid decimal character"},
      {"&#x41;&#x6a;&#x6A;", "Ajj"},
      {"&#1114111;&#x10FFFF;", "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF"},
      {"&#0000065;&#x00041;", "AA"},
      {"&#160;&#x3000;", "\xC2\xA0\xE3\x80\x80"},
      {"a&amp;amp;b", "a&amp;b"},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 &lt;", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <"},
  };
  for (const auto& c : cases) EXPECT_EQ(unescaped(c.text), c.expected) << c.text;
}

// UTF-8 is judged before entities: "&bogus; \xFF" reports byte 8, not the unknown name. After that
// the leftmost bad reference wins. Ranges count bytes. A null or unterminated reference starts at
// its "&", an unknown name just after it: in "30.5,60.25 &nbsp;" the "&" is byte 11 and the range
// is 12..16, with the ";" at 16.
TEST(XmlUnescape, ErrorTextsAndOffsets) {
  // A reference without digits counts as null. Eight decimal or seven hexadecimal characters fail
  // to convert even if one is not a digit, as in "&#1234567x;". The byte C3 is reported alone as
  // U+00C3, hence C3 83 in that message.
  const std::vector<UnescapeCase> cases = {
      {"37.6,\xC0" "1", "error: Malformed UTF-8 input: invalid utf-8 sequence of 1 bytes from index 5"},
      {"ab\xE2\x82" "c", "error: Malformed UTF-8 input: invalid utf-8 sequence of 2 bytes from index 2"},
      {"ab\xF0\x9F\x98" "c", "error: Malformed UTF-8 input: invalid utf-8 sequence of 3 bytes from index 2"},
      {"abc\xE2\x82", "error: Malformed UTF-8 input: incomplete utf-8 byte sequence from index 3"},
      {"&bogus; \xFF", "error: Malformed UTF-8 input: invalid utf-8 sequence of 1 bytes from index 8"},
      {"1,2 &amp", "error: Error while escaping character at range 4..8: Cannot find ';' after '&'"},
      {"a&b&lt;", "error: Error while escaping character at range 1..7: Cannot find ';' after '&'"},
      {"30.5,60.25 &nbsp;", "error: Error while escaping character at range 12..16: Unrecognized escape symbol: \"nbsp\""},
      {"&;", "error: Error while escaping character at range 1..1: Unrecognized escape symbol: \"\""},
      {"&LT;", "error: Error while escaping character at range 1..3: Unrecognized escape symbol: \"LT\""},
      {"x&a\"b\\c;", "error: Error while escaping character at range 2..7: Unrecognized escape symbol: \"a\\\"b\\\\c\""},
      {"&a\tb\x01;", "error: Error while escaping character at range 1..5: Unrecognized escape symbol: \"a\\tb\\u{1}\""},
      {"12 &#;", "error: Error while escaping character at range 3..5: Null character entity not allowed"},
      {"&#x;", "error: Error while escaping character at range 0..3: Null character entity not allowed"},
      {"ab&#0;", "error: Error while escaping character at range 2..5: Null character entity not allowed"},
      {"&#x0000;", "error: Error while escaping character at range 0..7: Null character entity not allowed"},
      {"&#12345678;", "error: Cannot convert decimal to utf8"},
      {"&#1234567x;", "error: Cannot convert decimal to utf8"},
      {"&#12a4;", "error: 'a' is not a valid decimal character"},
      {"&#X41;", "error: 'X' is not a valid decimal character"},
      {"&#-1;", "error: '-' is not a valid decimal character"},
      {"&#1\xC3\xA9;", "error: '\xC3\x83' is not a valid decimal character"},
      {"&#x1234567;", "error: Cannot convert hexadecimal to utf8"},
      {"&#xfffffffg;", "error: Cannot convert hexadecimal to utf8"},
      {"&#x12G;", "error: 'G' is not a valid hexadecimal character"},
      {"&#xD800;", "error: '55296' is not a valid codepoint"},
      {"&#57343;", "error: '57343' is not a valid codepoint"},
      {"&#x110000;", "error: '1114112' is not a valid codepoint"},
      {"&#9999999;", "error: '9999999' is not a valid codepoint"},
      {"&lt;&#0;&nbsp;", "error: Error while escaping character at range 4..7: Null character entity not allowed"},
      {"&nbsp;&#0;", "error: Error while escaping character at range 1..5: Unrecognized escape symbol: \"nbsp\""},
  };
  for (const auto& c : cases) EXPECT_EQ(unescaped(c.text), c.expected) << c.text;
}

TEST(XmlUnescape, CopiesOnlyWhenThereIsAReference) {
  const std::string text = "37.617778,55.755826";
  // A preset value makes any write to the scratch string visible, even clearing it.
  std::string scratch = "untouched";
  auto result = unescape_xml_text(text, scratch);
  ASSERT_TRUE(result);
  // Equal addresses prove that the result is the input itself; equal contents would also hold for
  // a copy.
  EXPECT_EQ(result->data(), text.data());
  EXPECT_EQ(scratch, "untouched");
}

}  // namespace
}  // namespace quorvela
