// Stored millionths of a degree as decimal degrees with exactly six decimals, made from the
// integer digit by digit (no floating point), so the text is exact and reads back to the same
// integer by either scaling rule.
#pragma once

#include <cstdint>
#include <string>

namespace quorvela {

// -500000 is "-0.500000", 55755826 is "55.755826".
void append_degrees(std::string& out, std::int32_t micro_degrees);
std::string degrees_text(std::int32_t micro_degrees);

}  // namespace quorvela
