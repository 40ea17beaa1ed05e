// White space as the XML pull reader and the attribute scan see it: space, tab, CR and LF only
// (not the Unicode set that trim_white_space removes from coordinates).
#pragma once

namespace quorvela {

constexpr bool is_xml_white_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace quorvela
