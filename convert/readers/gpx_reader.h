// GPX 1.0 and 1.1 to "CE0001.INT": every waypoint, route point and track point, in document
// order, is one record from its first "lat" and "lon" attributes (scale_rounded); a point
// whose lat or lon is missing or no number gives none and is told to the sink as passed over.
// Points count only at their places in GPX (gpx/wpt, gpx/rte/rtept, gpx/trk/trkseg/trkpt,
// names matched by their local part), so that elements of other vocabularies inside
// <extensions> are not taken for points. The parts of the account: a run of waypoints, each
// route, each track segment (named by its route's or track's name). A malformed document
// fails the whole conversion and leaves "CE0001.INT" untouched.
#pragma once

#include <cstdint>

#include "convert/byte_source.h"
#include "convert/readers/reader.h"

namespace quorvela {

// Reads a whole GPX document. Fails with "XML ошибка: " and the reader's error (a failed read
// of the source among them, as for KML). input_size, when known, sizes the record buffer up
// front; the result does not depend on it.
ReadResult read_gpx(ByteSource& source, ReadingSink& sink, std::uint64_t input_size = 0);

}  // namespace quorvela
