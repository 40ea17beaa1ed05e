// Text written into an XML element, as the SVG picture's corner texts and a KML dump's
// placemark name are: the markup characters escaped, and what XML cannot hold at all (bytes
// that are not UTF-8, control characters other than a tab) replaced by U+FFFD, so the document
// stays well-formed whatever the text, a file name included.
#pragma once

#include <string>
#include <string_view>

namespace quorvela {

void append_xml_text(std::string& out, std::string_view text);

}  // namespace quorvela
