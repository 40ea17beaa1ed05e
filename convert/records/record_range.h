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
struct RecordRange {
  std::int32_t min_latitude = 0;
  std::int32_t max_latitude = 0;
  std::int32_t min_longitude = 0;
  std::int32_t max_longitude = 0;
  std::uint64_t beyond = 0;
  // Of those beyond, the ones that would lie within with latitude and longitude swapped: all of
  // them, for a file written "lat,lon" whose latitudes exceed 90.
  std::uint64_t swappable = 0;

  friend bool operator==(const RecordRange&, const RecordRange&) = default;
};

// The range of records stored as the bytes of "CE0001.INT".
RecordRange range_of_records(std::span<const std::byte> records);

// The range of records given a stretch at a time, in order: the same as range_of_records over
// all of them at once.
class RecordRangeTally {
 public:
  void add(std::span<const std::byte> records);
  RecordRange range() const { return range_; }

 private:
  RecordRange range_;
  bool empty_ = true;
};

}  // namespace quorvela
