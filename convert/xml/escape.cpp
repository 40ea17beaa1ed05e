/*
 * Decodes text as UTF-8 first, then appends it byte by byte, escaping as it goes.
 */
#include "convert/xml/escape.h"

#include "convert/text/utf8_lossy.h"

namespace quorvela {

void append_xml_text(std::string& out, std::string_view text) {
  std::string scratch;
  for (const char c : decode_utf8_lossy(text, scratch)) {
    // Where char is signed, bytes of multibyte characters would otherwise compare below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (byte < 0x20 && c != '\t') {
      // CR and LF end up here too.
      out += "\xEF\xBF\xBD";
    } else {
      out += c;
    }
  }
}

}  // namespace quorvela
