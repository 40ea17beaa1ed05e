// The XML zone reading stage over arbitrary bytes, down to its records and status text: the
// records equal a model that reads each zone by the rule itself (two attribute scans, one for
// "lat" and one for "lon", each from the first attribute), so the reader's one pass over the
// quotes is checked against it; the same result for every chunking; whole 8-byte records; and
// for a source failing half-way the I/O error, or the same quiet end as the whole document
// when its malformation comes first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/xml_zones_reader.h"
#include "convert/records/point_buffer.h"
#include "convert/text/utf8_lossy.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"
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

// One scan by the rule: the first attribute of that name, scan errors skipped; the decoded
// value parsed, or nothing.
std::optional<double> model_value(std::string_view attributes, std::string_view name) {
  AttributeScan scan(attributes);
  for (;;) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) return std::nullopt;
    if ((*item)->name != name) continue;
    std::string scratch;
    const ParsedDecimal value = parse_decimal_plain(decode_utf8_lossy((*item)->value, scratch));
    if (!value.ok) return std::nullopt;
    return value.value;
  }
}

std::string model_records(std::string_view bytes) {
  MemorySource source(bytes);
  XmlPullReader reader(source);
  std::string buffer;
  PointBuffer points;
  for (;;) {
    auto event = reader.read_event(buffer);
    if (!event || event->kind == XmlEventKind::end_of_file) break;
    if (event->kind != XmlEventKind::empty_element || event->name != "Zone") continue;
    const auto lat = model_value(event->content, "lat");
    const auto lon = model_value(event->content, "lon");
    if (lat && lon) points.append(scale_truncated(*lat), scale_truncated(*lon));
  }
  return fuzz::bytes_of(points);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  require(reference.ok, "memory never fails, so reading zones never fails", reference.status);
  // The shortest zone is <Zone lat="1"lon="2"/>-like: far more than 8 bytes of input per record.
  require(reference.records.size() <= size, "more record bytes than input bytes");
  require(reference.records == model_records(bytes), "records differ from the two-scan model of the rule");

  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });

  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(cut.status == "Ошибка: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor what the whole document gives", cut.status);
  }
  return 0;
}
