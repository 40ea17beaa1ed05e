// KML to "CE0001.INT": the first text after each start tag whose name ends in "coordinates" is
// unescaped and split into tuples "lon,lat[,alt...]" at white space; good tuples become
// records (scale_rounded), bad ones are told to the sink as passed over. Each such text that
// gives records is a part of the account (convert/readers/kml_tags.h tells the sink of it). A
// malformed document fails the whole conversion and leaves "CE0001.INT" untouched.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/readers/reader.h"

namespace quorvela {

// Reads a whole KML document. Fails with "XML ошибка: " and the reader's error, or with the
// unescape error of a coordinates text alone. input_size, when known, sizes the record buffer
// up front; the result does not depend on it.
ReadResult read_kml(ByteSource& source, ReadingSink& sink, std::uint64_t input_size = 0);

}  // namespace quorvela
