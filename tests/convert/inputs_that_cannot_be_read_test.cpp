// An input that is missing, or a folder in its place, through the pipeline of every form: the
// conversion fails with the system's error (KML's in its XML form) and never touches
// "CE0001.INT": a previous one stays as it was, and none appears where there was none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/status_text.h"
#include "tests/support/os_text.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

class InputThatCannotBeRead : public ::testing::TestWithParam<const InputFormat*> {
 protected:
  std::string input_name(std::string_view stem) const { return std::string(stem) + "." + std::string(GetParam()->extension); }
};

TEST_P(InputThatCannotBeRead, MissingIsTheSystemsErrorAndTouchesNoOutput) {
  const InputFormat& format = *GetParam();
  for (const bool previous : {false, true}) {
    ScratchDir dir;
    if (previous) write_file(dir.path() / "CE0001.INT", "previous");
    const auto result = convert(format, dir.at(input_name("missing")), dir.directory());
    ASSERT_FALSE(result) << format.name;
    EXPECT_EQ(result.error().kind(), ConversionError::Kind::os) << format.name;
    EXPECT_EQ(failure_text(result.error()), "Ошибка: " + testing::expected_os_text(2, "No such file or directory"))
        << format.name;
    if (previous) {
      EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous") << format.name;
    } else {
      EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT")) << format.name;
    }
  }
}

#if defined(__linux__)  // Windows refuses to open a folder (readers/readers_win32_test.cpp)
// How a form reports a read that fails: the KML reader's pull reader names it an XML I/O error
// (a KMZ's archive reads the file itself); the other forms give the system's text alone.
struct ReadFailure {
  ConversionError::Kind kind;
  std::string prefix;
};

ReadFailure read_failure_of(const InputFormat& format) {
  if (&format == &kml_format) return {ConversionError::Kind::xml_io, "XML ошибка: I/O error: "};
  if (&format == &gpx_format) return {ConversionError::Kind::xml_io, "XML ошибка: I/O error: "};  // KML's reader's way
  return {ConversionError::Kind::os, ""};
}

// A folder opens on Linux and its first read fails with EISDIR: a failure, never the end of
// the input, for the XML zones too, whose malformations only end the reading.
TEST_P(InputThatCannotBeRead, AFolderFailsAtItsFirstReadAndKeepsThePreviousOutput) {
  const InputFormat& format = *GetParam();
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous");
  fs::create_directory(dir.path() / input_name("folder"));
  const auto result = convert(format, dir.at(input_name("folder")), dir.directory());
  ASSERT_FALSE(result) << format.name;
  const ReadFailure failure = read_failure_of(format);
  EXPECT_EQ(result.error().kind(), failure.kind) << format.name;
  EXPECT_EQ(result.error().display_text(), failure.prefix + "Is a directory (os error 21)") << format.name;
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous") << format.name;
}
#endif

INSTANTIATE_TEST_SUITE_P(EveryForm, InputThatCannotBeRead, ::testing::ValuesIn(input_formats),
                         [](const ::testing::TestParamInfo<const InputFormat*>& row) {
                           return std::string(row.param->name);
                         });

}  // namespace
}  // namespace quorvela
