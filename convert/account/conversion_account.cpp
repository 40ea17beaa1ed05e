/*
 * Cuts names and texts to max_text_bytes on their way into the account, and turns a part's stored
 * index back into text. A keep only stores; its counting is done separately by count_one, while
 * OtherDocuments::add does both.
 */
#include "convert/account/conversion_account.h"

#include "convert/text/utf8.h"

namespace quorvela {

std::string capped_text(std::string_view text) { return std::string(utf8_prefix(text, max_text_bytes)); }

std::string capped_name(std::string_view name) {
  static constexpr std::string_view ellipsis = "…";
  if (name.size() <= max_text_bytes) return std::string(name);
  // "…" takes three bytes in UTF-8, so at most 61 bytes of the name remain and the whole fits in
  // 64.
  return std::string(utf8_prefix(name, max_text_bytes - ellipsis.size())) + std::string(ellipsis);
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
  // no_name lies past the end of the kept names, so an unnamed part fails this bounds check and
  // gives an empty view.
  return part.name < names.size() ? std::string_view(names[part.name]) : std::string_view();
}

std::string_view ConversionAccount::element_of(const RecordPart& part) const {
  return part.element < elements.size() ? std::string_view(elements[part.element]) : std::string_view();
}

}  // namespace quorvela
