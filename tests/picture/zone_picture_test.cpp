// The assembled picture: its box and sizes at the display's pixels per point, the line of the
// records, the corner texts beside the drawn bounding box, an empty file, a box without room,
// and ten million records within the budget.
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
  EXPECT_EQ(p.bounds, (Bounds{-1000000, 1000000, -1000000, 1000000}));
  // 2° by 2° at the equator in 198 x 70: 70 px square, centred.
  EXPECT_EQ(p.drawn_bounds, (Rect{{65, 15}, {135, 85}}));
  EXPECT_EQ(p.line, (std::vector<Point>{{65, 15}, {135, 85}}));
  // North-west above its corner (a gap of 2 and half a dot), south-east below its corner.
  EXPECT_EQ(p.labels, (std::vector<Label>{{"1.000000, -1.000000", {65, 2}, Align::left},
                                          {"-1.000000, 1.000000", {135, 88}, Align::right}}));
  EXPECT_EQ(p.palette, preview_palette);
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
  EXPECT_FALSE(p.bounds);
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
