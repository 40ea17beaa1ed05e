// The zone picture: building it from the records once per conversion (projection and thinning
// to pixels), for a ring traced in order, as zones are, and for records scattered at random,
// the worst case for thinning. The counters give the points a frame then draws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "picture/svg_picture.h"
#include "picture/zone_picture.h"

namespace quorvela {
namespace {

std::vector<PointRecord> ring(std::size_t count) {
  std::vector<PointRecord> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
    records.push_back({static_cast<std::int32_t>(55'750'000 + 500'000 * std::sin(angle)),
                       static_cast<std::int32_t>(37'620'000 + 900'000 * std::cos(angle))});
  }
  return records;
}

std::vector<PointRecord> scatter(std::size_t count) {
  std::vector<PointRecord> records;
  records.reserve(count);
  std::uint64_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto lat = static_cast<std::int32_t>((state >> 33) % 2'000'000) + 55'000'000;
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const auto lon = static_cast<std::int32_t>((state >> 33) % 3'000'000) + 36'000'000;
    records.push_back({lat, lon});
  }
  return records;
}

void build(benchmark::State& state, const std::vector<PointRecord>& records) {
  std::size_t kept = 0;
  for (auto _ : state) {
    const picture::ZonePicture p = picture::build_zone_picture(records, picture::preview_layout, 1);
    kept = p.line.size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["points_per_frame"] = static_cast<double>(kept);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}

void BM_PictureOfARing(benchmark::State& state) { build(state, ring(static_cast<std::size_t>(state.range(0)))); }
void BM_PictureOfAScatter(benchmark::State& state) { build(state, scatter(static_cast<std::size_t>(state.range(0)))); }
BENCHMARK(BM_PictureOfARing)->Arg(1000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureOfAScatter)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The SVG of the thinned picture, whose size the budget bounds as well.
void BM_SvgOfARing(benchmark::State& state) {
  const picture::ZonePicture p = picture::build_zone_picture(ring(10'000'000), picture::preview_layout, 1);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = picture::svg_document(p).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SvgOfARing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvela

BENCHMARK_MAIN();
