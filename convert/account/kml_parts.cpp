#include "convert/account/kml_parts.h"

#include <utility>

namespace quorvela {

namespace {

// Room for every part that is kept, taken with the first: a vector that doubled its way there
// would touch twice the memory, and a first touch of a page costs more than the copying.
template <class Items>
void reserve_once(Items& items) {
  if (items.capacity() == 0) items.reserve(ConversionAccount::max_kept_parts);
}

}  // namespace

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

bool KmlParts::placemark_open(const XmlPullReader& reader) const {
  return placemark_index_ != no_placemark && placemark_index_ < reader.depth() &&
         is_local_name(reader.open_element(placemark_index_), "Placemark");
}

void KmlParts::start_tag(const XmlPullReader& reader, std::string_view name) {
  name_pending_ = false;
  if (is_local_name(name, "Placemark")) {
    placemark_index_ = reader.depth() - 1;
    has_name_ = false;
    name_.clear();
    name_slot_ = RecordPart::no_name;
    first_part_ = static_cast<std::size_t>(-1);
  } else if (is_local_name(name, "name") && !has_name_ && names_needed() && placemark_index_ + 2 == reader.depth() &&
             placemark_open(reader)) {
    name_pending_ = true;  // the Placemark's own name, not one of a child's
  }
}

void KmlParts::coordinates_start(const XmlPullReader& reader) {
  name_pending_ = false;
  pending_shape_ = shape_of_open_coordinates(reader);
  pending_in_placemark_ = placemark_open(reader);
}

std::uint32_t KmlParts::name_for_part(ConversionAccount& account) {
  if (!has_name_) return RecordPart::no_name;
  if (name_slot_ == RecordPart::no_name) {
    name_slot_ = static_cast<std::uint32_t>(account.names.size());
    reserve_once(account.names);
    account.names.push_back(std::move(name_));  // the slot stands for it from now on
  }
  return name_slot_;
}

void KmlParts::take_name(std::string_view name, ConversionAccount& account) {
  name_pending_ = false;
  has_name_ = true;
  name_ = capped_text(name);
  // A name after the geometry still names the parts read before it.
  if (first_part_ >= account.parts.size()) return;
  const std::uint32_t slot = name_for_part(account);
  for (std::size_t i = first_part_; i < account.parts.size(); ++i) account.parts[i].name = slot;
}

void KmlParts::coordinates_read(std::uint64_t first, std::uint64_t count, std::uint64_t rejected,
                                ConversionAccount& account) {
  if (count == 0) return;
  ++account.part_total;
  ++account.parts_of_shape[static_cast<std::size_t>(pending_shape_)];
  if (account.parts.size() >= ConversionAccount::max_kept_parts) {
    parts_full_ = true;
    return;
  }
  RecordPart part{first, count, rejected, pending_shape_, RecordPart::no_name};
  if (pending_in_placemark_) {
    if (first_part_ > account.parts.size()) first_part_ = account.parts.size();
    part.name = name_for_part(account);
  }
  reserve_once(account.parts);
  account.parts.push_back(part);
}

}  // namespace quorvela
