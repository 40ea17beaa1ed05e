// Reading a font file whole for the atlas: every byte, in files larger than one read.
#include "app/font_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

using testing::ScratchDir;
using testing::write_file;

TEST(FontFile, ReadsEveryByte) {
  const ScratchDir scratch;
  std::string bytes;
  // Since 7 is odd, any 256 bytes in a row hold every byte value once, zero and line ends
  // included, so a read that stops at or translates one of them fails.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);
  // 65536 and 65537 fall on and just past a 64 KiB boundary; the full 200000 crosses it three
  // times.
  for (const std::size_t size : {std::size_t{1}, std::size_t{65536}, std::size_t{65537}, bytes.size()}) {
    const std::string content = bytes.substr(0, size);
    write_file(scratch.path() / "font.ttf", content);
    const auto read = read_font_file(scratch.at("font.ttf"));
    ASSERT_TRUE(read) << size;
    EXPECT_EQ(std::string(read->begin(), read->end()), content) << size;
  }
}

TEST(FontFile, NothingForAMissingOrEmptyFile) {
  const ScratchDir scratch;
  EXPECT_EQ(read_font_file(scratch.at("missing.ttf")), std::nullopt);
  write_file(scratch.path() / "empty.ttf", "");
  // An empty file gives nullopt, not an empty buffer.
  EXPECT_EQ(read_font_file(scratch.at("empty.ttf")), std::nullopt);
}

}  // namespace
}  // namespace quorvela
