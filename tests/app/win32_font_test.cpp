// The Windows font lookup: which of Segoe UI, Arial and Tahoma is taken from a folder, and that
// the UTF-8 path it returns names the file even in a folder with a Cyrillic name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/font_file.h"
#include "app/platform/system_font.h"
#include "app/platform/system_font_win32.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::utf8;
using testing::utf8_path;
using testing::write_file;

TEST(Win32SystemFont, TakesTheFirstOfSegoeArialTahoma) {
  const struct {
    std::vector<std::string> present;
    std::optional<std::string> taken;
  } cases[] = {
      {{}, std::nullopt},
      {{"tahoma.ttf"}, "tahoma.ttf"},
      {{"arial.ttf", "tahoma.ttf"}, "arial.ttf"},
      {{"segoeui.ttf", "tahoma.ttf"}, "segoeui.ttf"},
      {{"segoeui.ttf", "arial.ttf", "tahoma.ttf"}, "segoeui.ttf"},
      {{"calibri.ttf", "segoeuib.ttf"}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new folder for each row, so a font written for one row cannot be found by the next.
    const ScratchDir scratch;
    // The content is not a real font, so a row passes only if the choice goes by file name.
    for (const std::string& name : c.present) write_file(scratch.path() / name, "font");
    const std::optional<std::string> found = find_font_in_folder(scratch.path().wstring());
    if (!c.taken) {
      EXPECT_EQ(found, std::nullopt) << c.present.size();
    } else {
      ASSERT_TRUE(found) << *c.taken;
      EXPECT_EQ(fs::path(utf8_path(*found)), scratch.path() / *c.taken);
    }
  }
}

TEST(Win32SystemFont, SkipsAFolderThatHasAFontsName) {
  const ScratchDir scratch;
  // The first choice exists here but as a folder, so a test for mere existence would return it and
  // never reach arial.ttf.
  fs::create_directory(scratch.path() / "segoeui.ttf");
  write_file(scratch.path() / "arial.ttf", "font");
  EXPECT_EQ(find_font_in_folder(scratch.path().wstring()), utf8(scratch.path() / "arial.ttf"));
}

TEST(Win32SystemFont, PathInACyrillicFolderIsUtf8AndReadable) {
  const ScratchDir scratch;
  const fs::path folder = scratch.path() / utf8_path("Шрифты");
  fs::create_directory(folder);
  write_file(folder / "tahoma.ttf", "font bytes");
  // The trailing backslash must not show up as a doubled separator in the result, which is
  // compared as text below.
  const std::optional<std::string> found = find_font_in_folder(folder.wstring() + L"\\");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, utf8(folder / "tahoma.ttf"));
  EXPECT_NE(found->find("Шрифты"), std::string::npos);
  const auto bytes = read_font_file(*found);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "font bytes");
}

// The system's own lookup, as the program does it: under Wine the Fonts folder is the prefix's.
TEST(Win32SystemFont, SystemLookupNamesAReadableFileOfTheList) {
  const std::optional<std::string> found = find_cyrillic_font();
  if (!found) GTEST_SKIP() << "this system's Fonts folder holds none of the three fonts";
  const std::string name = utf8(utf8_path(*found).filename());
  bool listed = false;
  // The names in the list are wide, so the UTF-8 name is widened before the comparison.
  for (std::wstring_view file : windows_font_files) listed = listed || utf8_path(name).wstring() == file;
  EXPECT_TRUE(listed) << name;
  EXPECT_TRUE(read_font_file(*found));
}

}  // namespace
}  // namespace quorvela
