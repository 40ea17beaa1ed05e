// XML zones to "CE0001.INT": every self-closing element named exactly "Zone", at any depth,
// whose first "lat" and first "lon" attributes parse becomes one record (scale_truncated).
// A malformed document ends the reading quietly and what was read before it is written; a
// failure of the operating system while reading fails the conversion and writes nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/expected.h"
#include "convert/point_buffer.h"

namespace quorvela {

struct XmlZones {
  PointBuffer points;
  std::uint64_t point_count = 0;  // records in `points`
};

// Reads zones up to the end of the document or its first malformation. Fails only when the
// source fails, with the operating system's error. input_size, when known, sizes the record
// buffer up front; the result does not depend on it.
Expected<XmlZones, ConversionError> read_xml_zones(ByteSource& source, std::uint64_t input_size = 0);

// Opens the file, reads it with read_xml_zones and writes "CE0001.INT" when that succeeds.
ConversionResult convert_xml(std::string_view path);

}  // namespace quorvela
