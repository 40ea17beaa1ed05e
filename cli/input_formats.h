// The input forms `convert` knows, one row each: its name (also its file extension), the
// conversion the window's button runs, and the status text the window shows on success.
// Adding a form is adding a row.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "convert/conversion_result.h"

namespace quorvela::cli {

struct InputFormat {
  std::string_view name;  // "kml"; the extension is "." and the name, in any letter case
  ConversionResult (*convert)(std::string_view path);
  std::string (*success_text)(const ConversionSummary& summary);
};

// The form of that name, or nullptr.
const InputFormat* format_named(std::string_view name);

// The form whose extension the path's file name has, compared case-insensitively, or nullptr.
// The extension is what follows the last "." of the file name.
const InputFormat* format_of_path(std::string_view path);

// The names joined by `separator`, for help and error texts: "kml|txt|xml".
std::string format_names(std::string_view separator, std::string_view before_each = "");

}  // namespace quorvela::cli
