// The readers on Windows, end to end through the Win32 file seam: inputs under Cyrillic names,
// and the open failures Windows reports where Linux fails only at the first read.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/txt_reader.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string access_denied_text() { return platform::system_message(ERROR_ACCESS_DENIED) + " (os error 5)"; }

// A folder cannot be opened as a file on Windows: the open fails, so nothing is read.
TEST(ReadersOnWindows, AFolderAsInputIsAccessDeniedAndKeepsThePreviousOutput) {
  ScratchDir dir;
  write_file("CE0001.INT", "previous");
  fs::create_directory("folder.txt");
  const auto txt = convert_txt("folder.txt");
  ASSERT_FALSE(txt);
  EXPECT_EQ(txt.error().display_text(), access_denied_text());
  EXPECT_EQ(read_file("CE0001.INT"), "previous");
}

TEST(ReadersOnWindows, TextPairsUnderACyrillicNameIntoACyrillicFolder) {
  ScratchDir dir;
  const fs::path input = dir.path() / u8"Исходные" / u8"точки зоны.txt";
  fs::create_directory(input.parent_path());
  write_file(input, "151.209296,-33.86882\r\n30.5,60.25\r\n");
  fs::create_directory(u8"Результат");
  fs::current_path(u8"Результат");
  const auto result = convert_txt(utf8(input));
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(result->file_size, 16u);
  EXPECT_EQ(hex(read_file(dir.path() / u8"Результат" / "CE0001.INT")),
            "EC 33 FB FD 50 45 03 09 90 57 97 03 A0 64 D1 01");
}

}  // namespace
}  // namespace quorvela
