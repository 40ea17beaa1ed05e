#include "picture/world_inset.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "picture/pixel_decimation.h"
#include "picture/world/world_land.h"

namespace quorvela::picture {
namespace {

constexpr double micro = 1e-6;
constexpr double world_hundredths = 1e-2;

// Every coast point fits: the rings are never thinned as a scatter, only to the pixels.
constexpr std::size_t land_budget = 1 << 16;
constexpr float land_cell_limit = 1 << 20;

void thin_land(WorldInset& inset) {
  PixelDecimation decimation(land_budget, land_cell_limit);
  for (std::size_t r = 0; r < world_ring_count(); ++r) {
    if (r != 0) decimation.start_path();
    const std::span<const WorldPoint> ring = world_ring(r);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const WorldPoint p = ring[i];
      // A step of more than half the world goes round the back of it: the line ends at one edge
      // of the map and goes on from the other.
      if (i != 0 && std::abs(p.longitude - ring[i - 1].longitude) > 18000) decimation.start_path();
      decimation.add(world_map_place(inset.frame, p.longitude * world_hundredths, p.latitude * world_hundredths));
    }
  }
  inset.land = decimation.finish();
  inset.coast_starts = decimation.path_starts();
}

// [low, high] grown about its middle to at least `least`, then moved to lie within [begin, end].
void widen_within(float& low, float& high, float least, float begin, float end) {
  if (high - low < least) {
    const float middle = (low + high) / 2;
    low = middle - least / 2;
    high = middle + least / 2;
  }
  if (low < begin) {
    high += begin - low;
    low = begin;
  }
  if (high > end) {
    low = std::max(begin, low - (high - end));
    high = end;
  }
}

}  // namespace

Point world_map_place(const Rect& frame, double longitude, double latitude) {
  const double x = frame.min.x + (longitude + 180.0) / 360.0 * frame.width();
  const double y = frame.min.y + (90.0 - latitude) / 180.0 * frame.height();
  return {static_cast<float>(x), static_cast<float>(y)};
}

WorldInset build_world_inset(const RecordRange& box, const Rect& frame, float min_mark) {
  WorldInset inset;
  inset.frame = frame;
  thin_land(inset);

  const auto clamp_degrees = [](std::int32_t value, double limit) { return std::clamp(value * micro, -limit, limit); };
  const double west = clamp_degrees(box.west_longitude, 180.0);
  const double north = clamp_degrees(box.max_latitude, 90.0);
  const double south = clamp_degrees(box.min_latitude, 90.0);
  // Across the meridian the box runs on past the map's east edge: x from west's place onwards.
  const double east = box.crosses_180th_meridian() ? clamp_degrees(box.east_longitude, 180.0) + 360.0
                                                   : clamp_degrees(box.east_longitude, 180.0);
  const Point north_west = world_map_place(frame, west, north);
  const Point south_east = world_map_place(frame, east, south);
  float left = north_west.x;
  float right = south_east.x;
  float top = north_west.y;
  float bottom = south_east.y;
  widen_within(top, bottom, min_mark, frame.min.y, frame.max.y);
  if (right - left < min_mark) {
    const float middle = (left + right) / 2;
    left = middle - min_mark / 2;
    right = middle + min_mark / 2;
  }
  // What runs past one edge of the map comes back in at the other.
  const float width = frame.width();
  if (right > frame.max.x && left < frame.max.x) {
    inset.zone_marks.push_back({{left, top}, {frame.max.x, bottom}});
    inset.zone_marks.push_back({{frame.min.x, top}, {right - width, bottom}});
  } else if (left < frame.min.x && right > frame.min.x) {
    inset.zone_marks.push_back({{left + width, top}, {frame.max.x, bottom}});
    inset.zone_marks.push_back({{frame.min.x, top}, {right, bottom}});
  } else if (right > frame.max.x) {
    inset.zone_marks.push_back({{left - width, top}, {right - width, bottom}});
  } else {
    inset.zone_marks.push_back({{left, top}, {right, bottom}});
  }
  return inset;
}

}  // namespace quorvela::picture
