/*
 * Renders a reader's result as text and checks that one input gives the same text however its
 * bytes arrive. The first read sets the expectation, and every later read passes through the same
 * two renderers, one for the records and one for the account. Differences are raised with EXPECT,
 * so the sweep carries on and one run can show several failing reads.
 */
#include "tests/support/read_sweep.h"

#include <gtest/gtest.h>

#include "tests/support/records.h"
#include "tests/support/sources.h"

namespace quorvela::testing {
namespace {

std::string item_line(const PassedItem& item) { return " [" + std::to_string(item.line) + ":" + item.text + "]"; }

// The account of a read, or "" for a failed one (which has none).
std::string account_of(const CollectedResult& result) { return result ? account_fields(result->account) : std::string(); }

}  // namespace

// A failed read gives only its message, without an error count even when one was asked for. A
// successful read of two records with nothing rejected gives "a,b;c,d | errors=0".
std::string records(const CollectedResult& result, bool with_errors) {
  if (!result) return "fail: " + result.error().display_text();
  std::string line = records_text(result->points.bytes());
  if (with_errors) line += " | errors=" + std::to_string(result->error_count());
  return line;
}

std::string account_fields(const ConversionAccount& account) {
  std::string out = "part_total: " + std::to_string(account.part_total) + "\nparts_of_shape:";
  for (const std::uint64_t n : account.parts_of_shape) out += " " + std::to_string(n);
  out += "\nparts:";
  for (const RecordPart& part : account.parts) {
    // A part that starts at 0 with 5 records and 1 rejected prints as "[0+5 r1 shape N 'name']".
    out += " [" + std::to_string(part.first) + "+" + std::to_string(part.count) + " r" + std::to_string(part.rejected) +
           " shape " + std::to_string(static_cast<int>(part.shape)) + " '" + std::string(account.name_of(part)) + "']";
  }
  out += "\nnames: " + std::to_string(account.names.size());
  out += "\npassed: kind " + std::to_string(static_cast<int>(account.passed.kind)) + " count " +
         std::to_string(account.passed.count);
  for (const PassedItem& item : account.passed.first) out += item_line(item);
  out += "\nline_count: " + std::to_string(account.line_count) + "\nstop:";
  // Without a stop the line stays a bare "stop:", so an absent stop differs from one at 0:0.
  if (account.stop) {
    out += " " + std::to_string(account.stop->line) + ":" + std::to_string(account.stop->column) + " " + account.stop->reason;
  }
  const RecordRange& r = account.range;
  out += "\nrange: " + std::to_string(r.min_latitude) + ".." + std::to_string(r.max_latitude) + " x " +
         std::to_string(r.west_longitude) + ".." + std::to_string(r.east_longitude) + " beyond " + std::to_string(r.beyond) +
         "\n";
  return out;
}

std::string read_at_every_size(std::string_view bytes, InputReader read, bool with_errors, std::uint64_t size_hint) {
  MemorySource whole(bytes);
  const CollectedResult first = read_with_account(read, whole, size_hint);
  const std::string expected = records(first, with_errors);
  const std::string expected_account = account_of(first);
  const auto check = [&](const CollectedResult& result, const std::string& how) {
    EXPECT_EQ(records(result, with_errors), expected) << how;
    EXPECT_EQ(account_of(result), expected_account) << how;
    // Equal fields and equal accounts are the same thing, or a field is missing above.
    if (result && first) {
      // Both reads must have succeeded, since a failed result holds no account to compare.
      EXPECT_EQ(result->account == first->account, account_of(result) == expected_account) << how;
    }
  };
  // Small reads split the input inside tokens: with 3, a four-byte sequence at offset 0 arrives as
  // three bytes and then one. Each pass needs a new source because the last one is used up.
  for (const std::size_t chunk : {1u, 2u, 3u, 7u}) {
    MemorySource source(bytes, chunk);
    check(read_with_account(read, source, size_hint), "reads of " + std::to_string(chunk) + " bytes");
  }
  EndsOnceSource ends_once(bytes);
  // A reader that asks again after the end gets EIO here, so its result no longer matches a
  // successful first read.
  check(read_with_account(read, ends_once, size_hint), "read again after its end");
  return expected;
}

}  // namespace quorvela::testing
