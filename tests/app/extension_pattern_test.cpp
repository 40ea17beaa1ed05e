/*
 * Checks that each letter of an extension becomes a bracket pair of both cases, while a digit
 * stays bare and glob characters are bracketed to match only themselves.
 */
#include "app/extension_pattern.h"

#include <gtest/gtest.h>

namespace quorvela {
namespace {

TEST(ExtensionPattern, EveryLetterMatchesBothCases) {
  const struct {
    std::string_view extension;
    std::string_view pattern;
  } cases[] = {
      {"kml", "*.[kK][mM][lL]"},
      {"txt", "*.[tT][xX][tT]"},
      {"xml", "*.[xX][mM][lL]"},
      {"mp3", "*.[mM][pP]3"},
      {"a*?[", "*.[aA][*][?][[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(case_insensitive_extension_pattern(c.extension), c.pattern) << c.extension;
}

}  // namespace
}  // namespace quorvela
