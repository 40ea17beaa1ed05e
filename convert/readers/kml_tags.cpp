#include "convert/readers/kml_tags.h"

#include "convert/text/line_feeds.h"

namespace quorvela {

bool is_local_name(std::string_view name, std::string_view local) {
  if (!name.ends_with(local)) return false;
  return name.size() == local.size() || name[name.size() - local.size() - 1] == ':';
}


// Point and LineString hold their coordinates directly; a polygon's rings are LinearRings
// inside outerBoundaryIs or innerBoundaryIs. Anything else (a lone LinearRing, a model's
// Location) is "other".
PartShape shape_of_open_coordinates(const XmlPullReader& reader) {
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

// A Placemark begins, or its own name (not one of a child's), or a tag note_unread_tag looks for.
void KmlTags::tag_of_interest(std::size_t depth, const XmlPullReader& reader, std::string_view name,
                              ReadingSink& sink) {
  const char last = name.back();
  if (last == 'k' && is_local_name(name, "Placemark")) {
    placemark_depth_ = depth;
    has_name_ = false;
    sink.placemark_begins();
  } else if (last == 'e') {
    if (!has_name_ && placemark_depth_ != 0 && placemark_depth_ + 1 == depth && is_local_name(name, "name") &&
        sink.wants_name()) {
      text_pending_ = PendingText::name;
    }
  } else {
    note_unread_tag(reader, name, sink);
  }
}

// Elements whose points the rule passes over: a gx:Track's gx:coord points (a gx:MultiTrack
// holds Tracks), a NetworkLink (never fetched) with its href, an image overlay; the last letter
// of the name is one of letters_of_interest.
void KmlTags::note_unread_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink) {
  const std::size_t depth = reader.depth();
  switch (name.back()) {
    case 'd':
      if (is_local_name(name, "coord") && depth >= 2 && is_local_name(reader.open_element(depth - 2), "Track")) {
        sink.track_point();
      }
      break;
    case 'k':
      if (is_local_name(name, "Track")) {
        sink.track_begins(tracks_seen_++ == 0 ? reader.place().line : 0, placemark_open(reader));
      } else if (is_local_name(name, "NetworkLink")) {
        // The first link's href, or none: a later link's would stand for the first.
        link_index_ = links_seen_ == 0 ? depth - 1 : href_taken_ ? link_index_ : no_placemark;
        sink.network_link(links_seen_++ == 0 ? reader.place().line : 0);
      }
      break;
    case 'f':
      if (!href_taken_ && is_local_name(name, "href") && link_index_ < depth &&
          is_local_name(reader.open_element(link_index_), "NetworkLink")) {
        text_pending_ = PendingText::href;
      }
      break;
    case 'y':
      if (is_local_name(name, "GroundOverlay") || is_local_name(name, "ScreenOverlay") ||
          is_local_name(name, "PhotoOverlay")) {
        sink.image_overlay();
      }
      break;
    default: break;
  }
}

void KmlTags::take_text(std::string_view text, ReadingSink& sink) {
  if (text_pending_ != PendingText::href) return take_name(text, sink);
  text_pending_ = PendingText::none;
  href_taken_ = true;
  sink.link_href(text);
}

void KmlTags::coordinates_start(const XmlPullReader& reader) {
  text_pending_ = PendingText::none;
  note_closed_by(reader.depth());
  pending_shape_ = shape_of_open_coordinates(reader);
  pending_in_placemark_ = placemark_open(reader);
  coordinates_depth_ = reader.depth();
  cut_short_told_ = false;
  if (pending_shape_ == PartShape::other) {
    const std::size_t depth = reader.depth();
    pending_element_ = depth >= 2 ? reader.open_element(depth - 2) : std::string_view();
  }
}

void KmlTags::text_elsewhere(const XmlPullReader& reader, std::string_view raw_text, std::string_view text,
                             ReadingSink& sink) {
  // The reader stands just after the raw text.
  sink.coordinates_text_elsewhere(reader.place().line - count_line_feeds(raw_text), text);
}

}  // namespace quorvela
