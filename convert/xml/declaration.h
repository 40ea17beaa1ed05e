// The encoding an XML declaration names: the value of its "encoding" pseudo-attribute, read as
// the attributes of a tag are.
#pragma once

#include <string_view>

namespace quorvela {

// `declaration`: the bytes inside "<?" and "?>" (XmlEvent::content of a declaration, "xml"
// first). The raw value, or "" when the declaration names none.
std::string_view declared_encoding(std::string_view declaration);

}  // namespace quorvela
