// The large block's huge-page hint, as Linux sees it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "convert/point_buffer.h"

namespace quorvela {
namespace {

struct Mapping {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

// The mapping of /proc/self/maps that holds `address`, or an empty one.
Mapping mapping_holding(std::uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    Mapping mapping;
    char dash = 0;
    fields >> std::hex >> mapping.begin >> dash >> mapping.end;
    if (fields && dash == '-' && mapping.begin <= address && address < mapping.end) return mapping;
  }
  return {};
}

// realloc grows a mapped block with mremap, which refuses a range that spans two mappings; glibc
// then copies the whole block into fresh memory, twice the peak and most of the time of an input
// whose records outgrow the first reservation. A hint on part of the block's pages would split
// its mapping so.
TEST(PointBufferLinux, HintedBlockStaysOneMapping) {
  PointBuffer buffer;
  buffer.reserve(std::size_t{8} << 20);  // 64 MiB: above glibc's largest mmap threshold, so mapped
  buffer.append(1, 2);
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.bytes().data());
  const Mapping mapping = mapping_holding(begin);
  ASSERT_NE(mapping.end, 0u);
  EXPECT_GE(mapping.end, begin + buffer.capacity());

  // Grown past its capacity, the block is still one mapping, with every record in place.
  while (buffer.record_count() * PointRecord::size < buffer.capacity()) buffer.append(3, 4);
  const std::size_t filled = buffer.record_count();
  buffer.append(5, 6);
  const auto moved = reinterpret_cast<std::uintptr_t>(buffer.bytes().data());
  const Mapping grown = mapping_holding(moved);
  ASSERT_NE(grown.end, 0u);
  EXPECT_GE(grown.end, moved + buffer.capacity());
  const auto bytes = buffer.bytes();
  EXPECT_EQ(bytes[0], std::byte{1});
  EXPECT_EQ(bytes[(filled - 1) * PointRecord::size + 4], std::byte{4});
  EXPECT_EQ(bytes[filled * PointRecord::size], std::byte{5});
}

}  // namespace
}  // namespace quorvela
