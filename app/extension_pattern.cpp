#include "app/extension_pattern.h"

namespace quorvela {
namespace {

constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool is_pattern_special(char c) { return c == '*' || c == '?' || c == '['; }

}  // namespace

std::string case_insensitive_extension_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    if (is_ascii_letter(c)) {
      pattern += '[';
      pattern += to_lower(c);
      pattern += to_upper(c);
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
