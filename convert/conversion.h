// The one pipeline every input form runs through: open the input, take its size as a hint,
// read it whole with the form's reader, close it, and only then write "CE0001.INT" into the
// output directory. Running out of memory anywhere on the way is a failure like any other.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/expected.h"
#include "convert/random_access_source.h"
#include "convert/records/point_buffer.h"

namespace quorvela {

// What a reader collected from its whole input.
struct CollectedPoints {
  PointBuffer points;
  std::uint64_t error_count = 0;  // tuples rejected (KML only)

  std::uint64_t point_count() const { return points.record_count(); }
};

using ReadResult = Expected<CollectedPoints, ConversionError>;

// A form's reader over a source. input_size, when known (0 otherwise), only sizes the first
// allocation of the records; the result does not depend on it.
using InputReader = ReadResult (*)(ByteSource& source, std::uint64_t input_size);

// A reader of an input that is read out of order (an archive), over the whole file.
using RandomAccessReader = ReadResult (*)(RandomAccessSource& source);

// The counts a form reports in its summary; the others stay 0, as its status text uses none.
struct ReportedCounts {
  bool points = false;
  bool errors = false;
};

// Reads the file at input_path with `read` and writes the records into output_directory
// (working_directory for the process's own), or returns the first failure; nothing is written
// after a failed read.
[[nodiscard]] ConversionResult convert_file(std::string_view input_path, std::string_view output_directory,
                                            InputReader read, ReportedCounts counts);

// The same pipeline for a form whose reader needs random access to the file.
[[nodiscard]] ConversionResult convert_file(std::string_view input_path, std::string_view output_directory,
                                            RandomAccessReader read, ReportedCounts counts);

}  // namespace quorvela
