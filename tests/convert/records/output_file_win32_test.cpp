// write_output_file against the open failures Windows gives: a folder in the place of the output
// and a read-only output. Both are "access denied" (5); the file or folder stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/platform/windows_api.h"
#include "convert/records/output_file.h"
#include "tests/support/os_text.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::system_os_text;
using testing::write_file;

PointBuffer one_record() {
  PointBuffer buffer;
  buffer.append(55755826, 37617778);
  return buffer;
}

TEST(WriteOutputFile, FolderInThePlaceOfTheOutputIsAccessDenied) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "CE0001.INT");
  const auto size = write_output_file(one_record(), dir.directory());
  ASSERT_FALSE(size);
  EXPECT_EQ(size.error().kind, RecordFileError::Kind::os);
  EXPECT_EQ(testing::error_text(size.error()), system_os_text(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(fs::is_directory(dir.path() / "CE0001.INT"));
}

TEST(WriteOutputFile, ReadOnlyFileFailsAndKeepsItsContent) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous output");
  ASSERT_TRUE(SetFileAttributesW((dir.path() / "CE0001.INT").c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine maps the attribute to the Unix file mode, which root may ignore; Windows never does.
  HANDLE probe = CreateFileW((dir.path() / "CE0001.INT").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this system lets the process write read-only files";
  }
  const auto size = write_output_file(one_record(), dir.directory());
  ASSERT_FALSE(size);
  EXPECT_EQ(size.error().kind, RecordFileError::Kind::os);
  EXPECT_EQ(testing::error_text(size.error()), system_os_text(ERROR_ACCESS_DENIED));
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous output");
}

}  // namespace
}  // namespace quorvela
