#include "convert/xml/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvela {
namespace {

TEST(XmlText, MarkupIsEscapedAndWhatXmlCannotHoldBecomesTheReplacementCharacter) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"59.938600, 30.314100", "59.938600, 30.314100"},
      {"Нет точек", "Нет точек"},
      {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
      {"&amp;", "&amp;amp;"},  // escaped again, not taken as a reference
      {"'\"", "'\""},          // element text: quotes stay
      {"a\tb", "a\tb"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
      {"\x01\n\r\x1F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x7F", "\x7F"},
      {"5\xFF<", "5\xEF\xBF\xBD&lt;"},
      {"\xD0", "\xEF\xBF\xBD"},  // cut off at the end
  };
  for (const auto& c : cases) {
    std::string out = "kept:";
    append_xml_text(out, c.text);
    EXPECT_EQ(out, "kept:" + c.expected) << c.text;
  }
}

}  // namespace
}  // namespace quorvela
