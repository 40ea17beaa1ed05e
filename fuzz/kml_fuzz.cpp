// The KML reading stage over arbitrary bytes, down to its records, status text and account: the
// same result for every chunking, whole 8-byte records, UTF-8 status texts, an account that
// never disagrees with the records, and for a source failing half-way the I/O error (or the
// document's own earlier error), never a success. Then the bytes as the text of one
// coordinates element: the tuples, counts and the account's one part and rejected tuples must
// be those of a byte-at-a-time model of the tuple rule, whatever the text's length and alignment.
// And UTF-8 bytes saved in UTF-16 read as they do.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "convert/readers/kml_reader.h"
#include "convert/text/utf8.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/kml_parts_model.h"
#include "fuzz/reader_result.h"
#include "fuzz/tuple_model.h"
#include "tests/support/utf16_copy.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_with_account(read_kml, source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, kml_success_text(fuzz::summary_of(*read)));
}

// One coordinates element outside any Placemark: a single unnamed part of shape "other" when
// it gave records, and the model's rejected tuples, each whole and on its line.
void require_account_as_modelled(const ConversionAccount& account, const fuzz::ModelTuples& model, std::string_view text) {
  const std::uint64_t records = model.points.record_count();
  if (records == 0) {
    require(account.parts.empty() && account.part_total == 0, "a part without records", text);
  } else {
    require(account.parts.size() == 1 && account.part_total == 1 && account.parts_of(PartShape::other) == 1,
            "one coordinates element is not one part of shape other", text);
    const RecordPart expected{0, records, model.errors, PartShape::other, RecordPart::no_name, RecordPart::no_element};
    require(account.parts.front() == expected, "the part differs from the model's",
            fuzz::text_of(account.parts.front()) + " / " + fuzz::text_of(expected));
  }
  require(account.names.empty(), "a name without a Placemark", text);
  require(account.passed.count == model.errors, "passed tuples differ from the model's rejected ones", text);
  require(account.passed.first.size() == model.first_rejected.size(), "another number of rejected tuples kept than the model's",
          text);
  const KmlUnread& kml = account.kml;
  require(kml.long_tuples.count == model.long_tuples, "tuples of more than three numbers differ from the model's", text);
  if (model.long_tuples != 0) {
    require(kml.long_tuples.line == model.first_long.line && fuzz::is_capped_of(kml.long_tuples.text, model.first_long.text),
            "the first tuple of more than three numbers differs from the model's", text);
  }
  require(kml.space_after_comma.count == model.spaced_commas, "tuples ending in a comma before white space differ", text);
  if (model.spaced_commas != 0) {
    require(kml.space_after_comma.line == model.first_spaced_comma.line,
            "the first tuple ending in a comma before white space is on another line than the model's", text);
  }
  require(kml.texts_elsewhere.count == 0 && kml.cut_short.count == 0, "one coordinates element's own text noted as another's", text);
  for (std::size_t i = 0; i < model.first_rejected.size(); ++i) {
    const PassedItem& got = account.passed.first[i];
    const fuzz::RejectedTuple& want = model.first_rejected[i];
    const std::string detail = fuzz::text_of(got) + " / " + std::to_string(want.line) + ":" + std::string(want.text);
    require(got.line == want.line, "a rejected tuple's line differs from the model's", detail);
    require(fuzz::is_capped_of(got.text, want.text), "a rejected tuple's text is not the tuple cut to the cap", detail);
  }
}

// The bytes as a coordinates text: the markup bytes are replaced, so that the text reaches the
// tuple split whole and without references.
void check_tuples_against_model(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text) {
    if (c == '<' || c == '>' || c == '&') c = ',';
  }
  const std::string document = "<coordinates>" + text + "</coordinates>";
  MemorySource source(document);
  const auto read = read_with_account(read_kml, source);
  if (!is_valid_utf8(text)) {
    require(!read, "a coordinates text that is not UTF-8 was read");
    return;
  }
  if (!read) return;  // the pull reader's own rules on text; the tuples are not reached
  const fuzz::ModelTuples model = fuzz::model_of_tuples(text);
  require(fuzz::bytes_of(read->points) == fuzz::bytes_of(model.points), "the tuple split gives other records than the model",
          text);
  require(read->error_count() == model.errors, "the tuple split rejects another number of tuples than the model", text);
  require_account_as_modelled(read->account, model, text);
}

// A document built from the bytes: its account has the parts, shapes and names written into it.
void check_parts_against_built_document(std::string_view bytes) {
  const fuzz::ModelDocument model = fuzz::model_document(bytes);
  MemorySource source(model.text);
  const auto read = read_with_account(read_kml, source);
  if (!read) fuzz::fail("a built document did not read", model.text);
  const ConversionAccount& account = read->account;
  require(read->point_count() == model.records, "a built document gives another number of records", model.text);
  require(read->error_count() == model.rejected, "a built document rejects another number of tuples", model.text);
  require(account.part_total == model.parts.size(), "a built document has another number of parts", model.text);
  require(account.parts.size() == model.parts.size(), "a built document keeps another number of parts", model.text);
  std::array<std::uint64_t, part_shape_count> shapes{};
  for (std::size_t i = 0; i < model.parts.size(); ++i) {
    const RecordPart& got = account.parts[i];
    const RecordPart& want = model.parts[i].part;
    ++shapes[static_cast<std::size_t>(want.shape)];
    if (got != want) fuzz::fail("a part differs from the one written", fuzz::text_of(got) + " / " + fuzz::text_of(want) + "\n" + model.text);
    if (want.name != RecordPart::no_name && !fuzz::is_name_capped_of(account.name_of(got), model.parts[i].full_name)) {
      fuzz::fail("a part's name is not its Placemark's cut to the cap", std::string(account.name_of(got)) + "\n" + model.text);
    }
  }
  require(account.parts_of_shape == shapes, "a built document's parts_of_shape differs from the parts written", model.text);
  require(account.names.size() == model.names.size(), "a built document has another number of names", model.text);
}

// UTF-8 bytes saved in UTF-16, in either order, read as their UTF-8 form with its mark.
void check_utf16_copies(std::string_view bytes) {
  if (!is_valid_utf8(bytes)) return;
  const std::string marked = "\xEF\xBB\xBF" + std::string(bytes);
  MemorySource utf8_source(marked);
  const auto utf8 = read(utf8_source);
  for (const Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    const std::string copy = testing::utf16_copy(bytes, order);
    MemorySource source(copy);
    const auto utf16 = read(source);
    require(utf16 == utf8, "a UTF-16 copy reads otherwise than its UTF-8 form", utf16.status + " / " + utf8.status);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  // A tuple takes at least 4 bytes ("1,2" and a separator), so points are bounded by the input.
  require(reference.records.size() <= 2 * size + 8, "more records than the input can hold");
  if (reference.ok) {
    fuzz::check_account(reference.account, reference.records, reference.rejected, fuzz::AccountForm::kml, bytes);
  }

  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });

  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(!cut.ok, "a failing source reported as success", cut.status);
    require(cut.status == "Ошибка: XML ошибка: I/O error: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor the document's own error", cut.status);
  }
  check_tuples_against_model(bytes);
  check_parts_against_built_document(bytes);
  check_utf16_copies(bytes);
  return 0;
}
