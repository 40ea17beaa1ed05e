// The CLI's arguments from the UTF-16 command line: split as the C runtime splits them, and an
// argument that is not valid UTF-16 refused with its position instead of being guessed at.
#include "cli/windows_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvela::cli {
namespace {

TEST(WindowsConsole, SplitsTheCommandLineIntoUtf8Arguments) {
  auto arguments = utf8_arguments_of(L"quorvela-cli convert \"C:\\\u0417\u043e\u043d\u044b\\a b.kml\"");
  ASSERT_TRUE(arguments);
  EXPECT_EQ(*arguments, (std::vector<std::string>{"quorvela-cli", "convert", "C:\\Зоны\\a b.kml"}));
}

TEST(WindowsConsole, RefusesALoneSurrogate) {
  std::wstring line = L"quorvela-cli convert a";
  line += static_cast<wchar_t>(0xD800);
  line += L".kml";
  auto arguments = utf8_arguments_of(line.c_str());
  ASSERT_FALSE(arguments);
  EXPECT_EQ(arguments.error(), 2u);
}

}  // namespace
}  // namespace quorvela::cli
