// Point records as readable text for test expectations: "lat,lon" pairs separated by ";".
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace quorvela::testing {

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

}  // namespace quorvela::testing
