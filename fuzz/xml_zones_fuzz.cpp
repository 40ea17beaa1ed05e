// The XML zone reading stage over arbitrary bytes, down to its records, status text and account:
// the records equal a model that reads each zone by the rule itself (two attribute scans, one
// for "lat" and one for "lon", each from the first attribute), so the reader's one pass over the
// quotes is checked against it, and so are the zones it passes over and where it stops (the
// model reads every event through read_event, the reader most tags in place); the same result
// for every chunking; whole 8-byte records; an account that never disagrees with the records;
// and for a source failing half-way the I/O error, or the same quiet end as the whole document
// when its malformation comes first. The model places the stop and the zones lost to their
// markup from byte offsets in the input, not from the reader's window: a tag cut off by the end
// at its "<", an end tag that does not match at its name, or, when an open Zone meant to close
// itself ("/ >") is the element the end tag fails to close, just after that slash.
#include <algorithm>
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
#include "convert/text/utf16.h"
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
// the reader stands at after them), the zones lost to their markup, and where a malformation
// stopped it (its place only for an input read as UTF-8, whose byte offsets the model counts).
struct ModelZones {
  std::string records;
  std::uint64_t passed = 0;
  std::vector<PassedItem> first_passed;
  LostZones lost;
  std::optional<ReadingStop> stop;
  bool places_known = true;
};

// Places from byte offsets, counted over the input itself: lines at LF, columns in UTF-8
// characters (bytes that are not continuation bytes), both from 1.
class InputPlaces {
 public:
  explicit InputPlaces(std::string_view bytes) : bytes_(bytes) {
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') line_starts_.push_back(i + 1);
    }
  }
  TextPlace at(std::size_t offset) const {
    const auto next = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(next - line_starts_.begin()) - 1;
    std::uint64_t column = 1;
    for (std::size_t i = line_starts_[line]; i < offset; ++i) column += !is_continuation(i);
    return {line + 1, column};
  }
  // The offset just after something read that ends in an ASCII byte, from the place after it.
  std::size_t offset_of(TextPlace place) const {
    std::size_t i = line_starts_[place.line - 1];
    for (std::uint64_t seen = 0; seen + 1 < place.column; ++i) seen += !is_continuation(i);
    return i;
  }

 private:
  bool is_continuation(std::size_t i) const { return (static_cast<unsigned char>(bytes_[i]) & 0xC0) == 0x80; }

  std::string_view bytes_;
  std::vector<std::size_t> line_starts_;
};

// "<Zone" outside the quoted values of a tag's attribute bytes, followed by white space, "/" or
// their end: a zone a tag left unclosed ran into. Their offsets in the attribute bytes.
std::vector<std::size_t> model_zones_run_into(std::string_view content) {
  std::vector<std::size_t> found;
  bool in_double = false;
  bool in_single = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (in_double || in_single) {
      if ((in_double && content[i] == '"') || (in_single && content[i] == '\'')) in_double = in_single = false;
      continue;
    }
    if (content[i] == '"') in_double = true;
    if (content[i] == '\'') in_single = true;
    if (content.compare(i, 5, "<Zone") != 0) continue;
    const char after = i + 5 < content.size() ? content[i + 5] : ' ';
    if (after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '/') found.push_back(i);
  }
  return found;
}

void model_lost(ModelZones& model, std::uint64_t count, std::uint64_t line) {
  if (count == 0) return;
  if (model.lost.count == 0) model.lost.first_line = line;
  model.lost.count += count;
}

// The place where the reading's malformation begins, by the offsets the model counts.
TextPlace model_stop_place(std::string_view bytes, const InputPlaces& places, const XmlError& error,
                           const std::string& buffer, const XmlPullReader& reader) {
  if (error.kind == XmlErrorKind::eof_in_element && error.offset >= buffer.size() + 1 &&
      bytes[error.offset - buffer.size() - 1] == '<') {
    return places.at(error.offset - buffer.size() - 1);  // a start tag (or a lone "<") cut off
  }
  if (error.kind == XmlErrorKind::end_tag_mismatch) {
    // The end tag is the first "<" after the last ">" before its own ">": text holds no "<".
    const std::string_view before = bytes.substr(0, error.offset - 1);
    const std::size_t gt = before.rfind('>');
    const std::size_t lt = before.find('<', gt == std::string_view::npos ? 0 : gt + 1);
    return places.at(lt + 2);
  }
  return reader.place();
}

// A Zone start tag meant to close itself, still open: the reader's depth with it open, and the
// place just after its slash.
struct ModelSlip {
  std::size_t depth;
  TextPlace place;
};

ModelZones model_zones(std::string_view bytes) {
  MemorySource source(bytes);
  XmlPullReader reader(source);
  const InputPlaces places(bytes);
  std::string buffer;
  PointBuffer points;
  ModelZones model;
  model.places_known = !utf16_order_at_start(bytes.substr(0, utf16_signature_size));
  std::vector<ModelSlip> slips;
  for (;;) {
    auto event = reader.read_event(buffer);
    if (!event) {
      const XmlError& error = event.error();
      if (!model.places_known) {
        model.stop = ReadingStop{0, 0, xml_error_text(error)};
        break;
      }
      const TextPlace at = model_stop_place(bytes, places, error, buffer, reader);
      model.stop = ReadingStop{at.line, at.column, xml_error_text(error)};
      if (error.kind == XmlErrorKind::end_tag_mismatch && !slips.empty() && slips.back().depth == reader.depth()) {
        model.stop = ReadingStop{slips.back().place.line, slips.back().place.column, xml_error_text(error), at.line};
      }
      break;
    }
    if (event->kind == XmlEventKind::end_of_file) break;
    if (event->kind == XmlEventKind::end_tag) {
      while (!slips.empty() && slips.back().depth > reader.depth()) slips.pop_back();
      continue;
    }
    if (event->kind != XmlEventKind::empty_element && event->kind != XmlEventKind::start_tag) continue;
    // The tag's bytes end just before the reader's place: "<", name, content, "/" if it closes
    // itself, ">".
    const std::size_t end = model.places_known ? places.offset_of(reader.place()) : 0;
    const std::size_t content_at = end - 1 - (event->kind == XmlEventKind::empty_element ? 1 : 0) - event->content.size();
    const auto line_at = [&](std::size_t offset) { return model.places_known ? places.at(offset).line : 0; };
    if (event->kind == XmlEventKind::start_tag && event->name == "Zone") {
      model_lost(model, 1, line_at(content_at - event->name.size() - 1));
      std::size_t last = event->content.find_last_not_of(" \t\r\n");
      if (last != std::string_view::npos && event->content[last] == '/' && last + 1 != event->content.size()) {
        slips.push_back({reader.depth(), model.places_known ? places.at(content_at + last + 1) : TextPlace{}});
      }
    }
    const std::vector<std::size_t> run_into = model_zones_run_into(event->content);
    if (!run_into.empty()) model_lost(model, run_into.size(), line_at(content_at + run_into.front()));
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
  if (model.stop && model.places_known) {
    require(*account.stop == *model.stop, "the reader stops at another place or for another reason than the model",
            fuzz::text_of(*account.stop) + " / " + fuzz::text_of(*model.stop));
  } else if (model.stop) {
    require(account.stop->reason == model.stop->reason, "the reader stops for another reason than the model",
            fuzz::text_of(*account.stop) + " / " + fuzz::text_of(*model.stop));
  }
  require(account.lost_in_markup.count == model.lost.count, "the reader loses another number of zones than the model",
          std::to_string(account.lost_in_markup.count) + " / " + std::to_string(model.lost.count));
  if (model.places_known) {
    require(account.lost_in_markup.first_line == model.lost.first_line,
            "the first zone lost stands on another line than the model's",
            std::to_string(account.lost_in_markup.first_line) + " / " + std::to_string(model.lost.first_line));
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
