// KML to "CE0001.INT": the first text after each start tag whose name ends in "coordinates" is
// unescaped and split into tuples "lon,lat[,alt...]" at white space; good tuples become
// records (scale_rounded), bad ones are counted. A malformed document fails the whole
// conversion and leaves "CE0001.INT" untouched.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/expected.h"
#include "convert/point_buffer.h"

namespace quorvela {

// What the reading stage collected from a whole document.
struct KmlPoints {
  PointBuffer points;
  std::uint64_t point_count = 0;  // records in `points`
  std::uint64_t error_count = 0;  // tuples rejected
};

// Reads a whole KML document. Fails with "XML ошибка: " and the reader's error, or with the
// unescape error of a coordinates text alone. input_size, when known, sizes the record buffer
// up front; the result does not depend on it.
Expected<KmlPoints, ConversionError> read_kml(ByteSource& source, std::uint64_t input_size = 0);

// Opens the file, reads it with read_kml and writes "CE0001.INT" only when all of it was read.
ConversionResult convert_kml(std::string_view path);

}  // namespace quorvela
