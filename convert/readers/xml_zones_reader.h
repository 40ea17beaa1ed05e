// XML zones to "CE0001.INT": every self-closing element named exactly "Zone", at any depth,
// whose first "lat" and first "lon" attributes parse becomes one record (scale_truncated).
// A malformed document ends the reading and what was read before it is written, the place and
// the reader's text going into the account; a failure of the operating system while reading
// fails the conversion and writes nothing. Zones that give no record are counted there too.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/readers/reader.h"

namespace quorvela {

// Reads zones up to the end of the document or its first malformation. Fails only when the
// source fails, with the operating system's error. input_size, when known, sizes the record
// buffer up front; the result does not depend on it.
ReadResult read_xml_zones(ByteSource& source, ReadingSink& sink, std::uint64_t input_size = 0);

}  // namespace quorvela
