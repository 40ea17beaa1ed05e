// What the KML reader takes from the tags of a document for the account: which geometry each
// coordinates element stands in, from the open elements when its start tag is read, whether it
// lies in a Placemark, and which text is that Placemark's name. Works on tags only, never on
// the coordinates text, so it costs nothing per tuple; the sink is told per Placemark, name and
// coordinates text.
#pragma once

#include <cstddef>
#include <cstdint>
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

class KmlTags {
 public:
  // A start tag that is not a coordinates one: a Placemark begins, or its name.
  void start_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink);
  // A coordinates start tag: its shape and Placemark, for the text that follows.
  void coordinates_start(const XmlPullReader& reader);
  void end_tag() { name_pending_ = false; }

  // Whether the next text or CDATA is the current Placemark's first name.
  bool awaits_name() const { return name_pending_; }
  // That name, unescaped (CDATA as it is).
  void take_name(std::string_view name, ReadingSink& sink) {
    name_pending_ = false;
    has_name_ = true;
    sink.placemark_name(name);
  }

  // The text after the last coordinates start tag gave records [first, first + count).
  void coordinates_read(std::uint64_t first, std::uint64_t count, ReadingSink& sink) const {
    sink.coordinates_read(pending_shape_, pending_in_placemark_, first, count);
  }

 private:
  bool placemark_open(const XmlPullReader& reader) const;

  static constexpr std::size_t no_placemark = static_cast<std::size_t>(-1);

  std::size_t placemark_index_ = no_placemark;  // the current Placemark's index among the open elements
  bool name_pending_ = false;
  bool has_name_ = false;                       // the current Placemark's name is taken
  PartShape pending_shape_ = PartShape::other;
  bool pending_in_placemark_ = false;
};

}  // namespace quorvela
