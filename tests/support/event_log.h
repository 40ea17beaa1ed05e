// Test helper for the XML pull reader: the events of a whole document as one readable line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/xml/pull_reader.h"

namespace quorvela::testing {

// One word per event, e.g. `start(a| x="1") text(hi) end(a) eof`; an error reads
// `error(<message>)` and ends the log, after checking that two more reads report end of file.
std::string event_log(ByteSource& source);
std::string event_log(std::string_view document, std::size_t chunk_size = 8192);

}  // namespace quorvela::testing
