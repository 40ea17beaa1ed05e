// The text pair reader: every line holding exactly one comma is "longitude,latitude"; every
// other line is passed over (counted in the account unless blank). Lines must be well-formed
// UTF-8 and numbers must parse, otherwise the conversion fails and "CE0001.INT" is left as it was.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/readers/reader.h"

namespace quorvela {

// Reads the whole source and collects one record per data line: latitude from the number after
// the comma, longitude from the one before, both truncated to millionths of a degree. The first
// failure in the order of the input (read error, invalid UTF-8, a number that does not parse)
// is returned, and the records collected so far are dropped; a number's failure names its line. input_size, when known, is the
// size of the source in bytes; it only sizes the first allocation of the records.
ReadResult read_txt(ByteSource& source, ReadingSink& sink, std::uint64_t input_size = 0);

}  // namespace quorvela
