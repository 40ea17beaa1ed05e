// Windows: the system font is looked up by file name in the Fonts folder; exposed for tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvela {

// The files tried, in order: Segoe UI, Arial, Tahoma; each has the Cyrillic letters.
inline constexpr std::wstring_view windows_font_files[] = {L"segoeui.ttf", L"arial.ttf", L"tahoma.ttf"};

// The UTF-8 path of the first of those files in the folder, or nothing.
[[nodiscard]] std::optional<std::string> find_font_in_folder(std::wstring_view folder);

}  // namespace quorvela
