// "CE0001.INT": a bare run of 8-byte point records, written whole once a reader has read its
// entire input. The records, the scaling rules and the results every reader shares live here.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/conversion_result.h"
#include "convert/point_buffer.h"
#include "convert/scale.h"

namespace quorvela {

inline constexpr std::string_view output_file_name = "CE0001.INT";

// Creates or truncates "CE0001.INT" in the current working directory, writes the whole buffer
// (releasing it) and returns the file's size as the file system reports it. After a failed
// write the file is emptied and removed, so no partial run of records can pass for an output.
Expected<std::uint64_t, ConversionError> write_int_file(PointBuffer buffer);

}  // namespace quorvela
