#include "convert/xml/declaration.h"

#include <algorithm>

#include "convert/xml/attributes.h"

namespace quorvela {

std::string_view declared_encoding(std::string_view declaration) {
  AttributeScan scan(declaration.substr(std::min<std::size_t>(declaration.size(), 3)));  // after "xml"
  for (;;) {
    auto item = scan.next();
    if (!item) continue;  // a malformed pseudo-attribute: the scan goes on after it
    if (!*item) return {};
    if (is_name((*item)->name, "encoding")) return (*item)->value;
  }
}

}  // namespace quorvela
