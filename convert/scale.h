// Degrees to stored millionths of a degree. The KML reader rounds; the text and XML zone
// readers truncate. Both multiply once in binary64, map NaN to 0 and clamp to int32.
#pragma once

#include <cstdint>

namespace quorvela {

// Halves are rounded away from zero before the clamp.
std::int32_t scale_rounded(double degrees);

// The fraction of the product is cut off toward zero.
std::int32_t scale_truncated(double degrees);

}  // namespace quorvela
