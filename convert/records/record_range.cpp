// The box takes two records a vector with SSE2 (lanes latitude, longitude, latitude,
// longitude), since the pass runs for every conversion, and four a vector where the processor
// has AVX2, whose 32-bit minimum and maximum are one instruction each; elsewhere a plain loop.
// Records beyond the limits are counted in a second pass only when the box reaches past them.
#include "convert/records/record_range.h"

#include <algorithm>

#include "convert/records/point_record.h"
#include "convert/text/byte_scan.h"

namespace quorvela {
namespace {

constexpr std::int32_t latitude_limit = 90'000'000;
constexpr std::int32_t longitude_limit = 180'000'000;

bool beyond_limit(std::int32_t value, std::int32_t limit) {
  return static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(limit) > 2 * static_cast<std::uint32_t>(limit);
}

bool beyond(PointRecord r) { return beyond_limit(r.latitude, latitude_limit) || beyond_limit(r.longitude, longitude_limit); }

void add_to_box(RecordRange& range, PointRecord r) {
  range.min_latitude = std::min(range.min_latitude, r.latitude);
  range.max_latitude = std::max(range.max_latitude, r.latitude);
  range.min_longitude = std::min(range.min_longitude, r.longitude);
  range.max_longitude = std::max(range.max_longitude, r.longitude);
}

bool swappable(PointRecord r) { return !beyond({r.longitude, r.latitude}); }

// Records beyond the limits, and those of them within when swapped, counted only when the box
// shows there are some: seldom.
void count_beyond(std::span<const std::byte> records, RecordRange& range) {
  for (std::size_t at = 0; at + PointRecord::size <= records.size(); at += PointRecord::size) {
    const PointRecord r = decode_record(records.data() + at);
    const bool out = beyond(r);
    range.beyond += out ? 1 : 0;
    range.swappable += out && swappable(r) ? 1 : 0;
  }
}

#if QUORVELA_SCAN_SSE2
__m128i min32(__m128i a, __m128i b) {
  const __m128i a_greater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(a_greater, b), _mm_andnot_si128(a_greater, a));
}
__m128i max32(__m128i a, __m128i b) {
  const __m128i a_greater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(a_greater, a), _mm_andnot_si128(a_greater, b));
}
std::int32_t lane(__m128i v, int i) {
  alignas(16) std::int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
  return lanes[i];
}

// The bounding box of the records taken in pairs from the first, into `range`; returns the
// bytes taken. Two vectors a step, so that the compares of one do not wait on the other's.
std::size_t add_pairs(RecordRange& range, std::span<const std::byte> records) {
  const std::size_t pairs = records.size() / (2 * PointRecord::size);
  if (pairs == 0) return 0;
  const auto* p = reinterpret_cast<const __m128i*>(records.data());
  __m128i low[2] = {_mm_loadu_si128(p), _mm_loadu_si128(p)};
  __m128i high[2] = {low[0], low[0]};
  std::size_t i = 0;
  for (; i + 2 <= pairs; i += 2) {
    for (int k = 0; k < 2; ++k) {
      const __m128i v = _mm_loadu_si128(p + i + k);
      low[k] = min32(low[k], v);
      high[k] = max32(high[k], v);
    }
  }
  if (i != pairs) {
    const __m128i v = _mm_loadu_si128(p + i);
    low[0] = min32(low[0], v);
    high[0] = max32(high[0], v);
  }
  const __m128i lows = min32(low[0], low[1]);
  const __m128i highs = max32(high[0], high[1]);
  range.min_latitude = std::min(lane(lows, 0), lane(lows, 2));
  range.min_longitude = std::min(lane(lows, 1), lane(lows, 3));
  range.max_latitude = std::max(lane(highs, 0), lane(highs, 2));
  range.max_longitude = std::max(lane(highs, 1), lane(highs, 3));
  return pairs * 2 * PointRecord::size;
}
#else
std::size_t add_pairs(RecordRange&, std::span<const std::byte>) { return 0; }
#endif

#if QUORVELA_SCAN_AVX2
// As add_pairs, four records a vector.
[[gnu::target("avx2")]] std::size_t add_quads(RecordRange& range, std::span<const std::byte> records) {
  const std::size_t quads = records.size() / (4 * PointRecord::size);
  if (quads == 0) return 0;
  const auto* p = reinterpret_cast<const __m256i*>(records.data());
  __m256i low[2] = {_mm256_loadu_si256(p), _mm256_loadu_si256(p)};
  __m256i high[2] = {low[0], low[0]};
  std::size_t i = 0;
  for (; i + 2 <= quads; i += 2) {
    for (int k = 0; k < 2; ++k) {
      const __m256i v = _mm256_loadu_si256(p + i + k);
      low[k] = _mm256_min_epi32(low[k], v);
      high[k] = _mm256_max_epi32(high[k], v);
    }
  }
  if (i != quads) {
    const __m256i v = _mm256_loadu_si256(p + i);
    low[0] = _mm256_min_epi32(low[0], v);
    high[0] = _mm256_max_epi32(high[0], v);
  }
  const __m256i lows8 = _mm256_min_epi32(low[0], low[1]);
  const __m256i highs8 = _mm256_max_epi32(high[0], high[1]);
  const __m128i lows = _mm_min_epi32(_mm256_castsi256_si128(lows8), _mm256_extracti128_si256(lows8, 1));
  const __m128i highs = _mm_max_epi32(_mm256_castsi256_si128(highs8), _mm256_extracti128_si256(highs8, 1));
  range.min_latitude = std::min(_mm_extract_epi32(lows, 0), _mm_extract_epi32(lows, 2));
  range.min_longitude = std::min(_mm_extract_epi32(lows, 1), _mm_extract_epi32(lows, 3));
  range.max_latitude = std::max(_mm_extract_epi32(highs, 0), _mm_extract_epi32(highs, 2));
  range.max_longitude = std::max(_mm_extract_epi32(highs, 1), _mm_extract_epi32(highs, 3));
  return quads * 4 * PointRecord::size;
}
#endif

// The box of the records from the first, as many as the widest vectors take, into `range`;
// returns the bytes taken.
std::size_t add_vectors(RecordRange& range, std::span<const std::byte> records) {
#if QUORVELA_SCAN_AVX2
  if (scan::has_avx2()) return add_quads(range, records);
#endif
  return add_pairs(range, records);
}

}  // namespace

RecordRange range_of_records(std::span<const std::byte> records) {
  RecordRange range;
  if (records.size() < PointRecord::size) return range;
  const PointRecord head = decode_record(records.data());
  range.min_latitude = range.max_latitude = head.latitude;
  range.min_longitude = range.max_longitude = head.longitude;
  // The vectors, when taken, set the whole range so far (the head is among them).
  const std::size_t paired = add_vectors(range, records);
  for (std::size_t at = paired; at + PointRecord::size <= records.size(); at += PointRecord::size) {
    add_to_box(range, decode_record(records.data() + at));
  }
  const bool box_within = !beyond({range.min_latitude, range.min_longitude}) && !beyond({range.max_latitude, range.max_longitude});
  if (!box_within) count_beyond(records, range);
  return range;
}

void RecordRangeTally::add(std::span<const std::byte> records) {
  if (records.size() < PointRecord::size) return;
  const RecordRange stretch = range_of_records(records);
  if (empty_) {
    range_ = stretch;
    empty_ = false;
    return;
  }
  range_.min_latitude = std::min(range_.min_latitude, stretch.min_latitude);
  range_.max_latitude = std::max(range_.max_latitude, stretch.max_latitude);
  range_.min_longitude = std::min(range_.min_longitude, stretch.min_longitude);
  range_.max_longitude = std::max(range_.max_longitude, stretch.max_longitude);
  range_.beyond += stretch.beyond;
  range_.swappable += stretch.swappable;
}

}  // namespace quorvela
