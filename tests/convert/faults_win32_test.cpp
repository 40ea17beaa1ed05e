// Faults of the file system on Windows, through the whole conversion: a read-only output, an
// output folder that disappears between the read and the write, and an input that is deleted or
// cut short while it is being read. Each ends in the system's own text for its code, and the
// previous CE0001.INT is either kept as it was or not left behind half-written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/byte_source.h"
#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/platform/file.h"
#include "convert/platform/windows_api.h"
#include "convert/readers/kml_reader.h"
#include "tests/support/os_text.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::system_os_text;
using testing::write_file;

constexpr const char* two_points_kml =
    "<kml><Placemark><coordinates>37.617778,55.755826,0 30.3141,59.9386</coordinates></Placemark></kml>";
constexpr const char* two_points_hex = "32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01";
// The KML row with another reader.
InputFormat kml_read_by(InputReader read) { return {"KML", "kml", read, kml_success_text}; }

// The fault a reader below brings about, and where: a reader is a plain function, so it finds
// its target here.
fs::path fault_target;

// Reads the whole input, then removes the output folder (with its old CE0001.INT), as another
// program or a removed drive would between the read and the write.
ReadResult read_then_remove_output_folder(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  ReadResult read = read_kml(source, sink, input_size);
  fs::remove_all(fault_target);
  return read;
}

// A source that runs `fault` once after the first read, so the rest of the file is read after it.
class FaultAfterFirstRead final : public ByteSource {
 public:
  FaultAfterFirstRead(ByteSource& inner, void (*fault)()) : inner_(inner), fault_(fault) {}
  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override {
    // Small reads, so the input is still half unread when the fault comes.
    auto got = inner_.read(into.first(into.size() < 16 ? into.size() : 16));
    if (fault_ != nullptr) {
      fault_();
      fault_ = nullptr;
    }
    return got;
  }

 private:
  ByteSource& inner_;
  void (*fault_)();
};

template <void (*Fault)()>
ReadResult read_with_fault(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  FaultAfterFirstRead faulty(source, Fault);
  return read_kml(faulty, sink, input_size);
}

// The input is opened sharing deletion, so another program may delete it while it is read.
void delete_input() { ASSERT_TRUE(DeleteFileW(fault_target.c_str())) << GetLastError(); }

// Another program cuts the input to its first 20 bytes while it is read.
void truncate_input() {
  HANDLE other = CreateFileW(fault_target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE) << GetLastError();
  LARGE_INTEGER at{};
  at.QuadPart = 20;
  EXPECT_TRUE(SetFilePointerEx(other, at, nullptr, FILE_BEGIN));
  EXPECT_TRUE(SetEndOfFile(other)) << GetLastError();
  CloseHandle(other);
}

// Whether a write handle to a read-only file is refused here. Windows always refuses it; Wine
// maps the attribute to the Unix mode, which root passes over unless its wineserver runs without
// the DAC override capability (setpriv --bounding-set=-dac_override,-dac_read_search).
bool read_only_is_enforced(const fs::path& probe) {
  write_file(probe, "probe");
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
  HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool refused = handle == INVALID_HANDLE_VALUE;
  if (!refused) CloseHandle(handle);
  SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(probe.c_str());
  return refused;
}

TEST(FaultsOnWindows, ReadOnlyOutputFailsWithAccessDeniedAndKeepsItsContent) {
  ScratchDir dir;
  if (!read_only_is_enforced(dir.path() / "probe")) {
    GTEST_SKIP() << "this user may write read-only files (root under Wine with the DAC override capability)";
  }
  write_file(dir.path() / "zone.kml", two_points_kml);
  write_file(dir.path() / "CE0001.INT", "previous output");
  const fs::path output = dir.path() / "CE0001.INT";
  ASSERT_TRUE(SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto result = convert(kml_format, dir.at("zone.kml"), dir.directory());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ConversionError::Kind::os);
  EXPECT_EQ(result.error().display_text(), system_os_text(ERROR_ACCESS_DENIED));
  EXPECT_EQ(read_file(output), "previous output");
  EXPECT_EQ(GetFileAttributesW(output.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);  // so the scratch folder can go
}

TEST(FaultsOnWindows, OutputFolderRemovedAfterTheReadFailsWithPathNotFound) {
  ScratchDir dir;
  write_file(dir.path() / "zone.kml", two_points_kml);
  const fs::path folder = dir.path() / u8"Выгрузка";
  fs::create_directory(folder);
  write_file(folder / "CE0001.INT", "previous output");
  fault_target = folder;
  const auto result = convert(kml_read_by(read_then_remove_output_folder), dir.at("zone.kml"), testing::utf8(folder));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ConversionError::Kind::os);
  EXPECT_EQ(result.error().display_text(), system_os_text(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(fs::exists(folder));  // nothing was created in its place
}

TEST(FaultsOnWindows, InputDeletedWhileReadIsReadToItsEnd) {
  // Windows keeps a deleted file's data for the handles still open on it, so the read goes on
  // to the end: the whole input is converted and replaces the previous output.
  ScratchDir dir;
  write_file(dir.path() / "zone.kml", two_points_kml);
  write_file(dir.path() / "CE0001.INT", "previous output");
  fault_target = dir.path() / "zone.kml";
  const auto result = convert(kml_read_by(read_with_fault<delete_input>), dir.at("zone.kml"), dir.directory());
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(result->point_count, 2u);
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), two_points_hex);
  EXPECT_FALSE(fs::exists(dir.path() / "zone.kml"));
}

TEST(FaultsOnWindows, InputCutShortWhileReadEndsAtTheCutAndKeepsThePreviousOutput) {
  // The reads stop at the new end, inside the coordinates element: the document ends there, a
  // start tag is cut off, and the KML reader fails without touching the previous output.
  ScratchDir dir;
  write_file(dir.path() / "zone.kml", two_points_kml);
  write_file(dir.path() / "CE0001.INT", "previous output");
  fault_target = dir.path() / "zone.kml";
  const auto result = convert(kml_read_by(read_with_fault<truncate_input>), dir.at("zone.kml"), dir.directory());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ConversionError::Kind::xml);
  EXPECT_EQ(result.error().display_text(), "XML ошибка: Unexpected EOF during reading Element");
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous output");
}

}  // namespace
}  // namespace quorvela
