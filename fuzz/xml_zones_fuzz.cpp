// The XML zone reading stage over arbitrary bytes, down to its records, status text and account:
// the records equal a model that reads each zone by the rule itself (two attribute scans, one
// for "lat" and one for "lon", each from the first attribute), so the reader's one pass over the
// quotes is checked against it, and so are the zones it passes over and where it stops (the
// model reads every event through read_event, the reader most tags in place); the same result
// for every chunking; whole 8-byte records; an account that never disagrees with the records;
// and for a source failing half-way the I/O error, or the same quiet end as the whole document
// when its malformation comes first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/xml_zones_reader.h"
#include "convert/records/point_buffer.h"
#include "convert/text/single_byte.h"
#include "convert/text/utf8_lossy.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::fail;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_with_account(read_xml_zones, source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, xml_success_text(fuzz::summary_of(*read)));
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
    const ParsedDecimal value = parse_decimal_as_fields(decode_utf8_lossy((*item)->value, scratch));
    if (!value.ok) return std::nullopt;
    return value.value;
  }
}

// The model's reading: its records, the zones that gave none (the first few whole, on the line
// the reader stands at after them), and where a malformation stopped it.
struct ModelZones {
  std::string records;
  std::uint64_t passed = 0;
  std::vector<PassedItem> first_passed;
  std::optional<ReadingStop> stop;
};

ModelZones model_zones(std::string_view bytes) {
  MemorySource source(bytes);
  XmlPullReader reader(source);
  std::string buffer;
  PointBuffer points;
  ModelZones model;
  for (;;) {
    auto event = reader.read_event(buffer);
    if (!event) {
      model.stop = ReadingStop{reader.place().line, reader.place().column, xml_error_text(event.error())};
      break;
    }
    if (event->kind == XmlEventKind::end_of_file) break;
    if (event->kind != XmlEventKind::empty_element || event->name != "Zone") continue;
    const auto lat = model_value(event->content, "lat");
    const auto lon = model_value(event->content, "lon");
    if (lat && lon) {
      points.append(scale_truncated(*lat), scale_truncated(*lon));
    } else if (++model.passed <= PassedItems::max_kept_items) {
      // In UTF-8 whatever encoding the document declares (convert/text/single_byte.h).
      std::string decoded;
      const std::string tag = "<Zone" + std::string(event->content) + "/>";
      model.first_passed.push_back({reader.place().line, std::string(decode_to_utf8(tag, reader.text_encoding(), decoded))});
    }
  }
  model.records = fuzz::bytes_of(points);
  return model;
}

void require_account_as_modelled(const ConversionAccount& account, const ModelZones& model) {
  require(account.passed.count == model.passed, "the reader passes over another number of zones than the model",
          std::to_string(account.passed.count) + " / " + std::to_string(model.passed));
  require(account.passed.first.size() == model.first_passed.size(), "another number of passed zones kept than the model's");
  for (std::size_t i = 0; i < model.first_passed.size(); ++i) {
    const std::string detail = fuzz::text_of(account.passed.first[i]) + " / " + fuzz::text_of(model.first_passed[i]);
    require(account.passed.first[i].line == model.first_passed[i].line, "a passed zone's line differs from the model's", detail);
    require(fuzz::is_capped_of(account.passed.first[i].text, model.first_passed[i].text),
            "a passed zone's text is not its tag cut to the cap", detail);
  }
  if (account.stop.has_value() != model.stop.has_value()) {
    fail("the reader stops where the model does not, or the other way",
         account.stop ? fuzz::text_of(*account.stop) : fuzz::text_of(*model.stop));
  }
  if (model.stop) {
    require(*account.stop == *model.stop, "the reader stops at another place or for another reason than the model",
            fuzz::text_of(*account.stop) + " / " + fuzz::text_of(*model.stop));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  require(reference.ok, "memory never fails, so reading zones never fails", reference.status);
  // The shortest zone is <Zone lat="1"lon="2"/>-like: far more than 8 bytes of input per record.
  require(reference.records.size() <= size, "more record bytes than input bytes");
  const ModelZones model = model_zones(bytes);
  require(reference.records == model.records, "records differ from the two-scan model of the rule");
  fuzz::check_account(reference.account, reference.records, reference.rejected, fuzz::AccountForm::zones, bytes);
  require_account_as_modelled(reference.account, model);

  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });

  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(cut.status == "Ошибка: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor what the whole document gives", cut.status);
  }
  return 0;
}
