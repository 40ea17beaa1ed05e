// The attribute scan of a start tag or an empty element, by XML rules: a name, optional white
// space, "=", optional white space and a value in single or double quotes. A repeated name is
// an error; after any error the scan goes on with the attributes that follow.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "convert/expected.h"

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

}  // namespace quorvela
