// The readers' results as one comparable line, and the same input read at every read size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/account/account_recorder.h"
#include "convert/account/conversion_account.h"
#include "convert/readers/reader.h"

namespace quorvela::testing {

// The records as "lat,lon;lat,lon", with " | errors=E" after them for a reader that counts
// rejected tuples; or "fail: " and the display text.
std::string records(const CollectedResult& result, bool with_errors = false);

// Every field of the account, one "field: value" line each, so that two accounts that differ
// show the field in a test's failure.
std::string account_fields(const ConversionAccount& account);

// Reads `bytes` with `read` in reads of 8192 bytes, of 1, 2, 3 and 7 bytes, and from a source
// that fails if it is read again after its end. Every read must give the line of the first and
// the same account (a test failure names the read that did not); the line is returned.
std::string read_at_every_size(std::string_view bytes, InputReader read, bool with_errors = false,
                               std::uint64_t size_hint = 0);

}  // namespace quorvela::testing
