/*
 * Turns a reader's result into a line of text and uses it to check that the result does not depend
 * on how the input is split. The first run sets the expected line, and the later ones are compared
 * by EXPECT_EQ, so a mismatch is recorded and the sweep goes on.
 */
#include "tests/support/read_sweep.h"

#include <gtest/gtest.h>

#include "tests/support/records.h"
#include "tests/support/sources.h"

namespace quorvela::testing {

std::string records(const ReadResult& result, bool with_errors) {
  if (!result) return "fail: " + result.error().display_text();
  std::string line = records_text(result->points.bytes());
  if (with_errors) line += " | errors=" + std::to_string(result->error_count);
  return line;
}

std::string read_at_every_size(std::string_view bytes, InputReader read, bool with_errors, std::uint64_t size_hint) {
  MemorySource whole(bytes);
  const std::string expected = records(read(whole, size_hint), with_errors);
  for (const std::size_t chunk : {1u, 2u, 3u, 7u}) {
    // Each run needs its own source, because reading uses one up.
    MemorySource source(bytes, chunk);
    EXPECT_EQ(records(read(source, size_hint), with_errors), expected) << "reads of " << chunk << " bytes";
  }
  EndsOnceSource ends_once(bytes);
  EXPECT_EQ(records(read(ends_once, size_hint), with_errors), expected) << "read again after its end";
  return expected;
}

}  // namespace quorvela::testing
