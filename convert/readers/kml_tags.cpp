#include "convert/readers/kml_tags.h"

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

bool KmlTags::placemark_open(const XmlPullReader& reader) const {
  return placemark_index_ != no_placemark && placemark_index_ < reader.depth() &&
         is_local_name(reader.open_element(placemark_index_), "Placemark");
}

void KmlTags::start_tag(const XmlPullReader& reader, std::string_view name, ReadingSink& sink) {
  name_pending_ = false;
  if (is_local_name(name, "Placemark")) {
    placemark_index_ = reader.depth() - 1;
    has_name_ = false;
    sink.placemark_begins();
  } else if (is_local_name(name, "name") && !has_name_ && placemark_index_ + 2 == reader.depth() &&
             placemark_open(reader) && sink.wants_name()) {
    name_pending_ = true;  // the Placemark's own name, not one of a child's
  }
}

void KmlTags::coordinates_start(const XmlPullReader& reader) {
  name_pending_ = false;
  pending_shape_ = shape_of_open_coordinates(reader);
  pending_in_placemark_ = placemark_open(reader);
}

}  // namespace quorvela
