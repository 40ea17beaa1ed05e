/*
 * Turns records into pixel positions with one linear mapping. The constructor derives a single
 * scale and the top-left offset from the bounding box and the area, and nothing changes them
 * afterwards. Placing a record then takes only its distance east and south of the box's north-west
 * corner, times that scale, with longitudes also multiplied by the stretch.
 */
#include "picture/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvela::picture {
namespace {

constexpr double micro = 1e-6;

bool within_world(std::int32_t longitude) { return longitude >= -180'000'000 && longitude <= 180'000'000; }

}  // namespace

double longitude_stretch(double mid_latitude) {
  // The absolute value makes south behave like north, and the upper limit keeps the cosine above
  // zero.
  const double limited = std::clamp(std::abs(mid_latitude), 0.0, stretch_limit_latitude);
  return std::cos(limited * std::numbers::pi / 180.0);
}

Projection::Projection(const RecordRange& box, const Rect& area)
    : west_(box.west_longitude * micro),
      north_(box.max_latitude * micro),
      lon_span_(static_cast<double>(box.longitude_span()) * micro),
      wraps_(within_world(box.west_longitude) && within_world(box.east_longitude)) {
  // Widened to double before subtracting: the spans of int32 values overflow int32.
  const double lat_span = (static_cast<double>(box.max_latitude) - box.min_latitude) * micro;
  const double lon_span = lon_span_;
  stretch_ = longitude_stretch((static_cast<double>(box.max_latitude) + box.min_latitude) * 0.5 * micro);
  const double area_width = std::max(0.0, static_cast<double>(area.width()));
  const double area_height = std::max(0.0, static_cast<double>(area.height()));
  const double x_span = lon_span * stretch_;
  if (x_span > 0 && lat_span > 0) {
    // The smaller ratio lets both directions fit: spans of 2 by 1 in a 400 by 300 area give
    // min(200, 300) = 200, drawn 400 by 200 with 50 pixels free above and below.
    pixels_per_degree_ = std::min(area_width / x_span, area_height / lat_span);
  } else if (x_span > 0) {
    pixels_per_degree_ = area_width / x_span;
  } else if (lat_span > 0) {
    pixels_per_degree_ = area_height / lat_span;
  } else {
    // Avoids dividing by zero; with both drawn sizes 0, the offsets below become the area's
    // centre.
    pixels_per_degree_ = 0;
  }
  width_ = x_span * pixels_per_degree_;
  height_ = lat_span * pixels_per_degree_;
  left_ = area.min.x + (area_width - width_) * 0.5;
  top_ = area.min.y + (area_height - height_) * 0.5;
}

Point Projection::place(PointRecord record) const {
  // East of the box's west edge, once round the world more or less where that brings the
  // longitude into a box within the world: past the 180th meridian, or -180° as 180°.
  double east = record.longitude * micro - west_;
  // In a box from 170° east to -170° (span 20), -175° starts as -345 and becomes 15.
  if (wraps_ && east < 0 && east + 360 <= lon_span_) east += 360;
  if (wraps_ && east > lon_span_ && east - 360 >= 0) east -= 360;
  const double x = left_ + east * stretch_ * pixels_per_degree_;
  // Latitude grows northwards but y grows downwards, hence the subtraction from the north edge.
  const double y = top_ + (north_ - record.latitude * micro) * pixels_per_degree_;
  return {static_cast<float>(x), static_cast<float>(y)};
}

Rect Projection::drawn_bounds() const {
  return {{static_cast<float>(left_), static_cast<float>(top_)},
          {static_cast<float>(left_ + width_), static_cast<float>(top_ + height_)}};
}

}  // namespace quorvela::picture
