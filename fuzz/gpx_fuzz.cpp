// The GPX reading stage over arbitrary bytes, down to its records, status text and account:
// the records, rejected points and parts equal a model that reads every event through
// read_event, keeps the whole path of open local names and decides each point by its path
// (the reader goes by depth and a few flags, most events in place, and passes over what a
// point holds in place), and scans each attribute from the first; the same result for every
// chunking; whole 8-byte records; an account that never disagrees with the records; and for a
// source failing half-way the I/O error, or the document's own error when it comes first.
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
#include "convert/readers/gpx_reader.h"
#include "convert/records/point_buffer.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"
#include "convert/xml/unescape.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::fail;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_with_account(read_gpx, source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, kml_success_text(fuzz::summary_of(*read)));
}

std::string local(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// The first attribute of that name by a scan from the first, unescaped and parsed, or nothing.
std::optional<double> model_value(std::string_view attributes, std::string_view name) {
  AttributeScan scan(attributes);
  for (;;) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) return std::nullopt;
    if ((*item)->name != name) continue;
    std::string scratch;
    const auto text = unescape_xml_text((*item)->value, scratch);
    if (!text) return std::nullopt;
    const ParsedDecimal value = parse_decimal_as_fields(*text);
    if (!value.ok) return std::nullopt;
    return value.value;
  }
}

struct ModelPart {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t rejected = 0;
  PartShape shape = PartShape::other;
  std::string name;  // "" when none
};

struct ModelGpx {
  bool failed = false;
  std::string records;
  std::uint64_t rejected = 0;
  std::vector<ModelPart> parts;
};

ModelGpx model_gpx(std::string_view bytes) {
  MemorySource source(bytes);
  XmlPullReader reader(source);
  std::string buffer;
  PointBuffer points;
  ModelGpx model;
  std::vector<std::string> path;  // local names of the open elements
  // The part being read: its shape, first record and rejected points so far, open or not.
  std::optional<ModelPart> part;
  std::string owner_name;   // the current route's or track's first name
  bool owner_named = false;
  bool name_pending = false;
  std::vector<std::size_t> owner_parts;  // indexes of the current owner's parts
  const auto close_part = [&] {
    if (!part) return;
    part->count = points.record_count() - part->first;
    if (part->count != 0) {
      if (part->shape == PartShape::line_string) owner_parts.push_back(model.parts.size());
      part->name = part->shape == PartShape::line_string ? owner_name : "";
      model.parts.push_back(*part);
    }
    part.reset();
  };
  const auto open_part = [&](PartShape shape) {
    part = ModelPart{points.record_count(), 0, 0, shape, ""};
  };
  const auto is_path = [&](std::initializer_list<std::string_view> names) {
    if (path.size() != names.size()) return false;
    std::size_t i = 0;
    for (std::string_view n : names) {
      if (path[i++] != n) return false;
    }
    return true;
  };
  for (;;) {
    auto event = reader.read_event(buffer);
    if (!event) {
      model.failed = true;
      return model;
    }
    if (event->kind == XmlEventKind::end_of_file) {
      close_part();  // a document cut short after a whole tag ends as a whole one does
      break;
    }
    if (event->kind == XmlEventKind::text || event->kind == XmlEventKind::cdata) {
      if (name_pending) {
        name_pending = false;
        owner_named = true;
        std::string scratch;
        const auto text = event->kind == XmlEventKind::cdata ? Expected<std::string_view, UnescapeError>(event->content)
                                                              : unescape_xml_text(event->content, scratch);
        owner_name = capped_name(text ? *text : std::string_view());
        for (std::size_t i : owner_parts) model.parts[i].name = owner_name;
      }
      continue;
    }
    if (event->kind == XmlEventKind::end_tag) {
      name_pending = false;
      const std::string closed = path.back();
      path.pop_back();
      if ((closed == "rte" && is_path({"gpx"})) || (closed == "trkseg" && is_path({"gpx", "trk"}))) close_part();
      if (path.empty() && part) close_part();
      continue;
    }
    if (event->kind != XmlEventKind::start_tag && event->kind != XmlEventKind::empty_element) continue;
    name_pending = false;
    const std::string name = local(event->name);
    path.push_back(name);
    const bool start = event->kind == XmlEventKind::start_tag;
    if (path.size() == 2 && path[0] == "gpx" && name != "wpt" && part && part->shape == PartShape::point) close_part();
    if (start && (is_path({"gpx", "rte"}) || is_path({"gpx", "trk"}))) {
      owner_named = false;
      owner_name.clear();
      owner_parts.clear();
      if (name == "rte") open_part(PartShape::line_string);
    }
    if (start && (is_path({"gpx", "rte", "name"}) || is_path({"gpx", "trk", "name"})) && !owner_named) name_pending = true;
    if (start && is_path({"gpx", "trk", "trkseg"})) open_part(PartShape::line_string);
    const bool point = is_path({"gpx", "wpt"}) || is_path({"gpx", "rte", "rtept"}) || is_path({"gpx", "trk", "trkseg", "trkpt"});
    if (point && name == "wpt" && !part) open_part(PartShape::point);
    if (point) {
      const auto lat = model_value(event->content, "lat");
      const auto lon = model_value(event->content, "lon");
      if (lat && lon) {
        points.append(scale_rounded(*lat), scale_rounded(*lon));
      } else {
        ++model.rejected;
        if (part) ++part->rejected;
      }
    }
    if (!start) path.pop_back();
  }
  model.records = fuzz::bytes_of(points);
  return model;
}

void require_account_as_modelled(const ConversionAccount& account, const ModelGpx& model) {
  require(account.passed.count == model.rejected, "the reader rejects another number of points than the model",
          std::to_string(account.passed.count) + " / " + std::to_string(model.rejected));
  require(account.part_total == model.parts.size(), "another number of parts than the model's",
          std::to_string(account.part_total) + " / " + std::to_string(model.parts.size()));
  for (std::size_t i = 0; i < account.parts.size(); ++i) {
    const RecordPart& part = account.parts[i];
    const ModelPart& expected = model.parts[i];
    const std::string detail = fuzz::text_of(part) + " / " + std::to_string(expected.first) + "+" +
                               std::to_string(expected.count) + " rejected " + std::to_string(expected.rejected);
    require(part.first == expected.first && part.count == expected.count, "a part's records differ from the model's", detail);
    require(part.rejected == expected.rejected, "a part's rejected points differ from the model's", detail);
    require(part.shape == expected.shape, "a part's shape differs from the model's", detail);
    require(account.name_of(part) == expected.name, "a part's name differs from the model's",
            std::string(account.name_of(part)) + " / " + expected.name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  MemorySource whole(bytes);
  const auto reference = read(whole);
  const ModelGpx model = model_gpx(bytes);
  require(reference.ok != model.failed, "the reader fails where the model does not, or the other way", reference.status);
  if (reference.ok) {
    require(reference.records.size() <= size, "more record bytes than input bytes");
    require(reference.records == model.records, "records differ from the path model of the rule");
    fuzz::check_account(reference.account, reference.records, reference.rejected, fuzz::AccountForm::kml, bytes);
    require_account_as_modelled(reference.account, model);
  } else {
    require(reference.status.starts_with("Ошибка: XML ошибка: "), "a failure from memory that is no XML error",
            reference.status);
  }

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
