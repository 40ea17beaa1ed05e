/*
 * Checks the world's coast rings first for form, then for meaning. One test walks them for
 * closure, range and sudden jumps; the other asks on_land about known places. on_land adds no
 * closing edge, so its answers rely on the closure checked by the first test.
 */
#include "picture/world/world_land.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quorvela::picture {
namespace {

// Even-odd rule over every ring: whether the place (in hundredths of a degree) is on land.
bool on_land(int longitude, int latitude) {
  bool inside = false;
  for (std::size_t r = 0; r < world_ring_count(); ++r) {
    const auto ring = world_ring(r);
    for (std::size_t i = 1; i < ring.size(); ++i) {
      const WorldPoint a = ring[i - 1];
      const WorldPoint b = ring[i];
      // Only an edge with exactly one end above the latitude counts, so a coast passing through a
      // vertex at that latitude is crossed once. Horizontal edges drop out as well, which keeps
      // the divisor below from being zero.
      if ((a.latitude > latitude) == (b.latitude > latitude)) continue;
      const double x = a.longitude + static_cast<double>(latitude - a.latitude) * (b.longitude - a.longitude) /
                                         (b.latitude - a.latitude);
      // Counts crossings to the east only; an odd number means inside.
      if (x > longitude) inside = !inside;
    }
  }
  return inside;
}

TEST(WorldLand, RingsAreClosedAndWithinTheWorld) {
  ASSERT_GT(world_ring_count(), 50u);
  for (std::size_t r = 0; r < world_ring_count(); ++r) {
    const auto ring = world_ring(r);
    // A triangle with its first point repeated is the smallest ring enclosing an area.
    ASSERT_GE(ring.size(), 4u) << "ring " << r;
    EXPECT_EQ(ring.front().longitude, ring.back().longitude) << "ring " << r;
    EXPECT_EQ(ring.front().latitude, ring.back().latitude) << "ring " << r;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      EXPECT_LE(std::abs(ring[i].longitude), 18000);
      EXPECT_LE(std::abs(ring[i].latitude), 9000);
      // Arcs joined the wrong way round would show as long jumps along a coast.
      if (i != 0) {
        EXPECT_LT(std::abs(ring[i].latitude - ring[i - 1].latitude), 1500) << "ring " << r << " point " << i;
      }
    }
  }
}

TEST(WorldLand, KnownPlacesFallOnLandOrSea) {
  struct Place {
    const char* name;
    int longitude;
    int latitude;
    bool land;
  };
  // Longitude comes first, east and north positive: 3762, 5575 is 37.62° east, 55.75° north.
  const Place places[] = {
      {"Moscow", 3762, 5575, true},        {"Novosibirsk", 8292, 5503, true},
      {"Cairo", 3124, 3004, true},         {"Brasilia", -4793, -1578, true},
      {"Denver", -10499, 3974, true},      {"Alice Springs", 13388, -2370, true},
      {"mid-Pacific", -15000, 0, false},   {"mid-Atlantic", -3000, 3000, false},
      {"Indian Ocean", 8000, -2000, false}, {"Black Sea", 3400, 4300, false},
  };
  for (const Place& place : places) {
    EXPECT_EQ(on_land(place.longitude, place.latitude), place.land) << place.name;
  }
}

}  // namespace
}  // namespace quorvela::picture
