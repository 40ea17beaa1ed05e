// The readers' results as one comparable line, and the same input read at every read size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/readers/reader.h"

namespace quorvela::testing {

// The records as "lat,lon;lat,lon", with " | errors=E" after them for a reader that counts
// rejected tuples; or "fail: " and the display text.
std::string records(const ReadResult& result, bool with_errors = false);

// Reads `bytes` with `read` in reads of 8192 bytes, of 1, 2, 3 and 7 bytes, and from a source
// that fails if it is read again after its end. Every read must give the line of the first (a
// test failure names the one that did not), which is returned.
std::string read_at_every_size(std::string_view bytes, InputReader read, bool with_errors = false,
                               std::uint64_t size_hint = 0);

}  // namespace quorvela::testing
