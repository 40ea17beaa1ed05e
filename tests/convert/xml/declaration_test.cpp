/*
 * Feeds declared_encoding the inside of an XML declaration, without its angle brackets and outer
 * question marks, and compares the value it finds with the one expected. One table holds both the
 * rows with a usable encoding and the rows that must give empty text.
 */
#include <gtest/gtest.h>

#include "convert/xml/declaration.h"

namespace quorvela {
namespace {

TEST(XmlDeclaration, EncodingIsTheValueOfItsPseudoAttribute) {
  const struct {
    std::string_view declaration;
    std::string_view expected;
  } cases[] = {
      {"xml version=\"1.0\" encoding=\"windows-1251\"", "windows-1251"},
      {"xml version='1.0' encoding='KOI8-R' standalone='yes'", "KOI8-R"},
      {"xml version=\"1.0\"\n\tencoding = \"cp1251\" ", "cp1251"},
      {"xml encoding=\"UTF-8\"", "UTF-8"},
      {"xml version=\"1.0\"", ""},
      {"xml", ""},
      {"xml ", ""},
      {"", ""},
      {"xml version=\"1.0\" encoding=\"\"", ""},
      {"xml version=\"1.0\" Encoding=\"cp1251\"", ""},         // names are case-sensitive
      {"xml version=1.0 encoding=\"cp1251\"", "cp1251"},       // a malformed one before it is passed over
      {"xml version=\"1.0\" encoding=\"cp1251", ""},           // never closed
      {"xml xencoding=\"cp1251\" encoding=\"koi8-r\"", "koi8-r"},
  };
  // The input is printed on failure, because every row fails at this same line.
  for (const auto& c : cases) EXPECT_EQ(declared_encoding(c.declaration), c.expected) << c.declaration;
}

}  // namespace
}  // namespace quorvela
