// The forms of the formats table (convert/formats.h) by their command-line names, which are
// their extensions: `convert` picks a row by the name given with --format (without it, by the
// input's own extension: convert/format_of_path.h), and the help and error texts list them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "convert/expected.h"
#include "convert/formats.h"

namespace quorvela::cli {

// The form whose extension is exactly `name`, or nullptr.
const InputFormat* format_named(std::string_view name);

// The form that reads `input` for `convert` and `inspect`: the one named by --format when it was
// given (`format`), else the one of the input's extension; or, when there is none, the usage
// error's message, which names the forms to choose from.
Expected<const InputFormat*, std::string> choose_format(std::string_view input,
                                                        const std::optional<std::string>& format);

// The forms' command-line names joined by `separator`, for help and error texts: "kml|kmz|txt|xml|gpx".
std::string format_names(std::string_view separator, std::string_view before_each = "");

// The forms' own names as the help text lists them: "KML, KMZ, TXT, XML or GPX".
std::string format_list();

}  // namespace quorvela::cli
