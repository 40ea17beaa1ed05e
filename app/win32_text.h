// UTF-16 and UTF-8 for the window program's Windows files: the shell hands out UTF-16, while
// the conversions take UTF-8 paths (the file seam turns them back into UTF-16).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvela {

// Nothing for text that is not valid UTF-16 (a lone surrogate), so no path is guessed at.
[[nodiscard]] std::optional<std::string> utf8_from_wide(std::wstring_view text);

// Nothing for text that is not valid UTF-8.
[[nodiscard]] std::optional<std::wstring> wide_from_utf8(std::string_view text);

}  // namespace quorvela
