// One point of "CE0001.INT" and its 8 bytes: latitude, then longitude, each a signed 32-bit
// little-endian integer in millionths of a degree.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/text/word_load.h"

namespace quorvela {

struct PointRecord {
  std::int32_t latitude = 0;
  std::int32_t longitude = 0;

  static constexpr std::size_t size = 8;
};

namespace record_bytes {

// Little-endian whatever the host: a plain copy on a little-endian one, since the compiler
// did not merge the byte-wise form into a store there.
inline void store_le32(std::byte* out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bits, 4);
  } else {
    out[0] = static_cast<std::byte>(bits);
    out[1] = static_cast<std::byte>(bits >> 8);
    out[2] = static_cast<std::byte>(bits >> 16);
    out[3] = static_cast<std::byte>(bits >> 24);
  }
}

inline std::int32_t load_le32(const std::byte* in) {
  return static_cast<std::int32_t>(load_little_endian<std::uint32_t>(reinterpret_cast<const char*>(in)));
}

}  // namespace record_bytes

// Writes the record's PointRecord::size bytes at `out`.
inline void encode_record(std::byte* out, std::int32_t latitude, std::int32_t longitude) {
  record_bytes::store_le32(out, latitude);
  record_bytes::store_le32(out + 4, longitude);
}

// The record stored at `bytes`.
inline PointRecord decode_record(const std::byte* bytes) {
  return PointRecord{record_bytes::load_le32(bytes), record_bytes::load_le32(bytes + 4)};
}

}  // namespace quorvela
