// KMZ to "CE0001.INT": a zip archive whose KML is the first entry of its table of contents
// with a name ending in ".kml" (any letter case, in any folder), as Google Earth picks it. That
// entry is inflated as a stream into the KML reader, whose texts the conversion then has. The
// archive's own faults have texts of their own; nothing is written after any failure. The
// archive's other KML documents are not read; the sink is told their names.
#pragma once

#include <string_view>

#include "convert/random_access_source.h"
#include "convert/readers/reader.h"

namespace quorvela {

// Whether an entry of that name is a KML document.
bool is_kml_entry_name(std::string_view name);

// Reads the archive's KML with read_kml. Fails with the KML reader's errors, or with the
// archive's: not a zip or damaged, a checksum mismatch, an encrypted or unsupported entry,
// no KML inside. Damage found after the KML reader stopped at an error of its own still wins,
// as it explains that error.
ReadResult read_kmz(RandomAccessSource& source, ReadingSink& sink);

}  // namespace quorvela
