// White space is the reader's four characters: space, tab, CR, LF. A name is every byte up to
// white space or "=", so an "=" with nothing before it gives an empty (malformed) name.
#include "convert/xml/attributes.h"

#include "convert/text/white_space.h"

namespace quorvela {
namespace {

// Names are short: a size and first-byte check settles nearly every comparison without a call.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

}  // namespace

bool AttributeScan::seen_before(std::string_view name) {
  if (many_names_) return !many_names_->insert(name).second;
  for (std::size_t i = 0; i < name_count_; ++i) {
    if (same_name(names_[i], name)) return true;
  }
  if (name_count_ < inline_names) {
    names_[name_count_++] = name;
    return false;
  }
  many_names_ = std::make_unique<std::unordered_set<std::string_view>>(names_.begin(), names_.end());
  many_names_->insert(name);
  return false;
}

Expected<std::optional<XmlAttribute>, AttributeError> AttributeScan::next() {
  const char* const data = bytes_.data();
  const std::size_t n = bytes_.size();
  std::size_t i = pos_;
  const auto skip_white_space = [&] {
    while (i < n && is_xml_white_space(data[i])) ++i;
  };
  skip_white_space();
  if (i == n) {
    pos_ = i;
    return std::optional<XmlAttribute>{};
  }

  AttributeError error;
  error.offset = i;
  const std::size_t name_start = i;
  while (i < n && !is_xml_white_space(data[i]) && data[i] != '=') ++i;
  const std::string_view name(data + name_start, i - name_start);
  error.name = name;

  skip_white_space();
  if (i == n || data[i] != '=') {
    pos_ = i;
    error.kind = AttributeErrorKind::missing_equals;
    return unexpected(error);
  }
  ++i;
  skip_white_space();
  if (i == n || (data[i] != '"' && data[i] != '\'')) {
    pos_ = i;
    error.kind = AttributeErrorKind::unquoted_value;
    return unexpected(error);  // what stands where the quote should be is scanned next
  }
  const char quote = data[i++];
  const std::size_t value_start = i;
  while (i < n && data[i] != quote) ++i;  // values are short: a plain loop beats a memchr call
  if (i == n) {
    pos_ = n;
    error.kind = AttributeErrorKind::unclosed_value;
    return unexpected(error);
  }
  const std::string_view value(data + value_start, i - value_start);
  pos_ = i + 1;

  if (name.empty()) {
    error.kind = AttributeErrorKind::empty_name;
    return unexpected(error);
  }
  if (seen_before(name)) {
    error.kind = AttributeErrorKind::repeated_name;
    return unexpected(error);
  }
  return std::optional<XmlAttribute>{XmlAttribute{name, value}};
}

}  // namespace quorvela
