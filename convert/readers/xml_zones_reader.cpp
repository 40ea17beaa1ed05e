// A zone's point is its first "lat" and its first "lon" attribute; malformed or repeated
// attributes are passed over. The values are found at the quotes the pull reader noted, so a
// well-formed tag is scanned once. Values are parsed in place.
#include "convert/readers/xml_zones_reader.h"

#include <array>
#include <cstring>
#include <span>
#include <string>

#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {
namespace {

// The values of the first "lat" and the first "lon", skipping the scan's errors. This is one
// pass standing for the two scans of the rule (one for each name, each from the first
// attribute): every scan yields the same items in the same order, so the first item of each
// name is the same either way. A repeated name is such an error, and it always follows the
// first item of that name, so the repeat check cannot change the values.
// A missing attribute is a view with no data (a found value, even an empty one, points into the
// tag). Plain views rather than optionals: copying an optional's flag byte and then its 16
// bytes back stalled on store forwarding at every zone.
struct ZoneValues {
  std::string_view lat;
  std::string_view lon;
};

bool found(std::string_view value) { return value.data() != nullptr; }

// A found value as a view that counts as found even when it is empty.
std::string_view found_view(std::string_view value) { return found(value) ? value : std::string_view(""); }

// A name equal to a literal: the length first, then a compare of a known size, which the
// compiler does inline (string_view's == calls memcmp with the length it is given).
template <std::size_t N>
bool is_name(std::string_view name, const char (&literal)[N]) {
  return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The bytes a gap between two values is read by: white space, "=", and the quotes (which a gap
// never holds: every quote outside a value opens one).
enum : unsigned char { gap_space = 1, gap_equals = 2, gap_quote = 4 };

constexpr std::array<unsigned char, 256> make_gap_classes() {
  std::array<unsigned char, 256> table{};
  table[' '] = table['\t'] = table['\r'] = table['\n'] = gap_space;
  table['='] = gap_equals;
  table['"'] = table['\''] = gap_quote;
  return table;
}

constexpr std::array<unsigned char, 256> gap_classes = make_gap_classes();

bool is_gap_space(char c) { return gap_classes[static_cast<unsigned char>(c)] == gap_space; }

// Whether the gap [from, end) ends with the three bytes of name as a whole name: nothing but
// white space, "=" or the gap's start before them.
bool gap_name_is(const char* data, std::size_t from, std::size_t end, const char (&name)[4]) {
  return end - from >= 3 && std::memcmp(data + end - 3, name, 3) == 0 &&
         (end - 3 == from || gap_classes[static_cast<unsigned char>(data[end - 4])] != 0);
}

// The same values from the quotes the pull reader found while it looked for the tag's end, so
// neither the values nor the gaps between them are scanned again: only the few bytes before
// each value are read. The attribute scan takes a quoted value as a value exactly when "=" and
// white space stand before its quote, and then names it by the bytes before that "=" back to
// white space, another "=" or the end of the value before: whatever else stands in the gap,
// each step of the scan stops at the first byte after white space or after "=", so it starts
// a name at that run. A gap without that "=" (where the scan would take the quote into a name)
// leaves the tag to the attribute scan, as do quotes the pull reader did not keep. Once every
// value is read, the rest of the tag holds no quote and so no attribute: a name not found is
// missing.
bool values_at_quotes(std::string_view content, std::span<const std::size_t> quotes, bool all_quotes,
                      ZoneValues& values) {
  const char* const data = content.data();
  std::size_t from = 0;
  for (std::size_t k = 0; k + 1 < quotes.size(); k += 2) {
    const std::size_t open = quotes[k];
    std::size_t i = open;
    while (i != from && is_gap_space(data[i - 1])) --i;
    if (i == from || data[i - 1] != '=') return false;
    --i;
    while (i != from && is_gap_space(data[i - 1])) --i;
    const std::string_view value(data + open + 1, quotes[k + 1] - open - 1);
    if (!found(values.lat) && gap_name_is(data, from, i, "lat")) {
      values.lat = value;
    } else if (!found(values.lon) && gap_name_is(data, from, i, "lon")) {
      values.lon = value;
    }
    // Whatever follows cannot change the first items of either name.
    if (found(values.lat) && found(values.lon)) return true;
    from = quotes[k + 1] + 1;
  }
  return all_quotes;
}

void scan_zone_values(std::string_view attributes, ZoneValues& values) {
  AttributeScan scan(attributes);
  while (!found(values.lat) || !found(values.lon)) {
    auto item = scan.next();
    if (!item) continue;
    if (!*item) break;
    const XmlAttribute& attribute = **item;
    if (!found(values.lat) && is_name(attribute.name, "lat")) values.lat = found_view(attribute.value);
    if (!found(values.lon) && is_name(attribute.name, "lon")) values.lon = found_view(attribute.value);
  }
}

void read_zone_values(const XmlEvent& zone, ZoneValues& values) {
  if (values_at_quotes(zone.content, zone.quotes, zone.all_quotes, values)) return;
  values = ZoneValues{};
  scan_zone_values(zone.content, values);  // a malformed or unusual tag
}

// A "<Zone lat=\"…\" lon=\"…\"/>" line takes about 40 to 60 bytes.
constexpr std::uint64_t input_bytes_per_zone = 32;

}  // namespace

ReadResult read_xml_zones(ByteSource& source, std::uint64_t input_size) {
  XmlPullReader reader(source);
  std::string event_buffer;
  CollectedPoints zones;
  zones.points.reserve_for_input(input_size, input_bytes_per_zone);
  for (;;) {
    XmlEvent tag;
    if (!reader.read_tag_in_place(tag)) {  // the usual zone is read in place, without an Expected
      auto event = reader.read_event(event_buffer);
      if (!event) {
        if (event.error().is_io()) return unexpected(ConversionError::from_os(event.error().os_error));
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
    if (read_pair(values.lon, values.lat, truncate_to_micro_degrees, pair)) zones.points.append(pair.latitude, pair.longitude);
  }
}

ConversionResult convert_xml(std::string_view path, std::string_view output_directory) {
  return convert_file(path, output_directory, read_xml_zones, ReportedCounts{.points = true, .errors = false});
}

}  // namespace quorvela
