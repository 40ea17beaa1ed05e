// "CE0001.INT", the output file: where it goes, and the one write of a conversion's records
// into it, made once the reader has read its entire input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/expected.h"
#include "convert/records/point_buffer.h"
#include "convert/records/record_file_error.h"

namespace quorvela {

inline constexpr std::string_view output_file_name = "CE0001.INT";

// The output directory that stands for the process's working directory (where the window
// program writes).
inline constexpr std::string_view working_directory = "";

// The path of "CE0001.INT" in `directory` (working_directory: just the name).
std::string output_file_path(std::string_view directory);

// Creates or truncates "CE0001.INT" in `directory` (UTF-8), writes the whole buffer (releasing
// it) and returns the file's size as the file system reports it. After a failed write the file
// is emptied and removed, so no partial run of records can pass for an output.
Expected<std::uint64_t, RecordFileError> write_output_file(PointBuffer buffer, std::string_view directory);

}  // namespace quorvela
