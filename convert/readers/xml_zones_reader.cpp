// A zone's point is its first "lat" and its first "lon" attribute; malformed or repeated
// attributes are passed over. A well-formed tag is scanned once, by the pull reader; values are
// parsed in place.
#include "convert/readers/xml_zones_reader.h"

#include <array>
#include <string>
#include <string_view>

#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/text/single_byte.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {
namespace {

// The values of a zone's first "lat" and first "lon"; a missing one is a view with no data.
// Plain views, not optionals: an optional's flag and value, written apart and read back whole,
// stall store forwarding at every zone.
struct ZoneValues {
  std::string_view lat;
  std::string_view lon;
};

constexpr std::array<std::string_view, 2> zone_value_names{"lat", "lon"};

void read_zone_values(const XmlEvent& zone, ZoneValues& values) {
  const auto [lat, lon] = first_attribute_values(zone, zone_value_names);
  values = ZoneValues{lat, lon};
}

// A "<Zone lat=\"…\" lon=\"…\"/>" line takes about 40 to 60 bytes.
constexpr std::uint64_t input_bytes_per_zone = 32;

// A zone that gave no record, kept as its tag's text (in UTF-8 whatever the document's
// encoding). Out of the loop, as such zones are few.
[[gnu::noinline]] void note_passed_zone(const XmlEvent& zone, const XmlPullReader& reader, ReadingSink& sink) {
  const std::string tag = "<" + std::string(zone.name) + std::string(zone.content) + "/>";
  std::string decoded;
  sink.passed_over(decode_to_utf8(tag, reader.text_encoding(), decoded), [&] { return reader.place().line; });
}

void note_stop(const XmlPullReader& reader, const XmlError& error, ReadingSink& sink) {
  const TextPlace place = reader.place();
  sink.reading_stopped(place.line, place.column, xml_error_text(error));
}

}  // namespace

ReadResult read_xml_zones(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  XmlPullReader reader(source);
  std::string event_buffer;
  PointBuffer zones;
  zones.reserve_for_input(input_size, input_bytes_per_zone);
  sink.items_are(ItemKind::zone);
  for (;;) {
    XmlEvent tag;
    if (!reader.read_tag_in_place(tag)) {  // the usual zone is read in place, without an Expected
      auto event = reader.read_event(event_buffer);
      if (!event) {
        if (event.error().is_io()) return unexpected(ConversionError::from_os(event.error().os_error));
        note_stop(reader, event.error(), sink);
        return zones;  // a malformed document ends here; what came before it stands
      }
      if (event->kind == XmlEventKind::end_of_file) return zones;
      tag = *event;
    }
    if (tag.kind != XmlEventKind::empty_element || !is_name(tag.name, "Zone")) continue;
    ZoneValues values;
    read_zone_values(tag, values);
    // The rule decodes a value as UTF-8 (invalid bytes becoming U+FFFD) before parsing it. The
    // number syntax is ASCII only, so a value with any byte at or above 0x80 fails either way,
    // and an ASCII value decodes to itself: the raw bytes give the same result without the
    // decode. A missing value (no data) fails as an empty one does.
    ScaledPair pair;
    if (read_pair(values.lon, values.lat, truncate_to_micro_degrees, pair)) {
      zones.append(pair.latitude, pair.longitude);
    } else {
      note_passed_zone(tag, reader, sink);
    }
  }
}

}  // namespace quorvela
