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
bool is_local_name(std::string_view name, std::string_view local);

// The geometry of a coordinates element, the innermost of `reader`'s open elements.
PartShape shape_of_open_coordinates(const XmlPullReader& reader);

// Whether an element's text holds coordinates: its qualified name ends in "coordinates" (so a
// prefixed "kml:coordinates" counts too).
inline bool is_coordinates_element(std::string_view name) { return name.ends_with("coordinates"); }

class KmlTags {
 public:
  // A start tag that is not a coordinates one: a Placemark begins, or its name; or an element
  // whose points the rule does not read (see note_unread_tag).
  void start_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink);
  // A coordinates start tag: its shape and Placemark, for the text that follows.
  void coordinates_start(const XmlPullReader& reader);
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
                        std::uint64_t first, std::uint64_t count, ReadingSink& sink);
  // Whether a text or CDATA now lies inside the last coordinates element (in it or a child).
  bool inside_coordinates(const XmlPullReader& reader) const {
    return coordinates_depth_ != 0 && reader.depth() >= coordinates_depth_ &&
           is_coordinates_element(reader.open_element(coordinates_depth_ - 1));
  }
  // Such a text or CDATA, which the rule does not read, on `line`: told once per element.
  void coordinates_content_unread(std::uint64_t line, ReadingSink& sink) {
    if (cut_short_told_) return;
    cut_short_told_ = true;
    sink.coordinates_cut_short(line);
  }

 private:
  enum class PendingText : std::uint8_t { none, name, href };

  bool placemark_open(const XmlPullReader& reader) const;
  // The last letters of the tags note_unread_tag looks for ("gx:coord", "gx:Track",
  // "NetworkLink", "href", "GroundOverlay", ...): any other tag costs this test alone.
  static bool may_name_unread_tag(char last) { return last == 'd' || last == 'k' || last == 'f' || last == 'y'; }
  void note_unread_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink);

  static constexpr std::size_t no_placemark = static_cast<std::size_t>(-1);

  std::size_t placemark_index_ = no_placemark;  // the current Placemark's index among the open elements
  PendingText text_pending_ = PendingText::none;
  bool has_name_ = false;                       // the current Placemark's name is taken
  PartShape pending_shape_ = PartShape::other;
  bool pending_in_placemark_ = false;
  std::string pending_element_;                 // the element around it, for shape "other"

  std::size_t coordinates_depth_ = 0;           // the open elements at the last coordinates start tag
  bool cut_short_told_ = false;                 // of the last coordinates element
  std::uint64_t tracks_seen_ = 0;
  std::uint64_t links_seen_ = 0;
  std::size_t link_index_ = no_placemark;       // the first NetworkLink's index among the open elements
  bool href_taken_ = false;
};

}  // namespace quorvela
