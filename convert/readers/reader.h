// What a form's reader gives, and the two shapes of reader the formats table holds.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/expected.h"
#include "convert/random_access_source.h"
#include "convert/readers/reading_sink.h"
#include "convert/records/point_buffer.h"

namespace quorvela {

// The records a reader collected from its whole input; what it saw beside them it told its sink.
using ReadResult = Expected<PointBuffer, ConversionError>;

// A form's reader over a source. input_size, when known (0 otherwise), only sizes the first
// allocation of the records; the result does not depend on it.
using InputReader = ReadResult (*)(ByteSource& source, ReadingSink& sink, std::uint64_t input_size);

// A reader of an input that is read out of order (an archive), over the whole file.
using RandomAccessReader = ReadResult (*)(RandomAccessSource& source, ReadingSink& sink);

}  // namespace quorvela
