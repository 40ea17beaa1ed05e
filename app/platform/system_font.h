// Finds a font file installed on the system that has Cyrillic letters, since the program brings
// no font of its own.
#pragma once

#include <optional>
#include <string>

namespace quorvela {

// The path of a TrueType or OpenType sans-serif font covering Russian, or nothing.
[[nodiscard]] std::optional<std::string> find_cyrillic_font();

}  // namespace quorvela
