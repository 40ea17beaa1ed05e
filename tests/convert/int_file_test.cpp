/*
 * Checks how a buffer of points becomes CE0001.INT in the working directory: the exact bytes, the
 * reported size, and what is on disk after a failure. The tests work inside a scratch folder
 * because the output name is fixed and relative. A failure after the file was opened has to remove
 * the output, while a failed open has to leave whatever was there. The cases that change limits or
 * privileges run in a child process, so the other tests keep theirs.
 */
#include "convert/int_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "tests/support/privileges.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

PointBuffer two_records() {
  PointBuffer buffer;
  // Degrees are scaled by a million and stored as little-endian 32-bit integers, latitude first:
  // 60.25 becomes 60250000, or 0x03975790, written as 90 57 97 03. The negative latitude below
  // gives -33868820 in two's complement, EC 33 FB FD.
  buffer.append(scale_truncated(60.25), scale_truncated(30.5));
  buffer.append(scale_truncated(-33.86882), scale_truncated(151.209296));
  return buffer;
}

constexpr const char* two_records_hex = "90 57 97 03 A0 64 D1 01 EC 33 FB FD 50 45 03 09";

TEST(WriteIntFile, WritesTheRecordsAndReportsTheSize) {
  ScratchDir dir;
  const auto size = write_int_file(two_records());
  ASSERT_TRUE(size) << size.error().display_text();
  EXPECT_EQ(*size, 16u);
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), two_records_hex);
}

TEST(WriteIntFile, ReplacesALongerFileWhole) {
  ScratchDir dir;
  write_file("CE0001.INT", std::string(800, '\x7F'));
  ASSERT_TRUE(write_int_file(two_records()));
  EXPECT_EQ(hex(read_file("CE0001.INT")), two_records_hex);
}

TEST(WriteIntFile, EmptyBufferCreatesOrCutsToZeroBytes) {
  ScratchDir dir;
  // No points is still a success: the file is created, or an existing one is cut to nothing.
  auto created = write_int_file(PointBuffer{});
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, 0u);
  EXPECT_TRUE(fs::exists("CE0001.INT"));
  write_file("CE0001.INT", "old content");
  auto cut = write_int_file(PointBuffer{});
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, 0u);
  EXPECT_EQ(fs::file_size("CE0001.INT"), 0u);
}

TEST(WriteIntFile, WritesIntoTheWorkingDirectoryOfTheMoment) {
  ScratchDir dir;
  fs::create_directory("elsewhere");
  fs::current_path("elsewhere");
  ASSERT_TRUE(write_int_file(two_records()));
  fs::current_path(dir.path());
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere" / "CE0001.INT"));
  EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT"));
}

TEST(WriteIntFile, FullDiskFailsWithTheSystemTextAndLeavesNoOutput) {
  ScratchDir dir;
  // /dev/full opens normally but fails each write with code 28, so the error arrives after the
  // open. The last check looks at the link itself, which has to be gone.
  fs::create_symlink("/dev/full", "CE0001.INT");
  const auto size = write_int_file(two_records());
  ASSERT_FALSE(size);
  EXPECT_EQ(size.error().display_text(), "No space left on device (os error 28)");
  EXPECT_EQ(size.error().os_code(), 28);
  EXPECT_FALSE(fs::exists(fs::symlink_status("CE0001.INT")));
}

TEST(WriteIntFile, ShortWriteThenFailureLeavesNoPartialRecords) {
  // A file-size limit makes the system accept part of the buffer, then refuse the rest.
  ScratchDir dir;
  const auto report = testing::run_in_child([] {
    // By default SIGXFSZ kills the process; ignored, it lets the write return error 27 instead.
    // The buffer holds 8000 bytes against a limit of 1000, so at most 125 records fit before the
    // refusal.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    PointBuffer buffer;
    for (int i = 0; i < 1000; ++i) buffer.append(i, i);
    const auto size = write_int_file(std::move(buffer));
    return size ? std::string("success") : size.error().display_text();
  });
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "File too large (os error 27)");
  EXPECT_FALSE(fs::exists("CE0001.INT"));
}

TEST(WriteIntFile, OutputThatCannotBeOpenedIsTheSystemError) {
  ScratchDir dir;
  // A folder under the output's name makes the open itself fail, and the cleanup must not touch
  // it.
  fs::create_directory("CE0001.INT");
  const auto size = write_int_file(two_records());
  ASSERT_FALSE(size);
  EXPECT_EQ(size.error().display_text(), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory("CE0001.INT"));
}

TEST(WriteIntFile, ReadOnlyFileFailsAndKeepsItsContent) {
  ScratchDir dir;
  write_file("CE0001.INT", "previous output");
  fs::permissions("CE0001.INT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto report = testing::run_in_child([] {
    // A privileged user passes permission bits, so the override is dropped before the write for
    // the read-only mode to count.
    testing::drop_file_override();
    const auto size = write_int_file(two_records());
    return size ? std::string("success") : size.error().display_text();
  });
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "Permission denied (os error 13)");
  EXPECT_EQ(read_file("CE0001.INT"), "previous output");
}

}  // namespace
}  // namespace quorvela
