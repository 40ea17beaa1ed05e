// A zone's point is its first "lat" and its first "lon" attribute; malformed or repeated
// attributes are passed over. Values are parsed in place; only invalid UTF-8 is copied (and never parses).
#include "convert/xml_zones_reader.h"

#include <optional>
#include <string>

#include "convert/ascii.h"
#include "convert/parse_decimal.h"
#include "convert/scale.h"
#include "convert/utf8_lossy.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {
namespace {

// The values of the first "lat" and the first "lon", skipping the scan's errors. This is one
// pass standing for the two scans of the rule (one for each name, each from the first
// attribute): every scan yields the same items in the same order, so the first item of each
// name is the same either way.
struct ZoneValues {
  std::optional<std::string_view> lat;
  std::optional<std::string_view> lon;
};

ZoneValues zone_values(std::string_view attributes) {
  ZoneValues values;
  AttributeScan scan(attributes);
  while (!values.lat || !values.lon) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) break;
    const XmlAttribute& attribute = **item;
    if (!values.lat && attribute.name == "lat") values.lat = attribute.value;
    if (!values.lon && attribute.name == "lon") values.lon = attribute.value;
  }
  return values;
}

// A "<Zone lat=\"…\" lon=\"…\"/>" line takes about 40 to 60 bytes.
constexpr std::uint64_t input_bytes_per_zone = 32;

std::optional<double> degrees(std::optional<std::string_view> raw, std::string& scratch) {
  if (!raw) return std::nullopt;
  // ASCII is valid UTF-8 and decodes to itself, so nearly every value skips the decode.
  const ParsedDecimal value = parse_decimal_fields(is_ascii(*raw) ? *raw : decode_utf8_lossy(*raw, scratch));
  if (!value.ok) return std::nullopt;
  return value.value;
}

}  // namespace

ReadResult read_xml_zones(ByteSource& source, std::uint64_t input_size) {
  XmlPullReader reader(source);
  std::string event_buffer;
  std::string scratch;
  CollectedPoints zones;
  zones.points.reserve_for_input(input_size, input_bytes_per_zone);
  for (;;) {
    auto event = reader.read_event(event_buffer);
    if (!event) {
      if (event.error().is_io()) return unexpected(ConversionError::from_os(event.error().os_error));
      return zones;  // a malformed document ends here; what came before it stands
    }
    if (event->kind == XmlEventKind::end_of_file) return zones;
    if (event->kind != XmlEventKind::empty_element || event->name != "Zone") continue;
    const ZoneValues values = zone_values(event->content);
    const auto latitude = degrees(values.lat, scratch);
    const auto longitude = degrees(values.lon, scratch);
    if (latitude && longitude) {
      zones.points.append(scale_truncated(*latitude), scale_truncated(*longitude));
    }
  }
}

ConversionResult convert_xml(std::string_view path, std::string_view output_directory) {
  return convert_file(path, output_directory, read_xml_zones, ReportedCounts{.points = true, .errors = false});
}

}  // namespace quorvela
