// A shell pattern that matches a file extension in any letter case ("kml" -> "*.[kK][mM][lL]"),
// for dialogs that match patterns case-sensitively while Windows does not.
#pragma once

#include <string>
#include <string_view>

namespace quorvela {

[[nodiscard]] std::string case_insensitive_extension_pattern(std::string_view extension);

}  // namespace quorvela
