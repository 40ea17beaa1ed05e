// The KML reading stage over arbitrary bytes, down to its records and status text: the same
// result for every chunking, whole 8-byte records, UTF-8 status texts, and for a source
// failing half-way the I/O error (or the document's own earlier error), never a success.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/kml_reader.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_kml(source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, kml_success_text({read->point_count(), read->error_count, read->points.byte_size()}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  // A tuple takes at least 4 bytes ("1,2" and a separator), so points are bounded by the input.
  require(reference.records.size() <= 2 * size + 8, "more records than the input can hold");

  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });

  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(!cut.ok, "a failing source reported as success", cut.status);
    require(cut.status == "Ошибка: XML ошибка: I/O error: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor the document's own error", cut.status);
  }
  return 0;
}
