// Reading "CE0001.INT" back: the 8-byte records of a file, in file order. The window's picture
// and `quorvela-cli dump` read what a conversion wrote through this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/conversion_error.h"
#include "convert/expected.h"
#include "convert/records/point_buffer.h"

namespace quorvela {

// The record stored little-endian at `bytes` (8 bytes: latitude, then longitude).
PointRecord decode_record(const std::byte* bytes);

// Every record of the file at a UTF-8 path, or the system's error, or torn_size when the file
// is not a whole number of records (checked before reading and again at its end, for a file
// that changed meanwhile).
[[nodiscard]] Expected<std::vector<PointRecord>, ConversionError> read_int_records(std::string_view path);

}  // namespace quorvela
