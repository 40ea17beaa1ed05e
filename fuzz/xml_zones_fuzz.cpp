// The XML zone reading stage over arbitrary bytes, down to its records and status text: the
// same result for every chunking, whole 8-byte records, and for a source failing half-way
// the I/O error, or the same quiet end as the whole document when its malformation comes first.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/xml_zones_reader.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_xml_zones(source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, xml_success_text({read->point_count(), 0, read->points.byte_size()}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  require(reference.ok, "memory never fails, so reading zones never fails", reference.status);
  // The shortest zone is <Zone lat="1"lon="2"/>-like: far more than 8 bytes of input per record.
  require(reference.records.size() <= size, "more record bytes than input bytes");

  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });

  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(cut.status == "Ошибка: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor what the whole document gives", cut.status);
  }
  return 0;
}
