#include "convert/text/utf8_lossy.h"

#include "convert/text/utf8.h"

namespace quorvela {

std::string_view decode_utf8_lossy(std::string_view text, std::string& scratch) {
  auto fault = find_utf8_fault(text);
  if (!fault) return text;
  scratch.clear();
  for (;;) {
    scratch.append(text.substr(0, fault->offset));
    scratch += "\xEF\xBF\xBD";
    if (fault->length == 0) break;  // cut off at the end: the rest is one replacement
    text.remove_prefix(fault->offset + fault->length);
    fault = find_utf8_fault(text);
    if (!fault) {
      scratch.append(text);
      break;
    }
  }
  return scratch;
}

}  // namespace quorvela
