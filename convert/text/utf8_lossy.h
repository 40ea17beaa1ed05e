// UTF-8 decoding that replaces every invalid sequence by U+FFFD, copying only when needed.
#pragma once

#include <string>
#include <string_view>

namespace quorvela {

// `text` itself when it is well-formed UTF-8; otherwise a view of `scratch`, which then holds
// the text with each maximal invalid sequence (and a sequence cut off at the end) replaced by
// U+FFFD.
std::string_view decode_utf8_lossy(std::string_view text, std::string& scratch);

}  // namespace quorvela
