// Thinning placed points to the pixels they cover: runs within one pixel collapse to their first
// point, the last point stays, the order stays, and the budget is never exceeded; points that
// jump about are thinned to one per cell they fall into.
#include "picture/pixel_decimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace quorvela::picture {
namespace {

constexpr float no_limit = std::numeric_limits<float>::infinity();

std::vector<Point> thinned(const std::vector<Point>& points, std::size_t budget = 1000) {
  PixelDecimation decimation(budget, no_limit);
  for (const Point& p : points) decimation.add(p);
  return decimation.finish();
}

TEST(PixelDecimation, RunsWithinOnePixelCollapseToTheirFirstPointAndTheLastStays) {
  const struct {
    const char* what;
    std::vector<Point> in;
    std::vector<Point> out;
  } cases[] = {
      {"nothing", {}, {}},
      {"one point", {{3.5f, 4.5f}}, {{3.5f, 4.5f}}},
      {"all equal", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
      {"a run, then the last of another run",
       {{0.1f, 0.1f}, {0.9f, 0.9f}, {1.5f, 0.5f}, {1.6f, 0.6f}, {1.7f, 0.7f}},
       {{0.1f, 0.1f}, {1.5f, 0.5f}, {1.7f, 0.7f}}},
      {"returning to a pixel counts anew", {{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 0.6f}},
       {{0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, 0.6f}}},
      {"pixels below zero are their own", {{-0.5f, 0}, {0.5f, 0}, {0.5f, -0.5f}},
       {{-0.5f, 0}, {0.5f, 0}, {0.5f, -0.5f}}},
      {"a pixel's edge belongs to the next", {{0.99f, 0}, {1.0f, 0}}, {{0.99f, 0}, {1.0f, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(thinned(c.in), c.out) << c.what;
}

TEST(PixelDecimation, OverTheBudgetTheCellsGrowAndTheFirstOfEachRunStays) {
  // 1000 points one pixel apart with room for 100: the cells grow to 16 pixels, which keeps the
  // first point of each (63 of them) and the last point.
  std::vector<Point> row;
  for (int i = 0; i < 1000; ++i) row.push_back({static_cast<float>(i) + 0.5f, 0.5f});
  PixelDecimation decimation(100, no_limit);
  for (const Point& p : row) decimation.add(p);
  EXPECT_EQ(decimation.cell_size(), 16);
  EXPECT_TRUE(decimation.is_line());
  std::vector<Point> expected;
  for (int block = 0; block * 16 < 1000; ++block) expected.push_back({static_cast<float>(block * 16) + 0.5f, 0.5f});
  expected.push_back({999.5f, 0.5f});
  EXPECT_EQ(decimation.finish(), expected);
}

// A zig-zag over a 100 x 100 box, every point in another pixel than the one before.
Point zig_zag(int i) { return {static_cast<float>((i * 37) % 100), static_cast<float>((i * 61) % 100)}; }

TEST(PixelDecimation, TheBudgetHoldsForAnyLine) {
  for (const std::size_t budget : {2u, 3u, 10u, 257u}) {
    PixelDecimation decimation(budget, no_limit);
    for (int i = 0; i < 20000; ++i) decimation.add(zig_zag(i));
    EXPECT_TRUE(decimation.is_line());
    const std::vector<Point> kept = decimation.finish();
    EXPECT_LE(kept.size(), budget) << budget;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), zig_zag(0)) << budget;
    EXPECT_EQ(kept.back(), zig_zag(19999)) << budget;
  }
}

// 20,000 points strewn over a 100 x 100 box by a fixed generator, so they fall into every cell of
// 4 px or more.
std::vector<Point> strewn() {
  std::vector<Point> points;
  std::uint64_t state = 1;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>((state >> 33) % 10000) / 100.0f;
  };
  for (int i = 0; i < 20000; ++i) points.push_back({next(), next()});
  return points;
}

TEST(PixelDecimation, PointsThatJumpAboutAreKeptOnePerCellTheyFallInto) {
  // With cells of at most 4 px for a line, the points become a scatter: one point per cell that
  // any point falls into, the first that fell there, within the budget.
  const std::vector<Point> points = strewn();
  for (const std::size_t budget : {10u, 257u, 700u}) {
    PixelDecimation decimation(budget, 4);
    for (const Point& p : points) decimation.add(p);
    EXPECT_FALSE(decimation.is_line());
    const float cell = decimation.cell_size();
    EXPECT_GE(cell, 4);
    const std::vector<Point> kept = decimation.finish();
    EXPECT_LE(kept.size(), budget) << budget;
    EXPECT_EQ(kept.front(), points.front());
    std::set<std::pair<int, int>> cells;
    for (const Point& p : kept) {
      const bool fresh = cells.insert({static_cast<int>(std::floor(p.x / cell)), static_cast<int>(std::floor(p.y / cell))}).second;
      EXPECT_TRUE(fresh) << p.x << "," << p.y;
    }
    // Every cell the points cover holds a kept point: 100 / cell cells a side.
    const auto side = static_cast<std::size_t>(std::ceil(100 / cell));
    EXPECT_EQ(kept.size(), side * side) << budget;
  }
  // Until then it is still a line.
  PixelDecimation line(20001, 4);
  for (int i = 0; i < 20000; ++i) line.add(zig_zag(i));
  EXPECT_TRUE(line.is_line());
}

TEST(PixelDecimation, AMillionPointsOnACircleKeepItsPixels) {
  // A circle of radius 100 px is about 630 px round; its points keep their order around it.
  constexpr int count = 1'000'000;
  PixelDecimation decimation(8000, 4);
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * i / count;
    decimation.add({static_cast<float>(150 + 100 * std::cos(angle)), static_cast<float>(150 + 100 * std::sin(angle))});
  }
  EXPECT_EQ(decimation.cell_size(), 1);
  const std::vector<Point> kept = decimation.finish();
  EXPECT_GT(kept.size(), 500u);
  EXPECT_LT(kept.size(), 1000u);
  EXPECT_EQ(kept.front(), (Point{250, 150}));
  double previous = -1;
  for (const Point& p : kept) {
    double angle = std::atan2(p.y - 150.0, p.x - 150.0);
    if (angle < 0) angle += 2 * std::numbers::pi;
    if (&p != &kept.front() && &p != &kept.back()) {
      EXPECT_GT(angle, previous);
      previous = angle;
    } else if (&p == &kept.front()) {
      previous = angle;
    }
  }
}

}  // namespace
}  // namespace quorvela::picture

namespace quorvela::picture {
namespace {

struct Thinned {
  std::vector<Point> points;
  std::vector<std::size_t> starts;
};

// The paths added one after another, each its own run of points.
Thinned thinned_paths(const std::vector<std::vector<Point>>& paths, std::size_t budget = 1000,
                      float line_cell_limit = std::numeric_limits<float>::infinity()) {
  PixelDecimation decimation(budget, line_cell_limit);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) decimation.start_path();
    for (const Point& p : paths[i]) decimation.add(p);
  }
  std::vector<Point> points = decimation.finish();
  return {std::move(points), decimation.path_starts()};
}

TEST(PixelDecimation, APathStartsAnewInThePixelWhereTheOneBeforeEnded) {
  const struct {
    const char* what;
    std::vector<std::vector<Point>> in;
    std::vector<Point> out;
    std::vector<std::size_t> starts;
  } cases[] = {
      {"one path", {{{0.5f, 0.5f}, {0.6f, 0.6f}}}, {{0.5f, 0.5f}, {0.6f, 0.6f}}, {0}},
      // Without paths the second point would merge into the first's pixel.
      {"two paths in one pixel", {{{0.5f, 0.5f}}, {{0.6f, 0.6f}}}, {{0.5f, 0.5f}, {0.6f, 0.6f}}, {0, 1}},
      // The first path's last point is kept when the next path starts.
      {"a path's last point stays",
       {{{0.1f, 0.1f}, {0.9f, 0.9f}}, {{5.5f, 5.5f}, {5.6f, 5.6f}, {5.7f, 5.7f}}},
       {{0.1f, 0.1f}, {0.9f, 0.9f}, {5.5f, 5.5f}, {5.7f, 5.7f}},
       {0, 2}},
      {"an empty path between two", {{{1, 1}}, {}, {{2, 2}}}, {{1, 1}, {2, 2}}, {0, 1, 1}},
  };
  for (const auto& c : cases) {
    const Thinned t = thinned_paths(c.in);
    EXPECT_EQ(t.points, c.out) << c.what;
    EXPECT_EQ(t.starts, c.starts) << c.what;
  }
}

TEST(PixelDecimation, GrowingCellsThinEachPathOnItsOwn) {
  // Three rows of 1000 points one pixel apart, the second right over the first, with room for
  // 100: each keeps its first point, one per 64-pixel cell and its last point.
  std::vector<std::vector<Point>> rows(3);
  for (int i = 0; i < 1000; ++i) {
    rows[0].push_back({static_cast<float>(i) + 0.5f, 0.5f});
    rows[1].push_back({static_cast<float>(i) + 0.5f, 0.5f});
    rows[2].push_back({static_cast<float>(i) + 0.5f, 300.5f});
  }
  const Thinned t = thinned_paths(rows, 100);
  ASSERT_EQ(t.starts.size(), 3u);
  EXPECT_LE(t.points.size(), 100u);
  for (std::size_t path = 0; path < 3; ++path) {
    const std::size_t end = path + 1 < 3 ? t.starts[path + 1] : t.points.size();
    ASSERT_GT(end - t.starts[path], 2u) << path;
    EXPECT_EQ(t.points[t.starts[path]].x, 0.5f) << path;  // its own first point
    EXPECT_EQ(t.points[end - 1].x, 999.5f) << path;       // and its own last
    EXPECT_EQ(t.points[t.starts[path]].y, path == 2 ? 300.5f : 0.5f) << path;
  }
}

TEST(PixelDecimation, AsAScatterThePathsShareTheCells) {
  // Two paths over the same 64 pixels, far over a budget of 40 with lines allowed up to 2-pixel
  // cells: the second path's points fall into cells the first took.
  std::vector<std::vector<Point>> paths(2);
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 64; ++i) paths[round % 2].push_back({static_cast<float>((i * 37) % 64) + 0.5f, 0.5f});
  }
  const Thinned t = thinned_paths(paths, 40, 2);
  EXPECT_LE(t.points.size(), 40u);
  ASSERT_EQ(t.starts.size(), 2u);
  EXPECT_EQ(t.starts[1], t.points.size());  // every cell was the first path's
}

}  // namespace
}  // namespace quorvela::picture
