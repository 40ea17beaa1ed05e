/*
 * Looks up rows of the formats table by extension and joins their names for help and error texts.
 * All of it walks input_formats in table order, so a new row shows up in the lookups and the lists
 * without a change here.
 */
#include "cli/format_names.h"

#include "convert/format_of_path.h"

namespace quorvela::cli {
namespace {

// One part of every row, in the table's order, each after `before_each`; the last two joined by
// `last_separator`, the others by `separator`.
std::string joined(std::string_view InputFormat::*part, std::string_view separator, std::string_view last_separator,
                   std::string_view before_each) {
  std::string list;
  for (std::size_t i = 0; i < input_formats.size(); ++i) {
    // For KML, KMZ and GPX with ", " and " or ", the second gets ", " and the third, being last, "
    // or ": "KML, KMZ or GPX". A single row gets no separator.
    if (i > 0) list += i + 1 == input_formats.size() ? last_separator : separator;
    list += before_each;
    list += input_formats[i]->*part;
  }
  return list;
}

}  // namespace

const InputFormat* format_named(std::string_view name) {
  for (const InputFormat* format : input_formats)
    if (format->extension == name) return format;
  return nullptr;
}

std::string format_names(std::string_view separator, std::string_view before_each) {
  return joined(&InputFormat::extension, separator, separator, before_each);
}

std::string format_list() { return joined(&InputFormat::name, ", ", " or ", ""); }

Expected<const InputFormat*, std::string> choose_format(std::string_view input,
                                                        const std::optional<std::string>& format) {
  // A given --format decides alone: an unknown name is an error and does not fall back to the
  // input's extension.
  if (format) {
    if (const InputFormat* named = format_named(*format)) return named;
    return unexpected("unknown format '" + *format + "'; use one of " + format_names(", "));
  }
  if (const InputFormat* of_path = format_of_path(input)) return of_path;
  return unexpected("cannot tell the format of '" + std::string(input) + "' from its extension (" +
                    format_names(", ", ".") + "); give --format " + format_names("|"));
}

}  // namespace quorvela::cli
