#include "cli/input_formats.h"

#include <array>

#include "convert/ascii.h"
#include "convert/kml_reader.h"
#include "convert/status_text.h"
#include "convert/txt_reader.h"
#include "convert/xml_zones_reader.h"

namespace quorvela::cli {
namespace {

constexpr std::array formats{
    InputFormat{"kml", convert_kml, kml_success_text},
    InputFormat{"txt", convert_txt, txt_success_text},
    InputFormat{"xml", convert_xml, xml_success_text},
};

std::string_view extension_of(std::string_view path) {
  const std::size_t name_start = path.find_last_of("/\\") + 1;  // npos + 1 is 0
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < name_start) return {};
  return path.substr(dot + 1);
}

}  // namespace

const InputFormat* format_named(std::string_view name) {
  for (const InputFormat& format : formats)
    if (format.name == name) return &format;
  return nullptr;
}

const InputFormat* format_of_path(std::string_view path) {
  const std::string_view extension = extension_of(path);
  for (const InputFormat& format : formats)
    if (equals_ignoring_ascii_case(extension, format.name)) return &format;
  return nullptr;
}

std::string format_names(std::string_view separator, std::string_view before_each) {
  std::string names;
  for (const InputFormat& format : formats) {
    if (!names.empty()) names += separator;
    names += before_each;
    names += format.name;
  }
  return names;
}

}  // namespace quorvela::cli
