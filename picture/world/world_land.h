// The world's land, coarse enough for a locator map a few hundred pixels wide: closed rings of
// points in hundredths of a degree. Generated from public-domain data (see world_land.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvela::picture {

struct WorldPoint {
  std::int16_t longitude;  // hundredths of a degree, -18000 to 18000
  std::int16_t latitude;   // hundredths of a degree, -9000 to 9000
};

std::size_t world_ring_count();
// Ring i, its last point equal to its first.
std::span<const WorldPoint> world_ring(std::size_t i);

}  // namespace quorvela::picture
