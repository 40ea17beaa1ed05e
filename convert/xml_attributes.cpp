// White space is the reader's four characters: space, tab, CR, LF. A name is every byte up to
// white space or "=", so an "=" with nothing before it gives an empty (malformed) name.
#include "convert/xml_attributes.h"

namespace quorvela {
namespace {

constexpr bool is_xml_white_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool AttributeScan::seen_before(std::string_view name) {
  if (many_names_) return !many_names_->insert(name).second;
  for (std::size_t i = 0; i < name_count_; ++i) {
    if (names_[i] == name) return true;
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
  const std::size_t n = bytes_.size();
  const auto skip_white_space = [&] {
    while (pos_ < n && is_xml_white_space(bytes_[pos_])) ++pos_;
  };
  skip_white_space();
  if (pos_ == n) return std::optional<XmlAttribute>{};

  AttributeError error;
  error.offset = pos_;
  const std::size_t name_start = pos_;
  while (pos_ < n && !is_xml_white_space(bytes_[pos_]) && bytes_[pos_] != '=') ++pos_;
  const std::string_view name = bytes_.substr(name_start, pos_ - name_start);
  error.name = name;

  skip_white_space();
  if (pos_ == n || bytes_[pos_] != '=') {
    error.kind = AttributeErrorKind::missing_equals;
    return unexpected(error);
  }
  ++pos_;
  skip_white_space();
  if (pos_ == n || (bytes_[pos_] != '"' && bytes_[pos_] != '\'')) {
    error.kind = AttributeErrorKind::unquoted_value;
    return unexpected(error);  // what stands where the quote should be is scanned next
  }
  const char quote = bytes_[pos_++];
  const std::size_t value_end = bytes_.find(quote, pos_);
  if (value_end == std::string_view::npos) {
    error.kind = AttributeErrorKind::unclosed_value;
    pos_ = n;
    return unexpected(error);
  }
  const std::string_view value = bytes_.substr(pos_, value_end - pos_);
  pos_ = value_end + 1;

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
