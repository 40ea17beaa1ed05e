/*
 * Builds the pattern in one pass: an ASCII letter becomes a class of its two cases, and a wildcard
 * character is bracketed so that it loses its meaning. For example, "x?1" gives "*.[xX][?]1".
 */
#include "app/extension_pattern.h"

#include "convert/text/ascii.h"

namespace quorvela {
namespace {

constexpr bool is_pattern_special(char c) { return c == '*' || c == '?' || c == '['; }

}  // namespace

std::string case_insensitive_extension_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    if (is_ascii_letter(c)) {
      pattern += '[';
      pattern += to_lower_ascii(c);
      pattern += to_upper_ascii(c);
      pattern += ']';
    } else if (is_pattern_special(c)) {
      pattern += '[';  // a one-character class takes it literally
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace quorvela
