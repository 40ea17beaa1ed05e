// Point records for tests: the bytes of a file of given records, readable "lat,lon" text of
// bytes, and the two-record example whose 16 bytes are known.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "convert/conversion_error.h"
#include "convert/number/scale.h"
#include "convert/records/point_buffer.h"
#include "convert/records/record_file_error.h"

namespace quorvela::testing {

// The text the operator reads for a failure to write or read "CE0001.INT".
inline std::string error_text(const RecordFileError& error) {
  return ConversionError::from_records(error).display_text();
}

// The bytes of a file holding `points` in order, as the converter writes them.
inline std::string file_of_records(const std::vector<PointRecord>& points) {
  PointBuffer buffer;
  for (const PointRecord& p : points) buffer.append(p.latitude, p.longitude);
  const auto bytes = buffer.bytes();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline std::string records_text(std::span<const std::byte> bytes) {
  std::string out;
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    std::uint32_t lat_bits = 0, lon_bits = 0;
    for (int k = 3; k >= 0; --k) {
      lat_bits = (lat_bits << 8) | static_cast<std::uint32_t>(bytes[i + static_cast<std::size_t>(k)]);
      lon_bits = (lon_bits << 8) | static_cast<std::uint32_t>(bytes[i + 4 + static_cast<std::size_t>(k)]);
    }
    if (!out.empty()) out += ';';
    out += std::to_string(static_cast<std::int32_t>(lat_bits)) + "," + std::to_string(static_cast<std::int32_t>(lon_bits));
  }
  return out;
}

// (60.25, 30.5) and (-33.86882, 151.209296) degrees, latitude first, truncated.
inline PointBuffer two_records() {
  PointBuffer buffer;
  buffer.append(scale_truncated(60.25), scale_truncated(30.5));
  buffer.append(scale_truncated(-33.86882), scale_truncated(151.209296));
  return buffer;
}

inline constexpr const char* two_records_hex = "90 57 97 03 A0 64 D1 01 EC 33 FB FD 50 45 03 09";

}  // namespace quorvela::testing
