// Where records land: the fit of the bounding box into an area, the longitude stretch by the
// mid-latitude and its limit near the poles, lines without width or height, a single point,
// a zone across the 180th meridian and the extremes of the stored range.
#include "picture/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "convert/records/point_buffer.h"

namespace quorvela::picture {
namespace {

constexpr std::int32_t deg(double degrees) { return static_cast<std::int32_t>(degrees * 1e6); }
PointRecord at(double latitude, double longitude) { return {deg(latitude), deg(longitude)}; }

// The records' box as a conversion's account holds it.
RecordRange box_of(const std::vector<PointRecord>& records) {
  PointBuffer buffer;
  for (const PointRecord& r : records) buffer.append(r.latitude, r.longitude);
  return buffer.range();
}

constexpr float tolerance = 1e-3f;

void expect_near(Point actual, Point expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(LongitudeStretch, CosineOfTheMidLatitudeUpToTheLimit) {
  const double limit = std::cos(85.0 * std::numbers::pi / 180.0);
  const struct {
    double mid_latitude;
    double stretch;
  } cases[] = {
      {0, 1},        {60, 0.5},      {-60, 0.5},     {45, std::sqrt(0.5)}, {85, limit},
      {89.99, limit}, {90, limit},   {-90, limit},   {200, limit},         {-2147.483648, limit},
  };
  for (const auto& c : cases) EXPECT_NEAR(longitude_stretch(c.mid_latitude), c.stretch, 1e-12) << c.mid_latitude;
}

TEST(Projection, FitsTheBoundsAndCentresThemInTheArea) {
  const Rect area{{0, 0}, {200, 100}};
  // At the equator a degree is a degree both ways: a 2° square in a 200 x 100 area is 100 px
  // tall and wide, in the middle.
  const std::vector<PointRecord> square = {at(1, -1), at(-1, 1), at(0, 0)};
  const Projection p(box_of(square), area);
  expect_near(p.place(at(1, -1)), {50, 0}, "north-west");
  expect_near(p.place(at(-1, 1)), {150, 100}, "south-east");
  expect_near(p.place(at(0, 0)), {100, 50}, "centre");
  expect_near(p.place(at(0.5, -0.5)), {75, 25}, "between");
  const Rect drawn = p.drawn_bounds();
  expect_near(drawn.min, {50, 0}, "drawn min");
  expect_near(drawn.max, {150, 100}, "drawn max");
}

TEST(Projection, ALongitudeDegreeCountsCosOfTheMidLatitude) {
  // Around 60° a degree of longitude is half one of latitude: 4° by 2° is drawn square.
  const std::vector<PointRecord> zone = {at(61, 10), at(59, 14)};
  const Projection p(box_of(zone), Rect{{10, 20}, {110, 120}});
  expect_near(p.place(at(61, 10)), {10, 20}, "north-west");
  expect_near(p.place(at(59, 14)), {110, 120}, "south-east");
  expect_near(p.place(at(60, 12)), {60, 70}, "centre");
}

TEST(Projection, NearThePoleTheStretchStopsAtItsLimit) {
  const double limit = std::cos(85.0 * std::numbers::pi / 180.0);
  // 89..90° and 360° of longitude: wide by 360 * cos 85° = 31.4° against 1° of latitude. The
  // cap spans more than half the world besides -180° and 180°, so its box goes around it.
  const std::vector<PointRecord> cap = {at(90, -180), at(89.5, -90), at(89.5, 0), at(89.5, 90), at(89, 180)};
  const Projection p(box_of(cap), Rect{{0, 0}, {1000, 1000}});
  const float width = 1000;
  const auto height = static_cast<float>(1000 / (360 * limit));
  expect_near(p.place(at(90, -180)), {0, (1000 - height) / 2}, "north-west");
  expect_near(p.place(at(89, 180)), {width, (1000 + height) / 2}, "south-east");
}

TEST(Projection, LinesWithoutWidthOrHeightAndASinglePoint) {
  const Rect area{{0, 0}, {200, 100}};
  // Along a meridian: scaled by its height, in the middle of the width.
  const std::vector<PointRecord> meridian = {at(10, 5), at(20, 5)};
  const Projection m(box_of(meridian), area);
  expect_near(m.place(at(20, 5)), {100, 0}, "meridian north");
  expect_near(m.place(at(10, 5)), {100, 100}, "meridian south");
  // Along the equator: scaled by its width, in the middle of the height.
  const std::vector<PointRecord> parallel = {at(0, -10), at(0, 10)};
  const Projection e(box_of(parallel), area);
  expect_near(e.place(at(0, -10)), {0, 50}, "parallel west");
  expect_near(e.place(at(0, 10)), {200, 50}, "parallel east");
  // One point, or many equal ones: the centre.
  const std::vector<PointRecord> one = {at(55.75, 37.61)};
  const Projection o(box_of(one), area);
  expect_near(o.place(one[0]), {100, 50}, "single point");
}

TEST(Projection, AZoneAcrossThe180thMeridianRunsOnAcrossIt) {
  // 179.5° and -179.5° are 1° apart on the globe, and so drawn: the box runs east from 179.5°,
  // with 180° and -180° in its middle.
  const std::vector<PointRecord> zone = {at(0, 179.5), at(0, -179.5)};
  const Projection p(box_of(zone), Rect{{0, 0}, {359, 100}});
  expect_near(p.place(at(0, 179.5)), {0, 50}, "west");
  expect_near(p.place(at(0, -179.5)), {359, 50}, "east");
  expect_near(p.place(at(0, 180)), {179.5f, 50}, "180°");
  expect_near(p.place(at(0, -180)), {179.5f, 50}, "-180°");
  expect_near(p.place(at(0, 179.75)), {89.75f, 50}, "west of 180°");
  expect_near(p.place(at(0, -179.75)), {269.25f, 50}, "east of 180°");

  // A zone cut at the meridian, its edges written as 180° and -180°: the same box.
  const std::vector<PointRecord> cut = {at(0, 179.5), at(0, 180), at(0, -180), at(0, -179.5)};
  const Projection c(box_of(cut), Rect{{0, 0}, {100, 100}});
  expect_near(c.place(at(0, 179.5)), {0, 50}, "cut: west");
  expect_near(c.place(at(0, 180)), {50, 50}, "cut: 180°");
  expect_near(c.place(at(0, -180)), {50, 50}, "cut: -180°");
  expect_near(c.place(at(0, -179.5)), {100, 50}, "cut: east");

  // Ending on the meridian from the west, written as -180°: drawn at the east edge.
  const std::vector<PointRecord> east_end = {at(0, 170), at(0, 175), at(0, -180)};
  const Projection e(box_of(east_end), Rect{{0, 0}, {100, 100}});
  expect_near(e.place(at(0, 170)), {0, 50}, "ending at -180°: west");
  expect_near(e.place(at(0, -180)), {100, 50}, "ending at -180°: as 180°, east");
}

TEST(Projection, TheExtremesOfTheStoredRangeStayInTheArea) {
  constexpr auto low = std::numeric_limits<std::int32_t>::min();
  constexpr auto high = std::numeric_limits<std::int32_t>::max();
  const std::vector<PointRecord> zone = {{low, low}, {high, high}, {0, 0}};
  const Projection p(box_of(zone), Rect{{0, 0}, {100, 100}});
  expect_near(p.place({high, low}), {0, 0}, "north-west");
  expect_near(p.place({low, high}), {100, 100}, "south-east");
  expect_near(p.place({0, 0}), {50, 50}, "zero");
}

TEST(Projection, AnAreaWithoutWidthOrHeightSqueezesToItsCentreLine) {
  const std::vector<PointRecord> zone = {at(1, -1), at(-1, 1)};
  const struct {
    Rect area;
    Point north_west;
    Point south_east;
  } cases[] = {
      {{{10, 10}, {10, 10}}, {10, 10}, {10, 10}},
      {{{0, 0}, {0, 50}}, {0, 25}, {0, 25}},
      {{{0, 0}, {80, 0}}, {40, 0}, {40, 0}},
      {{{0, 0}, {-5, -5}}, {0, 0}, {0, 0}},  // inverted: no room either
  };
  for (const auto& c : cases) {
    const Projection p(box_of(zone), c.area);
    const Point nw = p.place(at(1, -1));
    const Point se = p.place(at(-1, 1));
    EXPECT_TRUE(std::isfinite(nw.x) && std::isfinite(nw.y) && std::isfinite(se.x) && std::isfinite(se.y));
    expect_near(nw, c.north_west, "north-west");
    expect_near(se, c.south_east, "south-east");
  }
}

}  // namespace
}  // namespace quorvela::picture
