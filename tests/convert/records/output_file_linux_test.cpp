// write_output_file against the failures Linux can be made to produce: a full device, a file-size
// limit that cuts a write short, a directory in the way, a read-only file for a non-root user.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "convert/records/output_file.h"
#include "tests/support/privileges.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

using testing::two_records;

TEST(WriteOutputFile, FullDiskFailsWithTheSystemTextAndLeavesNoOutput) {
  ScratchDir dir;
  fs::create_symlink("/dev/full", dir.path() / "CE0001.INT");
  const auto size = write_output_file(two_records(), dir.directory());
  ASSERT_FALSE(size);
  EXPECT_EQ(testing::error_text(size.error()), "No space left on device (os error 28)");
  EXPECT_EQ(size.error().kind, RecordFileError::Kind::os);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "CE0001.INT")));
}

TEST(WriteOutputFile, ShortWriteThenFailureLeavesNoPartialRecords) {
  // A file-size limit makes the system accept part of the buffer, then refuse the rest.
  ScratchDir dir;
  const auto report = testing::run_in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    PointBuffer buffer;
    for (int i = 0; i < 1000; ++i) buffer.append(i, i);
    const auto size = write_output_file(std::move(buffer), dir.directory());
    return size ? std::string("success") : testing::error_text(size.error());
  });
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "File too large (os error 27)");
  EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT"));
}

TEST(WriteOutputFile, OutputThatCannotBeOpenedIsTheSystemError) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "CE0001.INT");
  const auto size = write_output_file(two_records(), dir.directory());
  ASSERT_FALSE(size);
  EXPECT_EQ(testing::error_text(size.error()), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(dir.path() / "CE0001.INT"));
}

TEST(WriteOutputFile, ReadOnlyFileFailsAndKeepsItsContent) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous output");
  fs::permissions(dir.path() / "CE0001.INT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto report = testing::run_in_child([&] {
    testing::drop_file_override();
    const auto size = write_output_file(two_records(), dir.directory());
    return size ? std::string("success") : testing::error_text(size.error());
  });
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "Permission denied (os error 13)");
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous output");
}

}  // namespace
}  // namespace quorvela
