// How `convert` picks a row of the formats table (convert/formats.h): by the name given with
// --format, which is the form's extension, or by the input's own extension.
#pragma once

#include <string>
#include <string_view>

#include "convert/formats.h"

namespace quorvela::cli {

// The form whose extension is exactly `name`, or nullptr.
const InputFormat* format_named(std::string_view name);

// The form whose extension the path's file name has, compared case-insensitively, or nullptr.
// The extension is what follows the last "." of the file name.
const InputFormat* format_of_path(std::string_view path);

// The forms' command-line names joined by `separator`, for help and error texts: "kml|kmz|txt|xml".
std::string format_names(std::string_view separator, std::string_view before_each = "");

}  // namespace quorvela::cli
