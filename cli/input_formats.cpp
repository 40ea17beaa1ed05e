/*
 * Looks up rows of the input_formats table by extension and lists those extensions, both in table
 * order.
 */
#include "cli/input_formats.h"

namespace quorvela::cli {

const InputFormat* format_named(std::string_view name) {
  for (const InputFormat* format : input_formats)
    if (format->extension == name) return format;
  return nullptr;
}

std::string format_names(std::string_view separator, std::string_view before_each) {
  std::string names;
  for (const InputFormat* format : input_formats) {
    // Nothing has been added at the first row, so no separator leads.
    if (!names.empty()) names += separator;
    names += before_each;
    names += format->extension;
  }
  return names;
}

}  // namespace quorvela::cli
