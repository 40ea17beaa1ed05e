// What the KML reader takes from the tags of a document for the account: which geometry each
// coordinates element stands in, from the open elements when its start tag is read, whether it
// lies in a Placemark, and which text is that Placemark's name. Works on tags only, never on
// the coordinates text, so it costs nothing per tuple; the sink is told per Placemark, name and
// coordinates text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/readers/reading_sink.h"
#include "convert/xml/pull_reader.h"

namespace quorvela {

// Whether a qualified name's local part (after its last ':') is `local`, itself without ':':
// "kml:Point" and "Point" are "Point". From the end, without a search for the colon, since
// every start tag of a document is asked.
inline bool is_local_name(std::string_view name, std::string_view local) {
  if (!name.ends_with(local)) return false;
  return name.size() == local.size() || name[name.size() - local.size() - 1] == ':';
}

// The geometry of a coordinates element, the innermost of `reader`'s open elements.
// Point and LineString hold their coordinates directly; a polygon's rings are LinearRings
// inside outerBoundaryIs or innerBoundaryIs. Anything else (a lone LinearRing, a model's
// Location) is "other".
inline PartShape shape_of_open_coordinates(const XmlPullReader& reader) {
  const std::size_t depth = reader.depth();
  if (depth < 2) return PartShape::other;
  const std::string_view parent = reader.open_element(depth - 2);
  if (is_local_name(parent, "Point")) return PartShape::point;
  if (is_local_name(parent, "LineString")) return PartShape::line_string;
  if (!is_local_name(parent, "LinearRing") || depth < 3) return PartShape::other;
  const std::string_view boundary = reader.open_element(depth - 3);
  if (is_local_name(boundary, "outerBoundaryIs")) return PartShape::outer_boundary;
  if (is_local_name(boundary, "innerBoundaryIs")) return PartShape::inner_boundary;
  return PartShape::other;
}

// Whether an element's text holds coordinates: its qualified name ends in "coordinates" (so a
// prefixed "kml:coordinates" counts too).
inline bool is_coordinates_element(std::string_view name) { return name.ends_with("coordinates"); }

class KmlTags {
 public:
  // A start tag that is not a coordinates one: a Placemark begins, or its name; or an element
  // whose points the rule does not read (see note_unread_tag).
  // Inline, and most tags end in none of the letters of interest, so they cost two compares of
  // depths and that test.
  void start_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink) {
    text_pending_ = PendingText::none;
    const std::size_t depth = reader.depth();
    note_closed_by(depth);
    if (name.empty() || !may_be_of_interest(name.back())) return;
    const char last = name.back();
    if (last == 'k' && is_local_name(name, "Placemark")) {
      placemark_depth_ = depth;
      has_name_ = false;
      sink.placemark_begins();
    } else if (last == 'e') {
      // The Placemark's own name, not one of a child's.
      if (!has_name_ && placemark_depth_ != 0 && placemark_depth_ + 1 == depth && is_local_name(name, "name") &&
          sink.wants_name()) {
        text_pending_ = PendingText::name;
      }
    } else {
      note_unread_tag(reader, name, sink);
    }
  }
  // A coordinates start tag: its shape and Placemark, for the text that follows.
  void coordinates_start(const XmlPullReader& reader) {
    text_pending_ = PendingText::none;
    note_closed_by(reader.depth());
    pending_shape_ = shape_of_open_coordinates(reader);
    pending_in_placemark_ = placemark_open(reader);
    coordinates_depth_ = reader.depth();
    cut_short_told_ = false;
    if (pending_shape_ == PartShape::other) keep_other_element(reader);
  }
  void end_tag() { text_pending_ = PendingText::none; }

  // Whether the next text or CDATA is wanted: the current Placemark's first name, or the first
  // NetworkLink's href.
  bool awaits_text() const { return text_pending_ != PendingText::none; }
  // That text, unescaped (CDATA as it is).
  void take_text(std::string_view text, ReadingSink& sink);
  void take_name(std::string_view name, ReadingSink& sink) {
    text_pending_ = PendingText::none;
    has_name_ = true;
    sink.placemark_name(name);
  }

  // The text after the last coordinates start tag gave records [first, first + count). The
  // text (unescaped; raw_text as the reader gave it) is told when it stood outside that element.
  void coordinates_read(const XmlPullReader& reader, std::string_view raw_text, std::string_view text,
                        std::uint64_t first, std::uint64_t count, ReadingSink& sink) {
    // The text is the element's own when the element is still the innermost one open: a later
    // coordinates element would have started a text of its own.
    if (coordinates_depth_ == 0 || reader.depth() != coordinates_depth_) text_elsewhere(reader, raw_text, text, sink);
    sink.coordinates_read(pending_shape_, pending_in_placemark_, first, count);
    if (pending_shape_ == PartShape::other && count != 0) sink.other_shape_element(pending_element_);
  }
  // Whether a text or CDATA now lies inside the last coordinates element (in it or a child).
  bool inside_coordinates(const XmlPullReader& reader) const {
    return coordinates_depth_ != 0 && reader.depth() >= coordinates_depth_;
  }
  // Such a text or CDATA, which the rule does not read, on `line`: told once per element.
  void coordinates_content_unread(std::uint64_t line, ReadingSink& sink) {
    if (cut_short_told_) return;
    cut_short_told_ = true;
    sink.coordinates_cut_short(line);
  }

 private:
  enum class PendingText : std::uint8_t { none, name, href };

  // An element opened at the depth of the current Placemark or of the last coordinates element,
  // or above it, shows that one closed; until then it is open whenever the reader is as deep.
  // Kept so from the depths alone, without a look at the open elements' names per tag.
  void note_closed_by(std::size_t depth) {
    if (depth <= placemark_depth_) placemark_depth_ = 0;
    if (depth <= coordinates_depth_) coordinates_depth_ = 0;
  }
  bool placemark_open(const XmlPullReader& reader) const {
    return placemark_depth_ != 0 && placemark_depth_ <= reader.depth();
  }
  // The last letters of "Placemark", "name" and the tags note_unread_tag looks for
  // ("gx:coord", "gx:Track", "NetworkLink", "href", "GroundOverlay", ...), as a set of bits.
  static constexpr std::uint32_t letters_of_interest =
      1u << ('k' - 'a') | 1u << ('e' - 'a') | 1u << ('d' - 'a') | 1u << ('f' - 'a') | 1u << ('y' - 'a');
  static bool may_be_of_interest(char last) {
    const auto letter = static_cast<unsigned>(static_cast<unsigned char>(last) - 'a');
    return letter < 26 && ((letters_of_interest >> letter) & 1u) != 0;
  }
  void note_unread_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink);
  void keep_other_element(const XmlPullReader& reader);
  static void text_elsewhere(const XmlPullReader& reader, std::string_view raw_text, std::string_view text,
                             ReadingSink& sink);

  static constexpr std::size_t no_placemark = static_cast<std::size_t>(-1);

  std::size_t placemark_depth_ = 0;             // the open elements at the current Placemark's start tag; 0: none
  PendingText text_pending_ = PendingText::none;
  bool has_name_ = false;                       // the current Placemark's name is taken
  PartShape pending_shape_ = PartShape::other;
  bool pending_in_placemark_ = false;
  std::string pending_element_;                 // the element around it, for shape "other"

  std::size_t coordinates_depth_ = 0;           // the open elements at the last coordinates start tag; 0: closed
  bool cut_short_told_ = false;                 // of the last coordinates element
  std::uint64_t tracks_seen_ = 0;
  std::uint64_t links_seen_ = 0;
  std::size_t link_index_ = no_placemark;       // the first NetworkLink's index among the open elements
  bool href_taken_ = false;
};

}  // namespace quorvela
