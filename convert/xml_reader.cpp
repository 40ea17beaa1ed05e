// A zone is read with two attribute scans, each from the first attribute, because that is the
// rule: the first "lat" and the first "lon" win, and malformed or repeated attributes are
// passed over. Values are parsed in place; only invalid UTF-8 is copied (and never parses).
#include "convert/xml_reader.h"

#include <optional>
#include <string>

#include "convert/int_file.h"
#include "convert/parse_decimal.h"
#include "convert/platform/file.h"
#include "convert/scale.h"
#include "convert/utf8_lossy.h"
#include "convert/xml_attributes.h"
#include "convert/xml_pull_reader.h"

namespace quorvela {
namespace {

// The value of the first attribute named exactly `name`, skipping the scan's errors.
std::optional<std::string_view> first_attribute(std::string_view attributes, std::string_view name) {
  AttributeScan scan(attributes);
  for (;;) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) return std::nullopt;
    if ((*item)->name == name) return (*item)->value;
  }
}

std::optional<double> zone_degrees(std::string_view attributes, std::string_view name, std::string& scratch) {
  const auto raw = first_attribute(attributes, name);
  if (!raw) return std::nullopt;
  const auto value = parse_decimal(decode_utf8_lossy(*raw, scratch));
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace

Expected<XmlZones, ConversionError> read_xml_zones(ByteSource& source) {
  XmlPullReader reader(source);
  std::string event_buffer;
  std::string scratch;
  XmlZones zones;
  for (;;) {
    auto event = reader.read_event(event_buffer);
    if (!event) {
      if (event.error().is_io()) return unexpected(ConversionError::from_os(event.error().os_error));
      return zones;  // a malformed document ends here; what came before it stands
    }
    if (event->kind == XmlEventKind::end_of_file) return zones;
    if (event->kind != XmlEventKind::empty_element || event->name != "Zone") continue;
    const auto latitude = zone_degrees(event->content, "lat", scratch);
    const auto longitude = zone_degrees(event->content, "lon", scratch);
    if (latitude && longitude) {
      zones.points.append(scale_truncated(*latitude), scale_truncated(*longitude));
      ++zones.point_count;
    }
  }
}

ConversionResult convert_xml(std::string_view path) {
  auto file = platform::open_for_reading(path);
  if (!file) return unexpected(ConversionError::from_os(file.error()));
  FileSource source(*file);
  auto read = read_xml_zones(source);
  if (!read) return unexpected(std::move(read.error()));
  auto size = write_int_file(std::move(read->points));
  if (!size) return unexpected(std::move(size.error()));
  return ConversionSummary{read->point_count, 0, *size};
}

}  // namespace quorvela
