// The box takes two records a vector with SSE2 (lanes latitude, longitude, latitude,
// longitude), since the pass runs for every conversion, and four a vector where the processor
// has AVX2, whose 32-bit minimum and maximum are one instruction each; elsewhere a plain loop.
// Records beyond the limits are counted in a second pass only when the box reaches past them.
// The same pass takes the longitudes' least and greatest as unsigned bits, one instruction more
// each where it has AVX2: the least east of 0° and the greatest west of it, which decide a box
// across the 180th meridian. They are looked at again only in the seldom case that a zone wider
// than half the world has a record at exactly 0° or ±180°. Until the box is settled,
// west_longitude and east_longitude hold the least and the greatest longitude.
#include "convert/records/record_range.h"

#include <algorithm>
#include <limits>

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

// The box as one pass takes it, not yet settled, and the longitudes' least and greatest bits.
struct Pass {
  RecordRange range;
  std::uint32_t least_bits = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t greatest_bits = 0;
};

std::uint32_t bits_of(std::int32_t value) { return static_cast<std::uint32_t>(value); }

void add_to_box(Pass& pass, PointRecord r) {
  RecordRange& range = pass.range;
  range.min_latitude = std::min(range.min_latitude, r.latitude);
  range.max_latitude = std::max(range.max_latitude, r.latitude);
  range.west_longitude = std::min(range.west_longitude, r.longitude);
  range.east_longitude = std::max(range.east_longitude, r.longitude);
  pass.least_bits = std::min(pass.least_bits, bits_of(r.longitude));
  pass.greatest_bits = std::max(pass.greatest_bits, bits_of(r.longitude));
}

// Whether a record beyond the limits would be within them with its latitude and longitude
// swapped: a file written "lat,lon" looks so.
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

// The bounding box of the records taken in pairs from the first, into `pass`; returns the
// bytes taken. Two vectors a step, so that the compares of one do not wait on the other's.
// SSE2 compares signed only: the unsigned extremes are the signed ones of the values with their
// sign bit flipped.
std::size_t add_pairs(Pass& pass, std::span<const std::byte> records) {
  const std::size_t pairs = records.size() / (2 * PointRecord::size);
  if (pairs == 0) return 0;
  const auto* p = reinterpret_cast<const __m128i*>(records.data());
  const __m128i sign = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
  __m128i low[2] = {_mm_loadu_si128(p), _mm_loadu_si128(p)};
  __m128i high[2] = {low[0], low[0]};
  __m128i low_bits[2] = {_mm_xor_si128(low[0], sign), _mm_xor_si128(low[0], sign)};
  __m128i high_bits[2] = {low_bits[0], low_bits[0]};
  const auto take = [&](int k, __m128i v) {
    low[k] = min32(low[k], v);
    high[k] = max32(high[k], v);
    const __m128i flipped = _mm_xor_si128(v, sign);
    low_bits[k] = min32(low_bits[k], flipped);
    high_bits[k] = max32(high_bits[k], flipped);
  };
  std::size_t i = 0;
  for (; i + 2 <= pairs; i += 2) {
    for (int k = 0; k < 2; ++k) take(k, _mm_loadu_si128(p + i + k));
  }
  if (i != pairs) take(0, _mm_loadu_si128(p + i));
  const __m128i lows = min32(low[0], low[1]);
  const __m128i highs = max32(high[0], high[1]);
  const __m128i lows_bits = _mm_xor_si128(min32(low_bits[0], low_bits[1]), sign);
  const __m128i highs_bits = _mm_xor_si128(max32(high_bits[0], high_bits[1]), sign);
  RecordRange& range = pass.range;
  range.min_latitude = std::min(lane(lows, 0), lane(lows, 2));
  range.west_longitude = std::min(lane(lows, 1), lane(lows, 3));
  range.max_latitude = std::max(lane(highs, 0), lane(highs, 2));
  range.east_longitude = std::max(lane(highs, 1), lane(highs, 3));
  pass.least_bits = std::min(bits_of(lane(lows_bits, 1)), bits_of(lane(lows_bits, 3)));
  pass.greatest_bits = std::max(bits_of(lane(highs_bits, 1)), bits_of(lane(highs_bits, 3)));
  return pairs * 2 * PointRecord::size;
}
#else
std::size_t add_pairs(Pass&, std::span<const std::byte>) { return 0; }
#endif

#if QUORVELA_SCAN_AVX2
// As add_pairs, four records a vector.
[[gnu::target("avx2")]] std::size_t add_quads(Pass& pass, std::span<const std::byte> records) {
  const std::size_t quads = records.size() / (4 * PointRecord::size);
  if (quads == 0) return 0;
  const auto* p = reinterpret_cast<const __m256i*>(records.data());
  __m256i low[2] = {_mm256_loadu_si256(p), _mm256_loadu_si256(p)};
  __m256i high[2] = {low[0], low[0]};
  __m256i low_bits[2] = {low[0], low[0]};
  __m256i high_bits[2] = {low[0], low[0]};
  std::size_t i = 0;
  for (; i + 2 <= quads; i += 2) {
    for (int k = 0; k < 2; ++k) {
      const __m256i v = _mm256_loadu_si256(p + i + k);
      low[k] = _mm256_min_epi32(low[k], v);
      high[k] = _mm256_max_epi32(high[k], v);
      low_bits[k] = _mm256_min_epu32(low_bits[k], v);
      high_bits[k] = _mm256_max_epu32(high_bits[k], v);
    }
  }
  if (i != quads) {
    const __m256i v = _mm256_loadu_si256(p + i);
    low[0] = _mm256_min_epi32(low[0], v);
    high[0] = _mm256_max_epi32(high[0], v);
    low_bits[0] = _mm256_min_epu32(low_bits[0], v);
    high_bits[0] = _mm256_max_epu32(high_bits[0], v);
  }
  const __m256i lows8 = _mm256_min_epi32(low[0], low[1]);
  const __m256i highs8 = _mm256_max_epi32(high[0], high[1]);
  const __m128i lows = _mm_min_epi32(_mm256_castsi256_si128(lows8), _mm256_extracti128_si256(lows8, 1));
  const __m128i highs = _mm_max_epi32(_mm256_castsi256_si128(highs8), _mm256_extracti128_si256(highs8, 1));
  const __m256i lows8_bits = _mm256_min_epu32(low_bits[0], low_bits[1]);
  const __m256i highs8_bits = _mm256_max_epu32(high_bits[0], high_bits[1]);
  const __m128i lows_bits = _mm_min_epu32(_mm256_castsi256_si128(lows8_bits), _mm256_extracti128_si256(lows8_bits, 1));
  const __m128i highs_bits = _mm_max_epu32(_mm256_castsi256_si128(highs8_bits), _mm256_extracti128_si256(highs8_bits, 1));
  pass.least_bits = std::min(bits_of(_mm_extract_epi32(lows_bits, 1)), bits_of(_mm_extract_epi32(lows_bits, 3)));
  pass.greatest_bits = std::max(bits_of(_mm_extract_epi32(highs_bits, 1)), bits_of(_mm_extract_epi32(highs_bits, 3)));
  RecordRange& range = pass.range;
  range.min_latitude = std::min(_mm_extract_epi32(lows, 0), _mm_extract_epi32(lows, 2));
  range.west_longitude = std::min(_mm_extract_epi32(lows, 1), _mm_extract_epi32(lows, 3));
  range.max_latitude = std::max(_mm_extract_epi32(highs, 0), _mm_extract_epi32(highs, 2));
  range.east_longitude = std::max(_mm_extract_epi32(highs, 1), _mm_extract_epi32(highs, 3));
  return quads * 4 * PointRecord::size;
}
#endif

// The box of the records from the first, as many as the widest vectors take, into `pass`;
// returns the bytes taken.
std::size_t add_vectors(Pass& pass, std::span<const std::byte> records) {
#if QUORVELA_SCAN_AVX2
  if (scan::has_avx2()) return add_quads(pass, records);
#endif
  return add_pairs(pass, records);
}

// The longitudes' extremes by a plain loop: run only for a zone wider than half the world.
LongitudeExtremes extremes_of(std::span<const std::byte> records) {
  LongitudeExtremes e;
  for (std::size_t at = 0; at + PointRecord::size <= records.size(); at += PointRecord::size) {
    e.add(decode_record(records.data() + at).longitude, at == 0);
  }
  return e;
}

// The extremes from the first pass alone, where they decide: no record at 0° (the least east
// of 0° would hide whether a box across 180° could end there) and none at ±180°.
bool first_pass_decides(const Pass& pass) {
  return pass.least_bits != 0 && pass.range.west_longitude != -longitude_limit &&
         pass.range.east_longitude != longitude_limit;
}

LongitudeExtremes extremes_of(const Pass& pass) {
  LongitudeExtremes e;
  e.least = e.least_as_east = e.least_as_west = pass.range.west_longitude;
  e.greatest = e.greatest_as_east = e.greatest_as_west = pass.range.east_longitude;
  const auto least_east = static_cast<std::int32_t>(pass.least_bits);
  const auto greatest_west = static_cast<std::int32_t>(pass.greatest_bits);
  e.has_east = e.has_past_0 = least_east >= 0;
  e.least_east = e.least_past_0 = e.has_east ? least_east : longitude_limit;
  e.has_west = greatest_west < 0;
  e.greatest_west = e.has_west ? greatest_west : -longitude_limit;
  return e;
}

// The box with the least and the greatest longitude in place of west and east, made final.
RecordRange settled(const Pass& pass, std::span<const std::byte> records) {
  RecordRange range = pass.range;
  if (usual_box_settles(range.west_longitude, range.east_longitude)) return range;
  const LongitudeBox box = longitude_box(first_pass_decides(pass) ? extremes_of(pass) : extremes_of(records));
  range.west_longitude = box.west;
  range.east_longitude = box.east;
  return range;
}

// The box with the least and the greatest longitude, not yet settled.
Pass first_pass(std::span<const std::byte> records) {
  Pass pass;
  RecordRange& range = pass.range;
  if (records.size() < PointRecord::size) return pass;
  const PointRecord head = decode_record(records.data());
  range.min_latitude = range.max_latitude = head.latitude;
  range.west_longitude = range.east_longitude = head.longitude;
  // The vectors, when taken, set the whole range so far (the head is among them).
  const std::size_t paired = add_vectors(pass, records);
  for (std::size_t at = paired; at + PointRecord::size <= records.size(); at += PointRecord::size) {
    add_to_box(pass, decode_record(records.data() + at));
  }
  const bool box_within = !beyond({range.min_latitude, range.west_longitude}) && !beyond({range.max_latitude, range.east_longitude});
  if (!box_within) count_beyond(records, range);
  return pass;
}

}  // namespace

bool usual_box_settles(std::int32_t least, std::int32_t greatest) {
  const bool within = least >= -longitude_limit && greatest <= longitude_limit;
  return !within || static_cast<std::int64_t>(greatest) - least <= longitude_limit;
}

void LongitudeExtremes::add(std::int32_t longitude, bool first) {
  const std::int32_t as_east = longitude == -longitude_limit ? longitude_limit : longitude;
  const std::int32_t as_west = longitude == longitude_limit ? -longitude_limit : longitude;
  if (first) {
    least = greatest = longitude;
    least_as_east = greatest_as_east = as_east;
    least_as_west = greatest_as_west = as_west;
    least_east = least_past_0 = longitude_limit;
    greatest_west = -longitude_limit;
  }
  least = std::min(least, longitude);
  greatest = std::max(greatest, longitude);
  least_as_east = std::min(least_as_east, as_east);
  greatest_as_east = std::max(greatest_as_east, as_east);
  least_as_west = std::min(least_as_west, as_west);
  greatest_as_west = std::max(greatest_as_west, as_west);
  if (as_east > 0) {
    has_past_0 = true;
    least_past_0 = std::min(least_past_0, as_east);
  }
  if (as_east == 0) has_0 = true;
  if (as_east >= 0) {
    has_east = true;
    least_east = std::min(least_east, as_east);
  } else {
    has_west = true;
    greatest_west = std::max(greatest_west, as_east);
  }
}

LongitudeBox longitude_box(const LongitudeExtremes& e) {
  const auto span = [](std::int32_t west, std::int32_t east) { return static_cast<std::int64_t>(east) - west; };
  const std::int64_t as_is = span(e.least, e.greatest);
  const std::int64_t as_east = span(e.least_as_east, e.greatest_as_east);
  const std::int64_t as_west = span(e.least_as_west, e.greatest_as_west);
  const std::int64_t usual = std::min({as_is, as_east, as_west});
  // Across 180°: beginning at the least longitude east of 0°, or ending at 0° itself.
  const std::int64_t world = 2 * static_cast<std::int64_t>(longitude_limit);
  const std::int64_t beginning_east = e.has_east && e.has_west ? span(e.least_east, e.greatest_west) + world : world + 1;
  const std::int64_t ending_at_0 = e.has_0 && e.has_past_0 ? span(e.least_past_0, 0) + world : world + 1;
  if (std::min(beginning_east, ending_at_0) < usual) {
    if (beginning_east <= ending_at_0) return {e.least_east, e.greatest_west};
    return {e.least_past_0, 0};
  }
  const bool around_the_world = e.least == -longitude_limit && e.greatest == longitude_limit && usual > longitude_limit;
  if (as_is == usual || around_the_world) return {e.least, e.greatest};
  if (as_east == usual) return {e.least_as_east, e.greatest_as_east};
  return {e.least_as_west, e.greatest_as_west};
}

RecordRange range_of_records(std::span<const std::byte> records) { return settled(first_pass(records), records); }

void RecordRangeTally::add(std::span<const std::byte> records) {
  if (records.size() < PointRecord::size) return;
  const Pass stretch = first_pass(records);
  least_bits_ = std::min(least_bits_, stretch.least_bits);
  greatest_bits_ = std::max(greatest_bits_, stretch.greatest_bits);
  if (empty_) {
    range_ = stretch.range;
    empty_ = false;
    return;
  }
  range_.min_latitude = std::min(range_.min_latitude, stretch.range.min_latitude);
  range_.max_latitude = std::max(range_.max_latitude, stretch.range.max_latitude);
  range_.west_longitude = std::min(range_.west_longitude, stretch.range.west_longitude);
  range_.east_longitude = std::max(range_.east_longitude, stretch.range.east_longitude);
  range_.beyond += stretch.range.beyond;
  range_.swappable += stretch.range.swappable;
}

RecordRange RecordRangeTally::range(std::span<const std::byte> all_records) const {
  return settled(Pass{range_, least_bits_, greatest_bits_}, all_records);
}

}  // namespace quorvela
