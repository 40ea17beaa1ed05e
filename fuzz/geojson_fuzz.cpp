// The GeoJSON reader over arbitrary bytes: it never crashes or hangs, gives at most one record
// per position (a position takes at least five bytes, "[0,0]"), an account that agrees with its
// records (account_check.h, as for KML: parts back to back, names and texts capped and UTF-8,
// the passed positions as many as the status line's errors), and the same result for every
// chunking; a source failing half-way gives the I/O
// error or what the whole input gives, never another success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "convert/readers/geojson_reader.h"
#include "convert/status_text.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_with_account(read_geojson, source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, kml_success_text(fuzz::summary_of(*read)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  require(reference.records.size() / 8 <= size / 5 + 1, "more records than positions can fit in the input");
  if (reference.ok) {
    std::uint64_t in_parts = 0;
    for (const RecordPart& part : reference.account.parts) {
      require(part.first + part.count <= reference.records.size() / 8, "a part beyond the records");
      in_parts += part.count;
    }
    require(in_parts <= reference.records.size() / 8, "parts hold more records than were written");
    require(reference.account.passed.count == reference.rejected, "passed positions differ from the status line's errors",
            std::to_string(reference.account.passed.count) + " / " + std::to_string(reference.rejected));
    fuzz::check_account(reference.account, reference.records, reference.rejected, fuzz::AccountForm::geojson, bytes);
  }
  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });
  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(cut.status == "Ошибка: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor what the whole document gives", cut.status);
  }
  return 0;
}
