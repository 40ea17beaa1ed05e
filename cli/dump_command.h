// `quorvela-cli dump`: prints the records of a file of 8-byte records (by default
// "CE0001.INT" in the working directory) on standard output as text, CSV, GeoJSON or KML, or
// prints the window's picture of them as SVG. A file that is not a whole number of records, or
// cannot be read, is an error and exits with exit_failure.
#pragma once

#include <string_view>

#include "cli/record_printer.h"

namespace quorvela::cli {

[[nodiscard]] int run_dump(std::string_view path, RecordForm form);

// The picture needs the whole file before it can place a point, so it is not printed record
// by record: it is drawn as the window's preview is (picture/svg_picture.h).
[[nodiscard]] int run_dump_svg(std::string_view path);

}  // namespace quorvela::cli
