// The records' bounding box and how many lie outside the degrees a latitude and a longitude
// can have: a file written "lat,lon" instead of "lon,lat" shows there when its latitudes
// exceed 90. One pass over the records already in memory, after reading.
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

  friend bool operator==(const RecordRange&, const RecordRange&) = default;
};

// The range of records stored as the bytes of "CE0001.INT".
RecordRange range_of_records(std::span<const std::byte> records);

}  // namespace quorvela
