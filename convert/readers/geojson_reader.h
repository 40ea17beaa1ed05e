// GeoJSON (RFC 7946, and the 2008 form with a crs member) to "CE0001.INT": every position of
// every geometry, in file order, is one record, latitude and longitude rounded as KML's are
// (scale_rounded). The root is a FeatureCollection, a Feature or a geometry. A position that is
// not an array of at least two numbers gives no record and is told to the sink as passed over;
// each ring, line and point set is a part of the account, named by its Feature's "name" (or
// "title") property. Malformed JSON, or a crs other than WGS 84 in longitude, latitude order,
// fails the whole conversion and leaves "CE0001.INT" untouched.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/readers/reader.h"

namespace quorvela {

ReadResult read_geojson(ByteSource& source, ReadingSink& sink, std::uint64_t input_size = 0);

}  // namespace quorvela
