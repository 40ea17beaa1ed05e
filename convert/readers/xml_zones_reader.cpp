// A zone's point is its first "lat" and its first "lon" attribute; malformed or repeated
// attributes are passed over. A well-formed tag is scanned once, by the pull reader; values are
// parsed in place.
#include "convert/readers/xml_zones_reader.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/text/single_byte.h"
#include "convert/text/white_space.h"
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

// Where the tag's bytes hold "<Zone" as a tag's start outside the values (a tag left unclosed
// ran into those zones), as offsets from the start of its name.
std::vector<std::size_t> zones_run_into(const XmlEvent& tag) {
  std::vector<std::size_t> found;
  const std::string_view bytes = tag.content;
  char quote = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '<' && bytes.substr(i + 1, 4) == "Zone" &&
               (i + 5 == bytes.size() || is_xml_white_space(static_cast<unsigned char>(bytes[i + 5])) ||
                bytes[i + 5] == '/')) {
      found.push_back(tag.name.size() + i);
    }
  }
  return found;
}

// Zones a tag left unclosed ran into: lost, as the reader goes on after the tag. Out of the
// loop, as such tags are few.
[[gnu::noinline]] void note_zones_run_into(const XmlEvent& tag, const XmlPullReader& reader, ReadingSink& sink) {
  const std::vector<std::size_t> found = zones_run_into(tag);
  if (!found.empty()) sink.zones_lost(found.size(), [&] { return reader.place_in_tag(tag, found.front()).line; });
}

void read_zone_values(const XmlEvent& zone, const XmlPullReader& reader, ReadingSink& sink, ZoneValues& values) {
  // A tag holding a "<" is left to the scan: there, off the usual path, the zones it ran into
  // are looked for.
  const auto [lat, lon] = first_attribute_values(zone, zone_value_names, [&] { note_zones_run_into(zone, reader, sink); });
  values = ZoneValues{lat, lon};
}

// Where a Zone start tag that was meant to close itself ("/ >") went wrong, while that element
// is open: a malformed document's end tag is then to be placed there, where an XML processor
// stops.
struct OpenSlip {
  std::size_t depth = 0;  // the reader's depth with that Zone open
  TextPlace place;
};

// What the markup around the zones tells, kept out of the loop.
struct MarkupState {
  std::vector<OpenSlip> open_slips;
};

// The byte after a "/" that white space alone parts from the tag's end, as an offset from the
// start of the name; npos when there is none.
std::size_t slash_slip(const XmlEvent& tag) {
  const std::string_view content = tag.content;
  std::size_t end = content.size();
  while (end != 0 && is_xml_white_space(static_cast<unsigned char>(content[end - 1]))) --end;
  if (end == content.size() || end == 0 || content[end - 1] != '/') return std::string_view::npos;
  return tag.name.size() + end;
}

// An event other than a self-closing Zone: a Zone written as a start tag is a zone lost, and a
// tag left unclosed may have run into zones.
[[gnu::noinline]] void note_other_event(const XmlEvent& event, const XmlPullReader& reader, MarkupState& markup,
                                        ReadingSink& sink) {
  if (event.kind == XmlEventKind::end_tag) {
    while (!markup.open_slips.empty() && markup.open_slips.back().depth > reader.depth()) markup.open_slips.pop_back();
    return;
  }
  if (event.kind != XmlEventKind::start_tag && event.kind != XmlEventKind::empty_element) return;
  if (event.kind == XmlEventKind::start_tag && is_name(event.name, "Zone")) {
    sink.zones_lost(1, [&] { return reader.place_in_tag(event, 0).line; });
    if (const std::size_t slip = slash_slip(event); slip != std::string_view::npos) {
      markup.open_slips.push_back(OpenSlip{reader.depth(), reader.place_in_tag(event, slip)});
    }
  }
  if (!event.all_quotes) note_zones_run_into(event, reader, sink);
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

// Placed where the malformation begins. An end tag that does not match an open Zone meant to
// close itself is that Zone's fault: there the reading went wrong, though it went on past it.
void note_stop(const XmlPullReader& reader, const XmlError& error, const MarkupState& markup, ReadingSink& sink) {
  const TextPlace place = reader.error_place();
  const bool slipped = error.kind == XmlErrorKind::end_tag_mismatch && !markup.open_slips.empty() &&
                       markup.open_slips.back().depth == reader.depth();
  if (!slipped) {
    sink.reading_stopped(place.line, place.column, xml_error_text(error));
    return;
  }
  const TextPlace slip = markup.open_slips.back().place;
  sink.reading_stopped(slip.line, slip.column, xml_error_text(error));
  sink.read_on_to(place.line);
}

}  // namespace

ReadResult read_xml_zones(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  XmlPullReader reader(source);
  std::string event_buffer;
  PointBuffer zones;
  zones.reserve_for_input(input_size, input_bytes_per_zone);
  sink.items_are(ItemKind::zone);
  MarkupState markup;
  for (;;) {
    XmlEvent tag;
    if (!reader.read_tag_in_place(tag)) {  // the usual zone is read in place, without an Expected
      auto event = reader.read_event(event_buffer);
      if (!event) {
        if (event.error().is_io()) return unexpected(ConversionError::from_os(event.error().os_error));
        note_stop(reader, event.error(), markup, sink);
        return zones;  // a malformed document ends here; what came before it stands
      }
      if (event->kind == XmlEventKind::end_of_file) return zones;
      tag = *event;
    }
    if (tag.kind != XmlEventKind::empty_element || !is_name(tag.name, "Zone")) {
      note_other_event(tag, reader, markup, sink);
      continue;
    }
    ZoneValues values;
    read_zone_values(tag, reader, sink, values);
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
