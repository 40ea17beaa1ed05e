// The large block's huge-page hint, as Linux sees it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "convert/records/point_buffer.h"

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

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// realloc grows a mapped block with mremap, which refuses a range that spans two mappings; glibc
// then copies the whole block into fresh memory, twice the peak and most of the time of an input
// whose records outgrow the first reservation. A hint on part of the block's pages splits its
// mapping so. Two sizes: 64 MiB (above glibc's largest mmap threshold, so always mapped), and
// one whose mapping malloc takes a page past the block's end.
TEST(PointBufferLinux, HintedBlockStaysOneMappingAndGrowsByRemapping) {
  for (const std::size_t records : {std::size_t{8} << 20, (std::size_t{8} << 20) + 510}) {
    SCOPED_TRACE(records);
    PointBuffer buffer;
    buffer.reserve(records);
    buffer.append(1, 2);
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.bytes().data());
    const Mapping mapping = mapping_holding(begin);
    ASSERT_NE(mapping.end, 0u);
    EXPECT_GE(mapping.end, begin + buffer.capacity());

    while (buffer.record_count() * PointRecord::size < buffer.capacity()) buffer.append(3, 4);
    const std::size_t filled = buffer.record_count();
    const long faults_before = minor_faults();
    buffer.append(5, 6);  // doubles the block
    const long growth_faults = minor_faults() - faults_before;
#if defined(__SANITIZE_ADDRESS__)
    (void)growth_faults;  // AddressSanitizer's realloc always copies
#else
    // Remapped, the filled pages move as they are; a copy would fault in all 64 MiB again (32
    // huge pages at the least).
    EXPECT_LT(growth_faults, 16);
#endif
    const auto moved = reinterpret_cast<std::uintptr_t>(buffer.bytes().data());
    const Mapping grown = mapping_holding(moved);
    ASSERT_NE(grown.end, 0u);
    EXPECT_GE(grown.end, moved + buffer.capacity());
    const auto bytes = buffer.bytes();
    EXPECT_EQ(bytes[0], std::byte{1});
    EXPECT_EQ(bytes[(filled - 1) * PointRecord::size + 4], std::byte{4});
    EXPECT_EQ(bytes[filled * PointRecord::size], std::byte{5});
  }
}

// A block may start anywhere in a page of its mapping; the records start at the first 2 MiB
// boundary, so that none of them lies in the small pages before it.
TEST(PointBufferLinux, LargeBlockRecordsStartOnAHugePageBoundary) {
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  for (const std::size_t records : {std::size_t{300000}, (std::size_t{8} << 20) + 510}) {
    SCOPED_TRACE(records);
    PointBuffer buffer;
    buffer.reserve(records);
    buffer.append(1, 2);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.bytes().data()) % huge_page, 0u);
    EXPECT_EQ(buffer.capacity(), records * PointRecord::size);
  }
}

}  // namespace
}  // namespace quorvela
