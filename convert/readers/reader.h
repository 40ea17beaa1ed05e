// What a form's reader gives, and the two shapes of reader the formats table holds.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/account/conversion_account.h"
#include "convert/conversion_error.h"
#include "convert/expected.h"
#include "convert/random_access_source.h"
#include "convert/records/point_buffer.h"

namespace quorvela {

// What a reader collected from its whole input.
struct CollectedPoints {
  PointBuffer points;
  std::uint64_t error_count = 0;  // tuples rejected (KML, so KMZ too)
  ConversionAccount account{};    // what the reader saw; its range is filled by the pipeline

  std::uint64_t point_count() const { return points.record_count(); }
};

using ReadResult = Expected<CollectedPoints, ConversionError>;

// A form's reader over a source. input_size, when known (0 otherwise), only sizes the first
// allocation of the records; the result does not depend on it.
using InputReader = ReadResult (*)(ByteSource& source, std::uint64_t input_size);

// A reader of an input that is read out of order (an archive), over the whole file.
using RandomAccessReader = ReadResult (*)(RandomAccessSource& source);

}  // namespace quorvela
