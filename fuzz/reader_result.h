// What the reader targets compare between runs: the records' bytes, the counts and the status
// text, or the error's status text, and the account (its range filled as the pipeline fills
// it). Status texts must always be valid UTF-8 (the status line shows them as they are).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/account/account_recorder.h"
#include "convert/account/account_recorder.h"
#include "convert/conversion.h"
#include "convert/conversion_result.h"
#include "convert/records/point_buffer.h"
#include "convert/records/record_range.h"
#include "convert/status_text.h"
#include "convert/text/utf8.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/fuzz_check.h"

namespace quorvela::fuzz {

struct ReaderResult {
  bool ok = false;
  std::string records;  // the bytes that would go to "CE0001.INT"
  std::string status;   // the status text the operator would see
  std::uint64_t rejected = 0;  // the reader's count of rejected tuples
  ConversionAccount account;

  friend bool operator==(const ReaderResult&, const ReaderResult&) = default;
};

// The summary a conversion would give for the read, with the size its records would take.
inline ConversionSummary summary_of(const CollectedPoints& read) {
  return {.point_count = read.point_count(), .file_size = read.points.byte_size(), .account = read.account};
}

inline std::string bytes_of(const PointBuffer& points) {
  const auto bytes = points.bytes();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline ReaderResult failed(const ConversionError& error) {
  ReaderResult result;
  result.status = failure_text(error);
  require(is_valid_utf8(result.status), "a failure text is not UTF-8", result.status);
  require(!error.display_text().empty(), "an error without a text");
  return result;
}

// A successful read: its records, whole, and the status text the operator would see.
inline ReaderResult succeeded(const CollectedPoints& collected, std::string status) {
  require(collected.points.byte_size() % PointRecord::size == 0, "record bytes are not whole records");
  ReaderResult result;
  result.ok = true;
  result.records = bytes_of(collected.points);
  result.status = std::move(status);
  result.rejected = collected.error_count();
  result.account = collected.account;
  result.account.range = range_of_records(collected.points.bytes());
  return result;
}

// The same records and status text.
inline void require_same_output(const ReaderResult& a, const ReaderResult& b, const char* what) {
  require(a.ok == b.ok && a.status == b.status, what, a.status + " / " + b.status);
  require(a.records == b.records, what, "records differ");
  require(a.rejected == b.rejected, what, "rejected tuples differ");
}

// The same output and the same account, field by field.
inline void require_same(const ReaderResult& a, const ReaderResult& b, const char* what) {
  require_same_output(a, b, what);
  require_same_account(a.account, b.account, what);
}

// Read sizes chosen by the input itself, then one byte at a time, must give the reference.
template <class Read>
void require_same_for_every_chunking(std::string_view bytes, const ReaderResult& reference, Read read) {
  ChunkedSource chosen(bytes, bytes);
  require_same(reference, read(chosen), "different result for chosen read sizes");
  MemorySource single(bytes, 1);
  require_same(reference, read(single), "different result for 1-byte reads");
}

}  // namespace quorvela::fuzz
