// The readers on Windows, end to end through the Win32 file seam: inputs under Cyrillic names,
// and the open failures Windows reports where Linux fails only at the first read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/platform/windows_api.h"
#include "tests/support/os_text.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/zip_builder.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

using testing::utf8;

// A folder or a device is not input: the open fails, nothing is read, and reading NUL as an
// empty file cannot wipe the previous output with a false success. A folder is refused as
// Windows refuses it elsewhere (access denied), a device as not a file (invalid parameter).
TEST(ReadersOnWindows, AFolderOrADeviceAsInputIsRefusedAndKeepsThePreviousOutput) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous");
  for (const char* folder : {"folder.kml", "folder.kmz", "folder.txt", "folder.xml"})
    fs::create_directory(dir.path() / folder);
  const struct {
    std::string input;
    const InputFormat& format;
    DWORD code;
  } cases[] = {{dir.at("folder.kml"), kml_format, ERROR_ACCESS_DENIED},
               {dir.at("folder.txt"), txt_format, ERROR_ACCESS_DENIED},
               {dir.at("folder.xml"), xml_format, ERROR_ACCESS_DENIED},
               {dir.at("folder.kmz"), kmz_format, ERROR_ACCESS_DENIED},
               {"NUL", kml_format, ERROR_INVALID_PARAMETER},
               {"NUL", txt_format, ERROR_INVALID_PARAMETER},
               {"NUL", xml_format, ERROR_INVALID_PARAMETER},
               {"NUL", kmz_format, ERROR_INVALID_PARAMETER}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = convert(c.format, c.input, dir.directory());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), ConversionError::Kind::os);
    EXPECT_EQ(result.error().display_text(), testing::system_os_text(static_cast<int>(c.code)));
    EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous");
  }
}

// The archive is read through the converter's own file functions, not minizip's narrow fopen.
TEST(ReadersOnWindows, KmzUnderACyrillicNameIntoACyrillicFolder) {
  ScratchDir dir;
  const fs::path input = dir.path() / u8"Исходные" / u8"зона Москвы.kmz";
  fs::create_directory(input.parent_path());
  write_file(input, testing::make_zip({{.name = "Зоны/Москва.kml",
                                        .content = "<coordinates>37.617778,55.755826,0</coordinates>"}}));
  fs::create_directory(dir.path() / u8"Результат");
  const auto result = convert(kmz_format, utf8(input), utf8(dir.path() / u8"Результат"));
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(kml_success_text(*result), "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT");
  EXPECT_EQ(hex(read_file(dir.path() / u8"Результат" / "CE0001.INT")), "32 C4 52 03 72 00 3E 02");
}

TEST(ReadersOnWindows, TextPairsUnderACyrillicNameIntoACyrillicFolder) {
  ScratchDir dir;
  const fs::path input = dir.path() / u8"Исходные" / u8"точки зоны.txt";
  fs::create_directory(input.parent_path());
  write_file(input, "151.209296,-33.86882\r\n30.5,60.25\r\n");
  fs::create_directory(dir.path() / u8"Результат");
  const auto result = convert(txt_format, utf8(input), utf8(dir.path() / u8"Результат"));
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(result->file_size, 16u);
  EXPECT_EQ(hex(read_file(dir.path() / u8"Результат" / "CE0001.INT")),
            "EC 33 FB FD 50 45 03 09 90 57 97 03 A0 64 D1 01");
}

TEST(ReadersOnWindows, KmlAndXmlUnderCyrillicNames) {
  ScratchDir dir;
  const fs::path folder = dir.path() / u8"Зоны";
  fs::create_directory(folder);
  write_file(folder / u8"граница.kml", "<kml><coordinates>37.617778,55.755826</coordinates></kml>");
  write_file(folder / u8"граница.xml", "<Zones><Zone lat=\"55.755826\" lon=\"37.617778\"/></Zones>");
  const struct {
    const char8_t* name;
    const InputFormat& format;
  } cases[] = {{u8"граница.kml", kml_format}, {u8"граница.xml", xml_format}};
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(c.name));
    fs::remove(dir.path() / "CE0001.INT");
    const auto result = convert(c.format, utf8(folder / c.name), dir.directory());
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(result->point_count, 1u);
    EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), "32 C4 52 03 72 00 3E 02");
  }
}

}  // namespace
}  // namespace quorvela
