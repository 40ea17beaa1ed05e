// Where a record lands in a box: an equirectangular projection in which a degree of longitude
// counts cos(mid-latitude) of a degree of latitude, scaled so the zone's bounding box fits the
// box and centred in it. Longitudes are taken as they are: a zone across ±180 is not wrapped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "convert/records/point_buffer.h"
#include "picture/geometry.h"

namespace quorvela::picture {

// The extremes of the records, in stored millionths of a degree.
struct Bounds {
  std::int32_t south = 0;  // least latitude
  std::int32_t north = 0;  // greatest latitude
  std::int32_t west = 0;   // least longitude
  std::int32_t east = 0;   // greatest longitude

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Nothing for no records.
std::optional<Bounds> bounds_of(std::span<const PointRecord> records);

// Near the poles cos(mid-latitude) goes to 0 and a zone would shrink to a vertical stroke; the
// stretch stops at that of this latitude. Latitudes beyond ±90 (records are not range-checked)
// count as the pole.
inline constexpr double stretch_limit_latitude = 85.0;

// How many degrees of latitude a degree of longitude is drawn as at this mid-latitude (degrees).
double longitude_stretch(double mid_latitude);

class Projection {
 public:
  // Fits the bounds into `area`. A zone without extent in one direction (a line along a
  // meridian or a parallel) is scaled by the other; a single point lies in the area's centre.
  // An area without width or height squeezes everything to its centre line.
  Projection(const Bounds& bounds, const Rect& area);

  Point place(PointRecord record) const;
  // The bounding box as drawn: the rectangle of the four corners.
  Rect drawn_bounds() const;

 private:
  double west_;
  double north_;
  double stretch_;
  double pixels_per_degree_;
  double left_;
  double top_;
  double width_;   // of the drawn bounds
  double height_;
};

}  // namespace quorvela::picture
