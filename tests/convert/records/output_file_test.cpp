/*
 * Checks the successful writes of write_output_file: the bytes that reach CE0001.INT, the size it
 * returns, and that an earlier file is replaced whole. Each test works in its own ScratchDir and
 * reads the file back from disk.
 */
#include "convert/records/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

using testing::two_records;
using testing::two_records_hex;

TEST(WriteOutputFile, WritesTheRecordsAndReportsTheSize) {
  ScratchDir dir;
  const auto size = write_output_file(two_records(), dir.directory());
  ASSERT_TRUE(size) << testing::error_text(size.error());
  // Two records of 8 bytes each.
  EXPECT_EQ(*size, 16u);
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), two_records_hex);
}

TEST(WriteOutputFile, ReplacesALongerFileWhole) {
  ScratchDir dir;
  // Longer than the 16 bytes written, so a file opened without being cut would keep 784 old bytes
  // and fail the comparison.
  write_file(dir.path() / "CE0001.INT", std::string(800, '\x7F'));
  ASSERT_TRUE(write_output_file(two_records(), dir.directory()));
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), two_records_hex);
}

// No records is still a success: the file must exist with 0 bytes, whether it was absent or held
// older content.
TEST(WriteOutputFile, EmptyBufferCreatesOrCutsToZeroBytes) {
  ScratchDir dir;
  auto created = write_output_file(PointBuffer{}, dir.directory());
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, 0u);
  EXPECT_TRUE(fs::exists(dir.path() / "CE0001.INT"));
  write_file(dir.path() / "CE0001.INT", "old content");
  auto cut = write_output_file(PointBuffer{}, dir.directory());
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, 0u);
  EXPECT_EQ(fs::file_size(dir.path() / "CE0001.INT"), 0u);
}

// The working directory is the window's and the CLI's default (its end-to-end tests run there).
TEST(WriteOutputFile, WritesIntoTheDirectoryItIsGiven) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "elsewhere");
  // The directory is accepted with and without a closing slash.
  for (const std::string& directory : {dir.at("elsewhere"), dir.at("elsewhere") + "/"}) {
    SCOPED_TRACE(directory);
    // Removes the first round's output, which would otherwise let the second round pass without
    // writing.
    fs::remove(dir.path() / "elsewhere" / "CE0001.INT");
    ASSERT_TRUE(write_output_file(two_records(), directory));
    EXPECT_EQ(hex(read_file(dir.path() / "elsewhere" / "CE0001.INT")), two_records_hex);
    EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT"));
  }
}

}  // namespace
}  // namespace quorvela
