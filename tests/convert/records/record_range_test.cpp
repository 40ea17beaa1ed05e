// The records' box across the 180th meridian: which way round it runs for zones by the
// meridian, cut at it, touching it on one side, around the world and beyond it; the same box
// however the records come (one pass, stretches of the point buffer, a vector's tail); and, over
// random longitudes, a box that holds every record with none of its kind narrower.
#include "convert/records/record_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/records/point_buffer.h"

namespace quorvela {
namespace {

constexpr std::int32_t deg(double degrees) { return static_cast<std::int32_t>(degrees * 1e6 + (degrees < 0 ? -0.5 : 0.5)); }

RecordRange range_of_longitudes(const std::vector<double>& longitudes, std::int32_t latitude = deg(66)) {
  PointBuffer buffer;
  for (const double longitude : longitudes) buffer.append(latitude, deg(longitude));
  return range_of_records(buffer.bytes());
}

std::vector<double> every(double from, double to, double step) {
  std::vector<double> longitudes;
  for (double x = from; x <= to + 1e-9; x += step) longitudes.push_back(x);
  return longitudes;
}

TEST(RecordRangeAcross180, WhichWayTheBoxRuns) {
  struct Case {
    const char* what;
    std::vector<double> longitudes;
    double west;
    double east;
  };
  const Case cases[] = {
      {"a square in Chukotka across the meridian", {179.5, -179.5, -179.5, 179.5, 179.5}, 179.5, -179.5},
      {"the same square cut at the meridian", {179.5, 180, 179.5, -180, -179.5, -180}, 179.5, -179.5},
      {"touching 180 from the west only", {179, 180, 179.5}, 179, 180},
      {"touching -180 from the east only", {-180, -179, -179.5}, -180, -179},
      {"ending at the meridian written as -180", {170, 175, -180}, 170, 180},
      {"starting at the meridian written as 180", {180, -175, -170}, -180, -170},
      {"only on the meridian, from both sides", {180, -180}, 180, 180},
      {"Russia, cut at the meridian", {19.6, 60, 120, 180, -180, -169}, 19.6, -169},
      {"the Pacific, wider than half the world", {100, 150, -150, -70}, 100, -70},
      {"a line around the world from -180 to 180", every(-180, 180, 10), -180, 180},
      {"a line around the world short of the meridian", every(-179, 179, 1), -179, 179},
      {"across 0, the usual way", {-10, 10}, -10, 10},
      {"across 180, beginning at 0", {0, 90, -170, 170}, 0, -170},
      {"across 180, ending at 0", {120, 170, -170, -90, 0}, 120, 0},
      {"as wide either way: the usual box", {-90, 0, 90, 180}, -90, 180},
      {"the usual box with -180 at its west is the narrowest", {-180, -90, 10}, -180, 10},
      {"180 taken as -180 gives the narrowest", {-100, 0, 10, 180}, -180, 10},
      {"reaching -180 and 180, wider than half the world", {-180, -100, 0, 10, 180}, -180, 180},
      {"a single point", {37.617778}, 37.617778, 37.617778},
      {"a single point at -180", {-180}, -180, -180},
      {"a single point at 180", {180}, 180, 180},
      {"a longitude beyond 180: the usual box", {200, -179.5}, -179.5, 200},
  };
  for (const Case& c : cases) {
    const RecordRange range = range_of_longitudes(c.longitudes);
    EXPECT_EQ(range.west_longitude, deg(c.west)) << c.what;
    EXPECT_EQ(range.east_longitude, deg(c.east)) << c.what;
    EXPECT_EQ(range.crosses_180th_meridian(), c.west > c.east) << c.what;
  }
  EXPECT_EQ(range_of_longitudes({179.5, -179.5}).longitude_span(), deg(1));
  EXPECT_EQ(range_of_longitudes({-179.5, 179.5}).min_latitude, deg(66));
}

TEST(RecordRangeAcross180, TheSameBoxHoweverTheRecordsCome) {
  // The two halves of a Chukotka square far apart in the file: in different stretches of the
  // point buffer, and with any count of records left to a vector's tail.
  for (const std::size_t count : {1u, 2u, 3u, 5u, 8u, 1023u, 1024u, 1025u, 5000u}) {
    PointBuffer buffer;
    std::vector<PointRecord> records;
    for (std::size_t i = 0; i < count; ++i) records.push_back({deg(66), deg(179.5 + 0.5 * static_cast<double>(i) / static_cast<double>(count))});
    for (std::size_t i = 0; i < count; ++i) records.push_back({deg(67), deg(-179.5 - 0.5 * static_cast<double>(i) / static_cast<double>(count))});
    for (const PointRecord& r : records) buffer.append(r.latitude, r.longitude);
    const RecordRange range = buffer.range();
    EXPECT_EQ(range, range_of_records(buffer.bytes())) << count;
    EXPECT_EQ(range.west_longitude, deg(179.5)) << count;
    EXPECT_EQ(range.east_longitude, deg(-179.5)) << count;
    EXPECT_EQ(range.min_latitude, deg(66)) << count;
    EXPECT_EQ(range.max_latitude, deg(67)) << count;
  }
}

// Whether the box from west, `span` east of it, holds the longitude, -180° and 180° alike.
std::int64_t east_of(std::int64_t west, std::int64_t longitude) {
  const std::int64_t east = (longitude - west) % 360'000'000;
  return east < 0 ? east + 360'000'000 : east;
}
bool holds(std::int64_t west, std::int64_t span, std::int64_t longitude) {
  return east_of(west, longitude) <= span || span >= 360'000'000;
}
bool strictly_inside(std::int64_t west, std::int64_t span, std::int64_t meridian) {
  const std::int64_t east = east_of(west, meridian);
  return east > 0 && east < span;
}

TEST(RecordRangeAcross180, HoldsEveryRecordAndNoBoxOfItsKindIsNarrower) {
  std::uint64_t state = 11;
  const auto next = [&state](std::uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % n;
  };
  // Longitudes on a grid of whole degrees, ±180 and 0 among them, a few to many a case.
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::int64_t> longitudes(1 + next(trial % 3 == 0 ? 4 : 12));
    for (std::int64_t& x : longitudes) x = (static_cast<std::int64_t>(next(361)) - 180) * 1'000'000;
    PointBuffer buffer;
    for (const std::int64_t x : longitudes) buffer.append(0, static_cast<std::int32_t>(x));
    const RecordRange range = range_of_records(buffer.bytes());
    const std::int64_t span = range.longitude_span();
    std::string what;
    for (const std::int64_t x : longitudes) what += std::to_string(x / 1'000'000) + " ";
    for (const std::int64_t x : longitudes) ASSERT_TRUE(holds(range.west_longitude, span, x)) << what;
    // Every box with its edges on records that holds them all and not both the 0th and the
    // 180th meridian inside it is as wide at least; a box around the world is kept only when
    // every such box is wider than half the world.
    for (const std::int64_t west : longitudes) {
      for (const std::int64_t east : longitudes) {
        std::int64_t other = east - west;
        if (other < 0) other += 360'000'000;
        if (strictly_inside(west, other, 0) && strictly_inside(west, other, 180'000'000)) continue;
        if (!std::ranges::all_of(longitudes, [&](std::int64_t x) { return holds(west, other, x); })) continue;
        if (span == 360'000'000) {
          ASSERT_GT(other, 180'000'000) << what << "/ " << west << " " << east;
        } else {
          ASSERT_LE(span, other) << what << "/ box " << west << " " << east;
        }
      }
    }
  }
}

TEST(RecordRangeAcross180, TheVectorPassGivesTheBoxOfThePlainOne) {
  // Longitudes anywhere, seldom on 0° or ±180°, so that the box is mostly settled from the
  // vector pass's extremes: the same box as the plain loop's, for every count of records a
  // vector's tail may leave, and through the point buffer's stretches.
  std::uint64_t state = 5;
  const auto next = [&state](std::uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 20) % n;
  };
  for (int trial = 0; trial < 4000; ++trial) {
    const std::size_t count = 1 + next(trial % 10 == 0 ? 3000 : 40);
    const std::int64_t reach = trial % 3 == 0 ? 180'000'001 : 40'000'000;  // a band or the world
    const std::int64_t centre = static_cast<std::int64_t>(next(360'000'001)) - 180'000'000;
    PointBuffer buffer;
    LongitudeExtremes plain;
    for (std::size_t i = 0; i < count; ++i) {
      std::int64_t x = centre + static_cast<std::int64_t>(next(static_cast<std::uint64_t>(2 * reach))) - reach;
      while (x > 180'000'000) x -= 360'000'000;
      while (x < -180'000'000) x += 360'000'000;
      if (next(500) == 0) x = std::array<std::int64_t, 3>{0, 180'000'000, -180'000'000}[next(3)];
      const auto longitude = static_cast<std::int32_t>(x);
      buffer.append(static_cast<std::int32_t>(next(1000)), longitude);
      plain.add(longitude, i == 0);
    }
    const LongitudeBox box = usual_box_settles(plain.least, plain.greatest) ? LongitudeBox{plain.least, plain.greatest}
                                                                           : longitude_box(plain);
    const RecordRange range = range_of_records(buffer.bytes());
    ASSERT_EQ(range.west_longitude, box.west) << "trial " << trial << ", " << count << " records";
    ASSERT_EQ(range.east_longitude, box.east) << "trial " << trial << ", " << count << " records";
    ASSERT_EQ(buffer.range(), range) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quorvela
