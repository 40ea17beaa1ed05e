#include "convert/account/conversion_account.h"

#include "convert/text/utf8.h"

namespace quorvela {

std::string capped_text(std::string_view text) {
  if (text.size() <= max_text_bytes) return std::string(text);
  std::size_t size = max_text_bytes;
  while (size != 0 && is_utf8_continuation(text[size])) --size;  // text[size] starts the cut-off part
  return std::string(text.substr(0, size));
}

std::string capped_name(std::string_view name) {
  static constexpr std::string_view ellipsis = "…";
  if (name.size() <= max_text_bytes) return std::string(name);
  std::size_t size = max_text_bytes - ellipsis.size();
  while (size != 0 && is_utf8_continuation(name[size])) --size;
  return std::string(name.substr(0, size)) + std::string(ellipsis);
}

void FirstNoted::keep(std::uint64_t line_of_first, std::string_view text_of_first) {
  line = line_of_first;
  text = capped_text(text_of_first);
}

void PassedItems::keep(std::uint64_t line, std::string_view text) { first.push_back({line, capped_text(text)}); }

void OtherDocuments::add(std::string_view name) {
  ++count;
  if (first.size() < max_kept_names) first.push_back(capped_name(name));
}

std::string_view ConversionAccount::name_of(const RecordPart& part) const {
  return part.name < names.size() ? std::string_view(names[part.name]) : std::string_view();
}

std::string_view ConversionAccount::element_of(const RecordPart& part) const {
  return part.element < elements.size() ? std::string_view(elements[part.element]) : std::string_view();
}

}  // namespace quorvela
