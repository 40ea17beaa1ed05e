// A small map of the world in a corner of a zone's picture with the zone's box marked on it, so
// that the operator sees where on the Earth the zone lies: a file written "lat,lon" instead of
// "lon,lat" lands far from home though every value in it is in range. The map is
// equirectangular, the world from -180° to 180° across and 90° to -90° down; its coasts are
// thinned to its pixels when the picture is built, so a frame draws a few hundred points.
#pragma once

#include <cstddef>
#include <vector>

#include "convert/records/record_range.h"
#include "picture/geometry.h"

namespace quorvela::picture {

struct WorldInset {
  Rect frame;                            // the map's box within the picture
  // The coasts, one line after another: a ring of the land, cut where it meets the map's edge
  // at the 180th meridian, so that no line runs across the map.
  std::vector<Point> land;
  std::vector<std::size_t> coast_starts;  // where each line begins in `land`; it ends where the next begins
  // The zone's box, at least `min_mark` pixels each way: one rectangle, or two where it runs
  // across the map's edge (a box across the 180th meridian).
  std::vector<Rect> zone_marks;

  friend bool operator==(const WorldInset&, const WorldInset&) = default;
};

// The map in `frame` with `box` marked. Latitudes beyond ±90° and longitudes beyond ±180° are
// marked at the map's edge.
[[nodiscard]] WorldInset build_world_inset(const RecordRange& box, const Rect& frame, float min_mark);

// Where a place (in degrees) lies on the map in `frame`.
Point world_map_place(const Rect& frame, double longitude, double latitude);

}  // namespace quorvela::picture
