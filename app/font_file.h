// A font file read whole into memory for the font atlas. Reading it through the file seam takes
// the UTF-8 path on every platform; a narrow path handed to ImGui would mean the ANSI code page
// on Windows, which cannot name every folder.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace quorvela {

// The file's bytes, or nothing when it cannot be read, is empty or is larger than ImGui takes.
[[nodiscard]] std::optional<std::vector<unsigned char>> read_font_file(std::string_view path);

}  // namespace quorvela
