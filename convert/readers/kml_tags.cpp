#include "convert/readers/kml_tags.h"

#include "convert/text/line_feeds.h"

namespace quorvela {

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

void KmlTags::keep_other_element(const XmlPullReader& reader) {
  const std::size_t depth = reader.depth();
  pending_element_ = depth >= 2 ? reader.open_element(depth - 2) : std::string_view();
}

void KmlTags::text_elsewhere(const XmlPullReader& reader, std::string_view raw_text, std::string_view text,
                             ReadingSink& sink) {
  // The reader stands just after the raw text.
  sink.coordinates_text_elsewhere(reader.place().line - count_line_feeds(raw_text), text);
}

}  // namespace quorvela
