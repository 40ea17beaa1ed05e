#include "cli/input_formats.h"

#include "convert/ascii.h"

namespace quorvela::cli {
namespace {

std::string_view extension_of(std::string_view path) {
  const std::size_t name_start = path.find_last_of("/\\") + 1;  // npos + 1 is 0
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < name_start) return {};
  return path.substr(dot + 1);
}

}  // namespace

const InputFormat* format_named(std::string_view name) {
  for (const InputFormat* format : input_formats)
    if (format->extension == name) return format;
  return nullptr;
}

const InputFormat* format_of_path(std::string_view path) {
  const std::string_view extension = extension_of(path);
  for (const InputFormat* format : input_formats)
    if (equals_ignoring_ascii_case(extension, format->extension)) return format;
  return nullptr;
}

std::string format_names(std::string_view separator, std::string_view before_each) {
  std::string names;
  for (const InputFormat* format : input_formats) {
    if (!names.empty()) names += separator;
    names += before_each;
    names += format->extension;
  }
  return names;
}

}  // namespace quorvela::cli
