// Opening an input: regular files open, directories fail at the first read, and anything that
// could block or never end (FIFO, device) is refused at once instead of hanging the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>

#include "convert/platform/file.h"
#include "tests/support/privileges.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

using testing::ScratchDir;

// Opens and reads once in a child that an alarm ends after 10 s, so a regression fails here
// instead of hanging the test run. Reports "open: <text>", "read: <text>" or "read N bytes".
std::string open_and_read(const std::string& path) {
  const auto report = testing::run_in_child([&path] {
    alarm(10);
    auto file = platform::open_for_reading(path);
    if (!file) return "open: " + platform::system_message(file.error().code) + " " + std::to_string(file.error().code);
    std::array<std::byte, 64> buffer{};
    auto n = platform::read(*file, buffer);
    if (!n) return "read: " + platform::system_message(n.error().code) + " " + std::to_string(n.error().code);
    return "read " + std::to_string(*n) + " bytes";
  });
  return report ? *report : "no child";
}

TEST(OpenForReading, AcceptsRegularFilesAndRefusesWhatCouldHang) {
  ScratchDir dir;
  testing::write_file(dir.path() / "points.txt", "30.5,60.25\n");
  ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.at("zero-link").c_str()), 0);
  ASSERT_EQ(mkdir(dir.at("folder").c_str(), 0700), 0);
  const struct {
    std::string path;
    std::string report;
  } cases[] = {
      {"points.txt", "read 11 bytes"},
      {"folder", "read: Is a directory 21"},
      {"pipe", "open: Invalid argument 22"},       // no writer: a plain open would wait forever
      {"/dev/zero", "open: Invalid argument 22"},  // would never end
      {"zero-link", "open: Invalid argument 22"},  // the target decides, not the link
      {"/dev/null", "open: Invalid argument 22"},  // would read as an empty file: a false success
      {"missing.txt", "open: No such file or directory 2"},
  };
  for (const auto& c : cases) {
    const std::string path = c.path.starts_with('/') ? c.path : dir.at(c.path);
    EXPECT_EQ(open_and_read(path), c.report) << c.path;
  }
}

TEST(OpenForReading, RefusesAFifoEvenWithAWriter) {
  // The writer end is held open here, so a blocking open would succeed and then read forever.
  ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0600), 0);
  const int writer = open(dir.at("pipe").c_str(), O_RDWR | O_NONBLOCK);  // Linux lets O_RDWR open a FIFO at once
  ASSERT_GE(writer, 0);
  const auto report = testing::run_in_child([&] {
    alarm(10);
    auto reader = platform::open_for_reading(dir.at("pipe"));
    return reader ? std::string("opened") : platform::system_message(reader.error().code);
  });
  close(writer);
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "Invalid argument");
}

TEST(OpenForReading, UnreadableFileIsTheSystemError) {
  ScratchDir dir;
  testing::write_file(dir.path() / "secret.txt", "1,2\n");
  ASSERT_EQ(chmod(dir.at("secret.txt").c_str(), 0), 0);
  const auto report = testing::run_in_child([&] {
    testing::drop_file_override();
    auto file = platform::open_for_reading(dir.at("secret.txt"));
    return file ? std::string("opened") : platform::system_message(file.error().code);
  });
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "Permission denied");
}

}  // namespace
}  // namespace quorvela
