// The attribute scan of a start tag or an empty element, by XML rules: a name, optional white
// space, "=", optional white space and a value in single or double quotes. A repeated name is
// an error; after any error the scan goes on with the attributes that follow. And the first
// values of given names, taken at the quotes the pull reader noted where they settle them.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "convert/expected.h"
#include "convert/text/byte_classes.h"
#include "convert/text/white_space.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {

struct XmlAttribute {
  std::string_view name;   // raw bytes
  std::string_view value;  // raw bytes between the quotes, nothing replaced
};

enum class AttributeErrorKind {
  empty_name,      // "=" with no name before it
  missing_equals,  // a name not followed by "="; the scan resumes at what follows the name
  unquoted_value,  // "=" not followed by a quote; the scan resumes where the quote should be
  unclosed_value,  // a quote that is never closed; the scan ends
  repeated_name,   // a name already seen in this scan; its value is passed over
};

struct AttributeError {
  AttributeErrorKind kind = AttributeErrorKind::empty_name;
  std::size_t offset = 0;  // where the malformed attribute starts in the scanned bytes
  std::string_view name;
};

// One pass over the attribute bytes of one tag (XmlEvent::content). Every scan starts at the
// first attribute and keeps its own record of the names it has seen.
class AttributeScan {
 public:
  explicit AttributeScan(std::string_view attributes) : bytes_(attributes) {}

  // The next attribute, or nothing once the attributes are exhausted, or the error of a
  // malformed or repeated one.
  Expected<std::optional<XmlAttribute>, AttributeError> next();

 private:
  bool seen_before(std::string_view name);  // records the name as seen

  std::string_view bytes_;
  std::size_t pos_ = 0;
  // Names seen so far: a few inline, a hash set only for tags with many attributes, so the
  // repeat check stays linear without allocating for ordinary tags.
  static constexpr std::size_t inline_names = 8;
  std::array<std::string_view, inline_names> names_{};
  std::size_t name_count_ = 0;
  std::unique_ptr<std::unordered_set<std::string_view>> many_names_;
};

// A name equal to a literal: the length first, then a compare of a known size, which the
// compiler does inline (string_view's == calls memcmp with the length it is given).
template <std::size_t N>
bool is_name(std::string_view name, const char (&literal)[N]) {
  return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The steps of first_attribute_values, below.
namespace attribute_detail {

inline bool found(std::string_view value) { return value.data() != nullptr; }

// The bytes a gap between two values is read by: white space, "=", and the quotes (which a gap
// never holds: every quote outside a value opens one).
enum : unsigned char { gap_space = 1, gap_equals = 2, gap_quote = 4 };

constexpr unsigned char gap_class(unsigned char c) {
  if (is_xml_white_space(c)) return gap_space;
  if (c == '=') return gap_equals;
  return c == '"' || c == '\'' ? gap_quote : 0;
}

inline constexpr ByteClasses gap_classes(gap_class);

// A name given as a constant, compared without a memcmp call.
[[gnu::always_inline]] inline bool same_name(std::string_view name, std::string_view constant) {
  return name.size() == constant.size() && std::memcmp(name.data(), constant.data(), constant.size()) == 0;
}

// Whether the gap [from, end) ends with name as a whole name: nothing but white space, "=" or
// the gap's start before it.
[[gnu::always_inline]] inline bool gap_name_is(const char* data, std::size_t from, std::size_t end, std::string_view name) {
  const std::size_t n = name.size();
  return n != 0 && end - from >= n && std::memcmp(data + end - n, name.data(), n) == 0 &&
         (end - n == from || gap_classes.of(data[end - n - 1]) != 0);
}

// The values from the noted quotes, only the few bytes before each value read; false when the
// quotes do not settle them. Inlined where the names are constants, and unrolled over them, so
// that the compares with them are a few instructions and the values stay in registers.
template <std::size_t N, std::size_t... I>
[[gnu::always_inline]] inline bool values_at_quotes(const XmlEvent& tag, const std::array<std::string_view, N>& names,
                                                    std::array<std::string_view, N>& values,
                                                    std::index_sequence<I...>) {
  const char* const data = tag.content.data();
  const std::span<const std::size_t> quotes = tag.quotes;
  std::size_t from = 0;
  for (std::size_t k = 0; k + 1 < quotes.size(); k += 2) {
    const std::size_t open = quotes[k];
    std::size_t i = open;
    while (i != from && gap_classes.of(data[i - 1]) == gap_space) --i;
    if (i == from || data[i - 1] != '=') return false;
    --i;
    while (i != from && gap_classes.of(data[i - 1]) == gap_space) --i;
    const std::string_view value(data + open + 1, quotes[k + 1] - open - 1);
    // The first name still missing that ends the gap takes the value.
    (void)((!found(values[I]) && gap_name_is(data, from, i, names[I]) && (values[I] = value, true)) || ...);
    if ((found(values[I]) && ...)) return true;  // whatever follows cannot change the first items
    from = quotes[k + 1] + 1;
  }
  return tag.all_quotes;
}

// The values by the attribute scan, the values given empty. The scan's own calls are out of
// line; this loop is inlined with the rest, so that the values stay in registers.
template <std::size_t N, std::size_t... I>
[[gnu::always_inline]] inline void scan_values(std::string_view attributes, const std::array<std::string_view, N>& names,
                                               std::array<std::string_view, N>& values, std::index_sequence<I...>) {
  AttributeScan scan(attributes);
  while (!(found(values[I]) && ...)) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) break;
    const XmlAttribute& attribute = **item;
    // A found value counts as found even when it is empty.
    const std::string_view value = found(attribute.value) ? attribute.value : std::string_view("");
    (void)((!found(values[I]) && same_name(attribute.name, names[I]) && (values[I] = value, true)) || ...);
  }
}

}  // namespace attribute_detail

// The value of the first attribute of each of `names` in a start tag or an empty element,
// malformed and repeated attributes passed over: for each name, what a scan from the first
// attribute would give. A name not found is a view with no data (a found value, even an empty
// one, has data). Names are non-empty and hold no white space, "=" or quote.
//
// Why this agrees with a scan for each name. One scan serves all names: every scan yields the
// same items in order, and a repeated name is an error after that name's first item. The
// quotes the reader noted serve when it kept them all: the scan takes a quoted value exactly
// when "=" and white space alone stand before its quote, and names it by the bytes before that
// "=" back to white space, another "=" or the end of the value before (each scan step starts a
// name just after white space or "="). A gap without that "=" leaves the tag to the scan. Past
// the last value the tag holds no quote, so no attribute: a name not found is missing.
// tests/convert/xml/first_attribute_values_test.cpp checks this against the scan.
// before_scan() is called when the tag is left to the scan: a caller may look at such a tag
// there, off its usual path.
template <std::size_t N, class BeforeScan>
[[gnu::always_inline]] inline std::array<std::string_view, N> first_attribute_values(
    const XmlEvent& tag, const std::array<std::string_view, N>& names, BeforeScan before_scan) {
  std::array<std::string_view, N> values{};
  if (!attribute_detail::values_at_quotes(tag, names, values, std::make_index_sequence<N>{})) {
    before_scan();
    values = {};
    attribute_detail::scan_values(tag.content, names, values, std::make_index_sequence<N>{});  // an unusual tag
  }
  return values;
}

template <std::size_t N>
[[gnu::always_inline]] inline std::array<std::string_view, N> first_attribute_values(
    const XmlEvent& tag, const std::array<std::string_view, N>& names) {
  return first_attribute_values(tag, names, [] {});
}

}  // namespace quorvela
