// Where a record lands in a box: an equirectangular projection in which a degree of longitude
// counts cos(mid-latitude) of a degree of latitude, scaled so the zone's bounding box fits the
// box and centred in it. The box runs east from its west longitude, across the 180th meridian
// where it crosses it, and the longitudes run on continuously there: 179.5° and -179.5° are a
// degree apart, not 359.
#pragma once

#include "convert/records/point_record.h"
#include "convert/records/record_range.h"
#include "picture/geometry.h"

namespace quorvela::picture {

// Near the poles cos(mid-latitude) goes to 0 and a zone would shrink to a vertical stroke; the
// stretch stops at that of this latitude. Latitudes beyond ±90 (records are not range-checked)
// count as the pole.
inline constexpr double stretch_limit_latitude = 85.0;

// How many degrees of latitude a degree of longitude is drawn as at this mid-latitude (degrees).
double longitude_stretch(double mid_latitude);

class Projection {
 public:
  // Fits the records' bounding box into `area`. A zone without extent in one direction (a line
  // along a meridian or a parallel) is scaled by the other; a single point lies in the area's
  // centre. An area without width or height squeezes everything to its centre line.
  Projection(const RecordRange& box, const Rect& area);

  Point place(PointRecord record) const;
  // The bounding box as drawn: the rectangle of the four corners.
  Rect drawn_bounds() const;

 private:
  double west_;
  double north_;
  double lon_span_;  // of the box, in degrees
  bool wraps_;       // whether the box lies within ±180°, where longitudes go round the world
  double stretch_;
  double pixels_per_degree_;
  double left_;
  double top_;
  double width_;   // of the drawn bounds
  double height_;
};

}  // namespace quorvela::picture
