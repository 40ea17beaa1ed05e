// The records' bounding box and how many lie outside the degrees a latitude and a longitude
// can have: a file written "lat,lon" instead of "lon,lat" shows there when its latitudes
// exceed 90. Taken a stretch of records at a time while they are still in the cache (the point
// buffer does so as it fills), or in one pass over records already in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvela {

// The records' bounding box in millionths of a degree (meaningless with no records), and how
// many lie beyond ±90° latitude or ±180° longitude.
//
// The box runs east from west_longitude to east_longitude: usually from the least longitude to
// the greatest, but across the 180th meridian (west greater than east) when that is narrower,
// as for a zone in Chukotka from 179.5° to -179.5°. Only boxes that hold the 0th or the 180th
// meridian, not both, are weighed against each other: the usual one, and the one from the
// least longitude east of 0° to the greatest west of it (a record at 0° may begin or end it).
// A longitude of exactly -180° lies where 180° does, so a zone cut at the meridian is still one
// box, and a box may end on the meridian either way; a zone reaching both -180° and 180° that
// spans more than half the world otherwise keeps the usual box, around the world. Of boxes
// alike the usual one is taken. With a longitude beyond ±180° the box is always the usual one.
struct RecordRange {
  std::int32_t min_latitude = 0;
  std::int32_t max_latitude = 0;
  std::int32_t west_longitude = 0;
  std::int32_t east_longitude = 0;
  std::uint64_t beyond = 0;
  // Of those beyond, the ones that would lie within with latitude and longitude swapped: all of
  // them, for a file written "lat,lon" whose latitudes exceed 90.
  std::uint64_t swappable = 0;

  bool crosses_180th_meridian() const { return west_longitude > east_longitude; }
  // The box's width in millionths of a degree, across the meridian where it crosses it.
  std::int64_t longitude_span() const {
    const std::int64_t span = static_cast<std::int64_t>(east_longitude) - west_longitude;
    return crosses_180th_meridian() ? span + 360'000'000 : span;
  }

  friend bool operator==(const RecordRange&, const RecordRange&) = default;
};

// What decides a box's longitudes, taken in one pass over the records.
struct LongitudeExtremes {
  std::int32_t least = 0;  // of the longitudes as they are
  std::int32_t greatest = 0;
  std::int32_t least_as_east = 0;  // with -180° taken as 180°
  std::int32_t greatest_as_east = 0;
  std::int32_t least_as_west = 0;  // with 180° taken as -180°
  std::int32_t greatest_as_west = 0;
  // The least east of 0° (0° to 180°, -180° taken as 180°) and the greatest west of it (above
  // -180°); `has_east` and `has_west` say whether there are any. 0° may end a box across 180°
  // as well as begin one: the least east of 0° itself, and whether there is any, and any 0°.
  std::int32_t least_east = 0;
  std::int32_t greatest_west = 0;
  std::int32_t least_past_0 = 0;
  bool has_east = false;
  bool has_west = false;
  bool has_past_0 = false;
  bool has_0 = false;

  // Takes one more longitude in (the first one sets every extreme).
  void add(std::int32_t longitude, bool first);
};

// The box's west and east longitudes by the rule above, all longitudes within ±180°.
struct LongitudeBox {
  std::int32_t west;
  std::int32_t east;
};
LongitudeBox longitude_box(const LongitudeExtremes& extremes);

// Whether the usual box from `least` to `greatest` is the box: it is unless it spans more than
// half the world within ±180°, where a box across 180° might be narrower.
bool usual_box_settles(std::int32_t least, std::int32_t greatest);

// The range of records stored as the bytes of "CE0001.INT".
RecordRange range_of_records(std::span<const std::byte> records);

// The range of records given a stretch at a time, in order: the same as range_of_records over
// all of them at once. `all_records` are the records given so far, all of them, for the second
// look that a box spanning more than half the world takes.
class RecordRangeTally {
 public:
  void add(std::span<const std::byte> records);
  RecordRange range(std::span<const std::byte> all_records) const;

 private:
  RecordRange range_;
  // The longitudes' least and greatest taken as unsigned: the least east of 0° and the greatest
  // west of it, where there are any.
  std::uint32_t least_bits_ = UINT32_MAX;
  std::uint32_t greatest_bits_ = 0;
  bool empty_ = true;
};

}  // namespace quorvela
