// Reads at an offset, as the archive reader makes them: past the end is an empty read, on every
// system, even at offsets no file can reach (minizip asks for (ZPOS64_T)-1 when an archive has no
// table of contents).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "convert/platform/file.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

TEST(ReadAt, GivesTheBytesAtTheOffsetAndNothingPastTheEnd) {
  testing::ScratchDir dir;
  testing::write_file(dir.path() / "archive.kmz", "0123456789");
  auto file = platform::open_for_reading(dir.at("archive.kmz"));
  ASSERT_TRUE(file);

  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  const struct {
    std::uint64_t offset;
    std::string bytes;
  } cases[] = {
      {0, "0123"},
      {8, "89"},
      {10, ""},
      {11, ""},
      {static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), ""},
      {static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1, ""},
      {largest - 1, ""},
      {largest, ""},
  };
  for (const auto& c : cases) {
    std::array<std::byte, 4> buffer{};
    const auto got = platform::read_at(*file, c.offset, buffer);
    ASSERT_TRUE(got) << "offset " << c.offset << ": " << platform::system_message(got.error().code);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), *got), c.bytes) << "offset " << c.offset;
  }
  EXPECT_TRUE(file->close());
}

}  // namespace
}  // namespace quorvela
