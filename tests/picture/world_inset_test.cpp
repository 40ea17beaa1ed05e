// The world map of a picture: the coasts thinned into its frame, cut at the 180th meridian; the
// zone's box marked where it lies, at least the least mark each way, in two pieces across the
// meridian, and at the map's edge for values beyond the world.
#include "picture/world_inset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "picture/world/world_land.h"

namespace quorvela::picture {
namespace {

constexpr std::int32_t deg(double degrees) { return static_cast<std::int32_t>(std::lround(degrees * 1e6)); }

RecordRange box(double south, double north, double west, double east) {
  return {deg(south), deg(north), deg(west), deg(east), 0};
}

const Rect frame{{500, 10}, {620, 70}};  // 120 x 60: a third of a pixel a degree

TEST(WorldInset, TheCoastsAreThinnedIntoTheFrameWithoutALineAcrossIt) {
  const WorldInset inset = build_world_inset(box(55, 56, 37, 38), frame, 4);
  EXPECT_EQ(inset.frame, frame);
  std::size_t world_points = 0;
  for (std::size_t r = 0; r < world_ring_count(); ++r) world_points += world_ring(r).size();
  EXPECT_GT(inset.land.size(), 300u);
  EXPECT_LT(inset.land.size(), world_points);  // two points in one pixel are one
  ASSERT_FALSE(inset.coast_starts.empty());
  EXPECT_EQ(inset.coast_starts.front(), 0u);
  EXPECT_GE(inset.coast_starts.size(), world_ring_count());
  for (std::size_t i = 0; i < inset.coast_starts.size(); ++i) {
    const std::size_t begin = inset.coast_starts[i];
    const std::size_t end = i + 1 < inset.coast_starts.size() ? inset.coast_starts[i + 1] : inset.land.size();
    ASSERT_LE(begin, end);
    for (std::size_t k = begin; k < end; ++k) {
      const Point p = inset.land[k];
      ASSERT_TRUE(p.x >= frame.min.x && p.x <= frame.max.x && p.y >= frame.min.y && p.y <= frame.max.y);
      // No step along a coast runs across half the map: the rings that meet the meridian are cut.
      if (k != begin) {
        ASSERT_LT(std::abs(p.x - inset.land[k - 1].x), frame.width() / 2) << "line " << i;
      }
    }
  }
}

TEST(WorldInset, TheZonesBoxIsMarkedWhereItLies) {
  struct Case {
    const char* what;
    RecordRange range;
    std::vector<Rect> marks;
  };
  // x = 500 + (longitude + 180) / 3, y = 10 + (90 - latitude) / 3.
  const Case cases[] = {
      // Moscow written "lat,lon": 55.6..55.9° east, 37.4..37.85° north, south of the Caspian;
      // far below a pixel, so 4 pixels each way about its middle.
      {"a small box", box(37.4, 37.85, 55.6, 55.9), {{{576.58334f, 25.458334f}, {580.58334f, 29.458334f}}}},
      {"a large box as it is", box(-30, 60, -90, 90), {{{530, 20}, {590, 50}}}},
      {"the whole world", box(-90, 90, -180, 180), {{{500, 10}, {620, 70}}}},
      // Chukotka: 179.5° to -179.5°, its 4 pixels split at the edges of the map, 2 on each side.
      {"across the 180th meridian", box(66, 67, 179.5, -179.5),
       {{{618, 15.833333f}, {620, 19.833333f}}, {{500, 15.833333f}, {502, 19.833333f}}}},
      {"across the meridian, wide", box(0, 30, 150, -150),
       {{{610, 30}, {620, 40}}, {{500, 30}, {510, 40}}}},
      // 179..180°: its 4 pixels about 179.5°, and what passes the edge comes back at the other.
      {"touching 180 from the west", box(0, 3, 179, 180),
       {{{617.83334f, 37.5f}, {620, 41.5f}}, {{500, 37.5f}, {501.83334f, 41.5f}}}},
      // Beyond the world: kept to the map's edge, still 4 pixels tall (and wide).
      {"latitudes beyond 90", box(100, 130, 10, 20), {{{563, 10}, {567, 14}}}},
  };
  for (const Case& c : cases) {
    const WorldInset inset = build_world_inset(c.range, frame, 4);
    ASSERT_EQ(inset.zone_marks.size(), c.marks.size()) << c.what;
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_NEAR(inset.zone_marks[i].min.x, c.marks[i].min.x, 1e-3) << c.what << " " << i;
      EXPECT_NEAR(inset.zone_marks[i].min.y, c.marks[i].min.y, 1e-3) << c.what << " " << i;
      EXPECT_NEAR(inset.zone_marks[i].max.x, c.marks[i].max.x, 1e-3) << c.what << " " << i;
      EXPECT_NEAR(inset.zone_marks[i].max.y, c.marks[i].max.y, 1e-3) << c.what << " " << i;
    }
  }
}

}  // namespace
}  // namespace quorvela::picture
