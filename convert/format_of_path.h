// Which input form a file is, by the extension of its name: what follows the last "." of the
// file name, compared with the formats table's extensions in any letter case, as Windows does.
// The command line and a drop on the window both choose the form this way.
#pragma once

#include <string_view>

#include "convert/formats.h"

namespace quorvela {

// The form whose extension the path's file name has, or nullptr. Both "/" and "\" end a folder
// name, so "C:\zones.kml\a" has no extension.
[[nodiscard]] const InputFormat* format_of_path(std::string_view path);

}  // namespace quorvela
