// UTF-16 and UTF-8 on Windows, for everything that talks to the system there: the file seam,
// the window program's dialog, font lookup and error output, and the CLI's arguments. Both
// directions are strict: a replacement character in a path would name another file. Built on
// Windows only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvela::platform {

// Nothing for text that is not valid UTF-16 (a lone surrogate), so no path is guessed at.
[[nodiscard]] std::optional<std::string> utf8_from_wide(std::wstring_view text);

// Nothing for text that is not valid UTF-8.
[[nodiscard]] std::optional<std::wstring> wide_from_utf8(std::string_view text);

}  // namespace quorvela::platform
