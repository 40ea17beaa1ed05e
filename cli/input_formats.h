// How `convert` picks a row of the formats table (convert/formats.h) by the name given with
// --format, which is the form's extension; without it, by the input's own extension
// (convert/format_of_path.h).
#pragma once

#include <string>
#include <string_view>

#include "convert/formats.h"

namespace quorvela::cli {

// The form whose extension is exactly `name`, or nullptr.
const InputFormat* format_named(std::string_view name);

// The forms' command-line names joined by `separator`, for help and error texts: "kml|kmz|txt|xml".
std::string format_names(std::string_view separator, std::string_view before_each = "");

}  // namespace quorvela::cli
