// The places of points are known from the depth of the tag and what stands open above it: a
// few compares per tag and no path kept, so the event loop stays the pull reader's. Values
// are parsed in place; only one holding a reference is unescaped first.
#include "convert/readers/gpx_reader.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/kml_tags.h"
#include "convert/text/utf8_lossy.h"
#include "convert/xml/attributes.h"
#include "convert/xml/pull_reader.h"
#include "convert/xml/unescape.h"

namespace quorvela {
namespace {

// A "<trkpt lat=\"…\" lon=\"…\">" with its elevation and time takes about 80 to 120 bytes.
constexpr std::uint64_t input_bytes_per_point = 64;

constexpr std::array<std::string_view, 2> point_value_names{"lat", "lon"};

// What the open element at a depth is, as far as the places of points need it.
enum class Holder : std::uint8_t { other, gpx, route, track, segment };

// The part being read: its first record, and what it is.
struct OpenPart {
  std::uint64_t first = 0;
  bool open = false;
};

class GpxReading {
 public:
  GpxReading(const XmlPullReader& reader, ReadingSink& sink, std::uint64_t input_size) : reader_(reader), sink_(sink) {
    points_.reserve_for_input(input_size, input_bytes_per_point);
  }

  // A start tag (the reader has opened it) or an empty element (it has not). Returns whether
  // the element it opens holds nothing that counts: a point's (its elevation, its time).
  bool tag(const XmlEvent& tag) {
    name_pending_ = false;
    const std::size_t depth = reader_.depth() + (tag.kind == XmlEventKind::empty_element ? 1 : 0);
    const bool start = tag.kind == XmlEventKind::start_tag;
    switch (depth) {
      case 1: holder_[0] = start && is_local_name(tag.name, "gpx") ? Holder::gpx : Holder::other; return false;
      case 2: return child_of_gpx(tag, start);
      case 3: return child_of_route_or_track(tag, start);
      case 4:
        if (holder_[2] != Holder::segment || !is_local_name(tag.name, "trkpt")) return false;
        point(tag);
        return start;
      default: return false;
    }
  }

  // An end tag; the reader has closed its element already.
  void end_tag() {
    name_pending_ = false;
    switch (reader_.depth()) {
      case 0: end_waypoints(); break;
      case 1:
        if (holder_[1] == Holder::route) end_part(route_);
        holder_[1] = Holder::other;
        break;
      case 2:
        if (holder_[2] == Holder::segment) end_part(segment_);
        holder_[2] = Holder::other;
        break;
      default: break;
    }
  }

  // Whether the next text or CDATA is the current route's or track's first name.
  bool awaits_name() const { return name_pending_; }
  void take_name(std::string_view name) {
    name_pending_ = false;
    has_name_ = true;
    sink_.placemark_name(name);
  }

  // The end of the input. The pull reader ends a document cut short after a whole tag as it
  // ends any other, its elements still open: the part being read ends there too.
  PointBuffer finish() {
    end_part(segment_);
    end_part(route_);
    end_waypoints();
    return std::move(points_);
  }

 private:
  bool child_of_gpx(const XmlEvent& tag, bool start) {
    holder_[1] = Holder::other;
    if (holder_[0] != Holder::gpx) return false;
    if (is_local_name(tag.name, "wpt")) {
      if (!waypoints_.open) waypoints_ = OpenPart{points_.record_count(), true};
      point(tag);
      return start;
    }
    end_waypoints();
    const bool route = is_local_name(tag.name, "rte");
    if (!start || (!route && !is_local_name(tag.name, "trk"))) return false;
    holder_[1] = route ? Holder::route : Holder::track;
    has_name_ = false;
    sink_.placemark_begins();
    if (route) route_ = OpenPart{points_.record_count(), true};
    return false;
  }

  bool child_of_route_or_track(const XmlEvent& tag, bool start) {
    holder_[2] = Holder::other;
    const Holder holder = holder_[1];
    if (holder != Holder::route && holder != Holder::track) return false;
    if (start && !has_name_ && is_local_name(tag.name, "name")) {
      name_pending_ = sink_.wants_name();
    } else if (holder == Holder::route && is_local_name(tag.name, "rtept")) {
      point(tag);
      return start;
    } else if (holder == Holder::track && start && is_local_name(tag.name, "trkseg")) {
      holder_[2] = Holder::segment;
      segment_ = OpenPart{points_.record_count(), true};
    }
    return false;
  }

  // The values are read as they stand first: a number holds no "&", so only values that are no
  // numbers as written can be references to unescape, and only those are looked at for one.
  void point(const XmlEvent& tag) {
    const auto [lat, lon] = first_attribute_values(tag, point_value_names);
    ScaledPair pair;
    if (read_pair(lon, lat, round_rare_ties_to_micro_degrees, pair) ||
        read_pair(number_text(lon, lon_scratch_), number_text(lat, lat_scratch_), round_rare_ties_to_micro_degrees, pair)) {
      points_.append(pair.latitude, pair.longitude);
    } else {
      reject(tag);
    }
  }

  // A value as its text reads: a reference (seldom) unescaped; one that does not unescape, and
  // a missing one, read as no number.
  static std::string_view number_text(std::string_view value, std::string& scratch) {
    if (value.data() == nullptr || std::memchr(value.data(), '&', value.size()) == nullptr) return value;
    const auto text = unescape_xml_text(value, scratch);
    return text ? *text : std::string_view();
  }

  // A point that gave no record, kept as its tag's text, made UTF-8 (the reader does not check
  // the bytes of attributes, and the text is shown as it is). Out of the loop, as such points
  // are few.
  [[gnu::noinline]] void reject(const XmlEvent& tag) {
    const bool empty = tag.kind == XmlEventKind::empty_element;
    const std::string text = "<" + std::string(tag.name) + std::string(tag.content) + (empty ? "/>" : ">");
    std::string scratch;
    sink_.passed_over(decode_utf8_lossy(text, scratch), [&] { return reader_.place().line; });
  }

  // A part's records are told even when there are none, so that its rejected points are its own.
  void end_part(OpenPart& part) {
    if (!part.open) return;
    part.open = false;
    sink_.coordinates_read(PartShape::line_string, true, part.first, points_.record_count() - part.first);
  }

  void end_waypoints() {
    if (!waypoints_.open) return;
    waypoints_.open = false;
    sink_.coordinates_read(PartShape::point, false, waypoints_.first, points_.record_count() - waypoints_.first);
  }

  const XmlPullReader& reader_;
  ReadingSink& sink_;
  PointBuffer points_;
  std::array<Holder, 3> holder_{};  // the open elements at depths 1 to 3
  OpenPart waypoints_;
  OpenPart route_;
  OpenPart segment_;
  bool name_pending_ = false;
  bool has_name_ = false;  // the current route's or track's name is taken
  std::string lat_scratch_;
  std::string lon_scratch_;
};

// A name whose references do not unescape names nothing; the conversion does not depend on it.
void take_name(const XmlEvent& event, std::string& unescaped, GpxReading& reading) {
  if (event.kind == XmlEventKind::cdata) return reading.take_name(event.content);
  auto text = unescape_xml_text(event.content, unescaped);
  reading.take_name(text ? std::string_view(*text) : std::string_view());
}

// Whether the element the event opens holds nothing that counts.
bool take_event(const XmlEvent& event, std::string& unescaped, GpxReading& reading) {
  switch (event.kind) {
    case XmlEventKind::start_tag:
    case XmlEventKind::empty_element: return reading.tag(event);
    case XmlEventKind::end_tag: reading.end_tag(); break;
    case XmlEventKind::text:
    case XmlEventKind::cdata:
      if (reading.awaits_name()) take_name(event, unescaped, reading);
      break;
    default: break;  // other markup counts for nothing, but the reader has checked it
  }
  return false;
}

}  // namespace

ReadResult read_gpx(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  XmlPullReader reader(source, XmlPlaces::lines);  // a rejected point is noted with its line alone
  std::string event_buffer;
  std::string unescaped;
  GpxReading reading(reader, sink, input_size);
  sink.items_are(ItemKind::tuple);
  XmlEvent in_place;  // each read in place writes the whole event
  for (;;) {
    // Nearly all events are read in place, and what a point holds is passed over in place, its
    // markup checked, up to the point's end tag; the events it could not pass over (a comment,
    // the window's end) come the usual way, and count for nothing as well.
    bool skipped = false;
    if (reader.read_in_place(in_place)) {
      skipped = take_event(in_place, unescaped, reading);
    } else {
      auto event = reader.read_event(event_buffer);
      if (!event) return unexpected(ConversionError::from_xml(std::move(event).error()));
      if (event->kind == XmlEventKind::end_of_file) return reading.finish();
      skipped = take_event(*event, unescaped, reading);
    }
    if (skipped) reader.skip_element_in_place();
  }
}

}  // namespace quorvela
