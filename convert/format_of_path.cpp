/*
 * Cuts the extension out of the path as a view into it, then returns the first row of
 * input_formats that matches.
 */
#include "convert/format_of_path.h"

#include "convert/text/ascii.h"

namespace quorvela {
namespace {

std::string_view extension_of(std::string_view path) {
  const std::size_t name_start = path.find_last_of("/\\") + 1;  // npos + 1 is 0
  const std::size_t dot = path.rfind('.');
  // In "a.b/c" the dot is at 1 and the name starts at 4, so the dot is a folder's.
  if (dot == std::string_view::npos || dot < name_start) return {};
  return path.substr(dot + 1);
}

}  // namespace

const InputFormat* format_of_path(std::string_view path) {
  const std::string_view extension = extension_of(path);
  // "zones." ends here too, its dot being last.
  if (extension.empty()) return nullptr;
  for (const InputFormat* format : input_formats) {
    if (equals_ignoring_ascii_case(extension, format->extension)) return format;
    if (!format->other_extension.empty() && equals_ignoring_ascii_case(extension, format->other_extension)) return format;
  }
  return nullptr;
}

}  // namespace quorvela
