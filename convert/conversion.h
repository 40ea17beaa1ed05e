// The one pipeline every input form runs through: open the input, take its size as a hint,
// read it whole with the form's reader, close it, and only then write "CE0001.INT" into the
// output directory. Running out of memory anywhere on the way is a failure like any other.
#pragma once

#include <string_view>

#include "convert/conversion_result.h"

namespace quorvela {

struct InputFormat;

// Reads the file at input_path with the form's reader and writes the records into
// output_directory (working_directory for the process's own), or returns the first failure;
// nothing is written after a failed read. The summary carries the reader's counts and the size.
[[nodiscard]] ConversionResult convert(const InputFormat& format, std::string_view input_path,
                                       std::string_view output_directory);

// Reads the file as convert does and writes nothing: the summary is what convert would write,
// its file_size the size "CE0001.INT" would have.
[[nodiscard]] ConversionResult inspect(const InputFormat& format, std::string_view input_path);

}  // namespace quorvela
