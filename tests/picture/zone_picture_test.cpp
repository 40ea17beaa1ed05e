// The assembled picture: its box and sizes at the display's pixels per point, the range it is
// fitted to, the line of the records, the corner texts beside the drawn bounding box, an empty
// file, a box without room, and ten million records within the budget.
#include "picture/zone_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quorvela::picture {
namespace {

// 200 x 100 with 10 px texts: bands of 14 px above and below, dots of 2 px, so the drawing
// area is (1, 15) to (199, 85).
constexpr Layout small{200, 100, 10, 2, 1, 1000, 1};

const std::vector<PointRecord> diagonal = {{1000000, -1000000}, {-1000000, 1000000}};

TEST(ZonePicture, TheLineAndTheCornerTextsBesideTheDrawnBounds) {
  const ZonePicture p = build_zone_picture(diagonal, small, 1);
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 100);
  EXPECT_EQ(p.record_count, 2u);
  EXPECT_EQ(p.range, (RecordRange{-1000000, 1000000, -1000000, 1000000, 0}));
  // 2° by 2° at the equator in 198 x 70: 70 px square, centred.
  EXPECT_EQ(p.drawn_bounds, (Rect{{65, 15}, {135, 85}}));
  EXPECT_EQ(p.line, (std::vector<Point>{{65, 15}, {135, 85}}));
  // North-west above its corner (a gap of 2 and half a dot), south-east below its corner.
  EXPECT_EQ(p.labels, (std::vector<Label>{{"1.000000, -1.000000", {65, 2}, Align::left},
                                          {"-1.000000, 1.000000", {135, 88}, Align::right}}));
  EXPECT_EQ(p.palette, preview_palette);
}

TEST(ZonePicture, IsFittedToTheRangeItIsGiven) {
  // The account's range, here twice the records' extent: 4° by 4° in 198 x 70, the records at
  // a quarter and three quarters of the drawn box, and its corners in the texts.
  const RecordRange account_range{-2000000, 2000000, -2000000, 2000000, 0};
  const ZonePicture p = build_zone_picture(diagonal, account_range, {}, small, 1);
  EXPECT_EQ(p.range, account_range);
  EXPECT_EQ(p.drawn_bounds, (Rect{{65, 15}, {135, 85}}));
  EXPECT_EQ(p.line, (std::vector<Point>{{82.5f, 32.5f}, {117.5f, 67.5f}}));
  ASSERT_EQ(p.labels.size(), 2u);
  EXPECT_EQ(p.labels[0].text, "2.000000, -2.000000");
  EXPECT_EQ(p.labels[1].text, "-2.000000, 2.000000");
  // Records read on their own are fitted to their own range: the picture above.
  EXPECT_EQ(build_zone_picture(diagonal, small, 1),
            build_zone_picture(diagonal, RecordRange{-1000000, 1000000, -1000000, 1000000, 0}, {}, small, 1));
}

TEST(ZonePicture, IsBuiltForThePixelsPerPoint) {
  const ZonePicture one = build_zone_picture(diagonal, small, 1);
  const ZonePicture two = build_zone_picture(diagonal, small, 2);
  EXPECT_EQ(two.width, 400);
  EXPECT_EQ(two.height, 200);
  EXPECT_EQ(two.label_size, 20);
  EXPECT_EQ(two.dot_size, 4);
  EXPECT_EQ(two.line_width, 2);
  ASSERT_EQ(two.line.size(), one.line.size());
  for (std::size_t i = 0; i < one.line.size(); ++i) {
    EXPECT_FLOAT_EQ(two.line[i].x, one.line[i].x * 2);
    EXPECT_FLOAT_EQ(two.line[i].y, one.line[i].y * 2);
  }
  // A scale that no display reports is taken as 1.
  EXPECT_EQ(build_zone_picture(diagonal, small, 0), one);
  EXPECT_EQ(build_zone_picture(diagonal, small, -2), one);
}

TEST(ZonePicture, CornerTextsAreLatitudeThenLongitudeAsDumpWritesThem) {
  EXPECT_EQ(corner_text(59938600, 30314100), "59.938600, 30.314100");
  EXPECT_EQ(corner_text(-2147483647 - 1, 2147483647), "-2147.483648, 2147.483647");
  EXPECT_EQ(corner_text(-500000, 5), "-0.500000, 0.000005");
}

TEST(ZonePicture, AFileWithoutRecordsSaysSo) {
  const ZonePicture p = build_zone_picture({}, small, 1);
  EXPECT_EQ(p.record_count, 0u);
  EXPECT_FALSE(p.range);
  EXPECT_FALSE(p.drawn_bounds);
  EXPECT_TRUE(p.line.empty());
  EXPECT_EQ(p.labels, (std::vector<Label>{{"Нет точек", {100, 45}, Align::center}}));
}

TEST(ZonePicture, OnePointOrEqualPointsAreOneDotInTheMiddle) {
  const std::vector<PointRecord> one = {{55755826, 37617778}};
  const std::vector<PointRecord> same(5, PointRecord{55755826, 37617778});
  for (const auto* records : {&one, &same}) {
    const ZonePicture p = build_zone_picture(*records, small, 1);
    EXPECT_EQ(p.line, (std::vector<Point>{{100, 50}}));
    EXPECT_EQ(p.drawn_bounds, (Rect{{100, 50}, {100, 50}}));
    ASSERT_EQ(p.labels.size(), 2u);
    EXPECT_EQ(p.labels[0].text, "55.755826, 37.617778");
    EXPECT_EQ(p.labels[1].text, "55.755826, 37.617778");
  }
}

TEST(ZonePicture, ABoxWithoutRoomDrawsNothing) {
  for (const Layout& layout : {Layout{0, 100, 10, 2, 1, 1000, 1}, Layout{200, 0, 10, 2, 1, 1000, 1},
                               Layout{200, 28, 10, 2, 1, 1000, 1}, Layout{-10, -10, 10, 2, 1, 1000, 1}}) {
    const ZonePicture p = build_zone_picture(diagonal, layout, 1);
    EXPECT_GE(p.width, 0);
    EXPECT_GE(p.height, 0);
    EXPECT_EQ(p.record_count, 2u);
    EXPECT_TRUE(p.line.empty()) << layout.width << "x" << layout.height;
    EXPECT_TRUE(p.labels.empty());
    EXPECT_FALSE(p.drawn_bounds);
  }
}

TEST(ZonePicture, TenMillionRecordsStayWithinTheBudget) {
  // A ring of 10,000,000 records around Moscow in the preview's layout.
  std::vector<PointRecord> ring;
  ring.reserve(10'000'000);
  for (int i = 0; i < 10'000'000; ++i) {
    const double angle = 2 * std::numbers::pi * i / 10'000'000;
    ring.push_back({static_cast<std::int32_t>(55'750'000 + 500'000 * std::sin(angle)),
                    static_cast<std::int32_t>(37'620'000 + 900'000 * std::cos(angle))});
  }
  const ZonePicture p = build_zone_picture(ring, preview_layout, 1);
  EXPECT_TRUE(p.joined);
  EXPECT_EQ(p.record_count, 10'000'000u);
  EXPECT_LE(p.line.size(), preview_layout.point_budget);
  EXPECT_GT(p.line.size(), 300u);  // the ring's outline in pixels, not a handful of corners
  for (const Point& q : p.line) {
    EXPECT_TRUE(q.x >= 0 && q.x <= p.width && q.y >= 0 && q.y <= p.height);
  }
}

}  // namespace
}  // namespace quorvela::picture

namespace quorvela::picture {
namespace {

TEST(ZonePicture, RecordsThatJumpAboutAreDotsWithoutALine) {
  // A million records strewn over a square degree: no line through them would say anything.
  std::vector<PointRecord> strewn;
  std::uint64_t state = 7;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::int32_t>((state >> 33) % 1'000'000);
  };
  for (int i = 0; i < 1'000'000; ++i) strewn.push_back({55'000'000 + next(), 37'000'000 + next()});
  const ZonePicture p = build_zone_picture(strewn, preview_layout, 1);
  EXPECT_FALSE(p.joined);
  EXPECT_LE(p.line.size(), preview_layout.point_budget);
  EXPECT_GT(p.line.size(), 1000u);  // the square, covered with dots
  ASSERT_EQ(p.labels.size(), 2u);
}

}  // namespace
}  // namespace quorvela::picture

namespace quorvela::picture {
namespace {

constexpr Layout roomy{200, 100, 10, 2, 1, 1000, 1};

// Records [first, first + count) of a shape, as a reader's account keeps them.
RecordPart part(std::uint64_t first, std::uint64_t count, PartShape shape) { return {first, count, 0, shape, 0}; }

// Two squares far apart, a Point between them, and a ring inside the first square.
const std::vector<PointRecord> parts_zone = {
    {0, 0}, {0, 1000000}, {1000000, 1000000}, {1000000, 0}, {0, 0},                             // outer
    {250000, 250000}, {250000, 750000}, {750000, 750000}, {250000, 250000},                     // inner
    {500000, 2000000},                                                                           // point
    {0, 3000000}, {0, 4000000}, {1000000, 4000000}, {1000000, 3000000}, {0, 3000000},           // outer
};
const std::vector<RecordPart> parts_of_zone = {
    part(0, 5, PartShape::outer_boundary), part(5, 4, PartShape::inner_boundary), part(9, 1, PartShape::point),
    part(10, 5, PartShape::outer_boundary)};

std::vector<PathKind> kinds_of(const ZonePicture& p) {
  std::vector<PathKind> kinds;
  for (const Path& path : p.paths) kinds.push_back(path.kind);
  return kinds;
}

TEST(ZonePictureParts, EachPartIsAPathOfItsOwnCoveringTheLineInOrder) {
  const ZonePicture p = build_zone_picture(parts_zone, parts_of_zone, roomy, 1);
  using enum PathKind;
  EXPECT_EQ(kinds_of(p), (std::vector<PathKind>{line, inner_boundary, point, line}));
  // Nothing thinned away at this size: each path holds its part's records, back to back.
  const std::vector<Path> expected = {{0, 5, line}, {5, 4, inner_boundary}, {9, 1, point}, {10, 5, line}};
  EXPECT_EQ(p.paths, expected);
  EXPECT_EQ(p.line.size(), 15u);
  // The first square closes on its own first point; the second starts where its records do.
  EXPECT_EQ(p.line[4], p.line[0]);
  EXPECT_EQ(p.line[10], p.line[14]);
  EXPECT_NE(p.line[10], p.line[9]);
}

TEST(ZonePictureParts, WithoutPartsOrWithOneCoveringAllItIsTheOneLineOfBefore) {
  const ZonePicture plain = build_zone_picture(parts_zone, roomy, 1);
  EXPECT_EQ(plain.paths, (std::vector<Path>{{0, 15, PathKind::line}}));
  const std::vector<RecordPart> one = {part(0, 15, PartShape::line_string)};
  EXPECT_EQ(build_zone_picture(parts_zone, one, roomy, 1), plain);
}

TEST(ZonePictureParts, RecordsOutsideTheKeptPartsAreLinesOfTheirOwn) {
  using enum PathKind;
  const struct {
    const char* what;
    std::vector<RecordPart> parts;
    std::vector<Path> paths;
  } cases[] = {
      // The account keeps the first parts only: the records after them make one more line.
      {"records after the last kept part", {part(0, 5, PartShape::outer_boundary), part(5, 4, PartShape::inner_boundary)},
       {{0, 5, line}, {5, 4, inner_boundary}, {9, 6, line}}},
      {"records before and between parts", {part(2, 3, PartShape::point), part(9, 6, PartShape::point)},
       {{0, 2, line}, {2, 3, point}, {5, 4, line}, {9, 6, point}}},
      {"a part reaching past the records", {part(10, 100, PartShape::line_string)}, {{0, 10, line}, {10, 5, line}}},
      {"a part beyond the records", {part(0, 15, PartShape::point), part(40, 2, PartShape::point)},
       {{0, 15, point}, {15, 0, point}}},
  };
  for (const auto& c : cases) EXPECT_EQ(build_zone_picture(parts_zone, c.parts, roomy, 1).paths, c.paths) << c.what;
}

TEST(ZonePictureParts, APointsMarkerScalesAndStaysInsideTheBox) {
  const ZonePicture one = build_zone_picture(parts_zone, parts_of_zone, roomy, 1);
  const ZonePicture two = build_zone_picture(parts_zone, parts_of_zone, roomy, 2);
  EXPECT_EQ(one.marker_size, 5);  // two and a half dots of 2 px
  EXPECT_EQ(two.marker_size, 10);
  // The drawing keeps half a marker from the sides, so a Point at the edge shows whole.
  for (const Point& q : one.line) EXPECT_TRUE(q.x >= 2.5f && q.x <= 197.5f) << q.x;
}

TEST(ZonePictureParts, TenMillionRecordsInPartsStayWithinTheBudget) {
  // 4,096 parts of rings around Moscow, 2,442 records each (10,002,432 in all), then records
  // past the last kept part: the parts stay apart and the budget holds.
  constexpr std::uint64_t parts_count = ConversionAccount::max_kept_parts;
  constexpr std::uint64_t per_part = 2'442;
  std::vector<PointRecord> rings;
  std::vector<RecordPart> parts;
  rings.reserve(parts_count * per_part + 1000);
  for (std::uint64_t k = 0; k < parts_count; ++k) {
    parts.push_back(part(rings.size(), per_part, k % 2 ? PartShape::inner_boundary : PartShape::outer_boundary));
    const std::int32_t radius = static_cast<std::int32_t>(10'000 + 100 * (k % 64));
    const std::int32_t column = static_cast<std::int32_t>(k % 64) * 30'000;
    const std::int32_t row = static_cast<std::int32_t>(k / 64) * 30'000;
    for (std::uint64_t i = 0; i < per_part; ++i) {
      const double angle = 2 * std::numbers::pi * static_cast<double>(i) / per_part;
      rings.push_back({static_cast<std::int32_t>(55'000'000 + row + radius * std::sin(angle)),
                       static_cast<std::int32_t>(37'000'000 + column + radius * std::cos(angle))});
    }
  }
  for (int i = 0; i < 1000; ++i) rings.push_back({56'000'000, 37'000'000 + 1000 * i});
  const ZonePicture p = build_zone_picture(rings, parts, preview_layout, 1);
  EXPECT_EQ(p.record_count, rings.size());
  EXPECT_LE(p.line.size(), preview_layout.point_budget);
  EXPECT_EQ(p.paths.size(), parts_count + 1);
  EXPECT_EQ(p.paths.back().kind, PathKind::line);
  std::size_t next = 0;
  for (const Path& path : p.paths) {
    EXPECT_EQ(path.first, next);
    next = path.first + path.count;
  }
  EXPECT_EQ(next, p.line.size());
}

}  // namespace
}  // namespace quorvela::picture

namespace quorvela::picture {
namespace {

PointRecord at_degrees(double latitude, double longitude) {
  return {static_cast<std::int32_t>(std::lround(latitude * 1e6)), static_cast<std::int32_t>(std::lround(longitude * 1e6))};
}

// A 1° square with its corners from `west`, closed, east across 180° where west is 179.5.
std::vector<PointRecord> square_from(double west) {
  const double east = west + 1 > 180 ? west + 1 - 360 : west + 1;
  return {at_degrees(66, west), at_degrees(66, east), at_degrees(67, east), at_degrees(67, west), at_degrees(66, west)};
}

TEST(ZonePictureAcross180, AChukotkaSquareIsDrawnAsTheSameSquareAnywhereElse) {
  const ZonePicture chukotka = build_zone_picture(square_from(179.5), preview_layout, 1);
  const ZonePicture elsewhere = build_zone_picture(square_from(30), preview_layout, 1);
  ASSERT_TRUE(chukotka.drawn_bounds && elsewhere.drawn_bounds);
  EXPECT_EQ(*chukotka.drawn_bounds, *elsewhere.drawn_bounds);
  EXPECT_EQ(chukotka.line, elsewhere.line);
  // A degree across is cos 66.5° of a degree down, not the 359° of a band around the world.
  const Rect& drawn = *chukotka.drawn_bounds;
  EXPECT_NEAR(drawn.width() / drawn.height(), std::cos(66.5 * std::numbers::pi / 180), 1e-4);
  EXPECT_LT(drawn.width(), chukotka.width / 2);
  ASSERT_EQ(chukotka.labels.size(), 2u);
  EXPECT_EQ(chukotka.labels[0].text, "67.000000, 179.500000");   // north-west
  EXPECT_EQ(chukotka.labels[1].text, "66.000000, -179.500000");  // south-east
}

TEST(ZonePictureInset, TheWorldMapWithTheZonesBoxIsInTheCornerThatHidesTheLeast) {
  // Moscow written "lat,lon": on the map south of the Caspian, at 55.75° east, 37.6° north.
  const std::vector<PointRecord> swapped = {at_degrees(37.4, 55.6), at_degrees(37.4, 55.9), at_degrees(37.85, 55.9),
                                            at_degrees(37.85, 55.6), at_degrees(37.4, 55.6)};
  const ZonePicture p = build_zone_picture(swapped, preview_layout, 1);
  ASSERT_TRUE(p.inset);
  // Top right when nothing is under it: 120 x 60 points.
  EXPECT_EQ(p.inset->frame, (Rect{{520, 0}, {640, 60}}));
  ASSERT_EQ(p.inset->zone_marks.size(), 1u);
  const Rect& mark = p.inset->zone_marks[0];
  const Point place = world_map_place(p.inset->frame, 55.75, 37.625);
  EXPECT_NEAR((mark.min.x + mark.max.x) / 2, place.x, 1e-3);
  EXPECT_NEAR((mark.min.y + mark.max.y) / 2, place.y, 1e-3);
  EXPECT_NEAR(mark.width(), 4, 1e-3);
  EXPECT_NEAR(mark.height(), 4, 1e-3);
  EXPECT_FALSE(p.inset->land.empty());

  // At twice the pixels the map and its least mark are twice as large.
  const ZonePicture two = build_zone_picture(swapped, preview_layout, 2);
  ASSERT_TRUE(two.inset);
  EXPECT_EQ(two.inset->frame, (Rect{{1040, 0}, {1280, 120}}));
  EXPECT_NEAR(two.inset->zone_marks[0].width(), 8, 1e-3);

  // A zone whose points crowd the top right: the map goes to the bottom left, where only one
  // corner of the zone lies, and no corner text.
  std::vector<PointRecord> crowded = {at_degrees(0, 0), at_degrees(0, 2.9), at_degrees(1, 2.9)};
  for (int i = 0; i <= 100; ++i) crowded.push_back(at_degrees(1, 2.9 - i * 0.01));
  crowded.push_back(at_degrees(1, 0));
  crowded.push_back(at_degrees(0, 0));
  const ZonePicture moved = build_zone_picture(crowded, preview_layout, 1);
  ASSERT_TRUE(moved.inset);
  EXPECT_EQ(moved.inset->frame, (Rect{{0, 200}, {120, 260}}));

  // A picture with no room for the map, and one without records, have none.
  EXPECT_FALSE(build_zone_picture(swapped, Layout{100, 100, 10, 2, 1, 1000, 1, 120, 60, 4}, 1).inset);
  EXPECT_FALSE(build_zone_picture({}, preview_layout, 1).inset);
}

}  // namespace
}  // namespace quorvela::picture
