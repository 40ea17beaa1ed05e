// The Win32 file seam: error texts in the system's words, UTF-8 paths with Cyrillic names,
// opens that share everything, and reads and writes of whole buffers. Wine's message texts
// differ from Windows' own, so the texts are checked for their form, not their words.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/byte_source.h"
#include "convert/platform/file.h"
#include "convert/platform/windows_api.h"
#include "convert/records/output_file.h"
#include "convert/text/utf8.h"
#include "tests/support/os_text.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::utf8;
using testing::write_file;

// Everything the file holds, read through the seam in read_buffer_size pieces.
std::string read_all(platform::File& file) {
  // Bytes are gathered until a read gives none, so pieces of different lengths still join into the
  // whole content.
  std::string bytes;
  std::array<std::byte, read_buffer_size> buffer;
  for (;;) {
    auto n = platform::read(file, buffer);
    // A failed read comes back as text, so a caller comparing contents sees the system's error in
    // its own mismatch message.
    if (!n) return "read failed: " + os_error_text(n.error());
    // A read of zero bytes is the end of the file and the only successful way out of the loop.
    if (*n == 0) return bytes;
    // Only the first *n bytes belong to this read: the array starts uninitialised and later holds
    // leftovers of earlier pieces.
    bytes.append(reinterpret_cast<const char*>(buffer.data()), *n);
  }
}

// Another program's handle on a file, with the sharing it chooses.
struct OtherHandle {
  // OPEN_EXISTING never creates the file, so a wrong name leaves INVALID_HANDLE_VALUE for the test
  // to check rather than making a new empty file.
  OtherHandle(const fs::path& path, DWORD access, DWORD sharing)
      : handle(CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  // The handle's sharing limits last as long as the object, so tests put it in an inner block when
  // later steps must run without it.
  ~OtherHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  HANDLE handle;
};

// The widest sharing: a handle opened with it does not stop others from reading, writing or
// deleting the file.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using testing::two_records;
using testing::two_records_hex;

// The system's words, trimmed, in UTF-8, followed by the code as Windows numbers it.
void expect_os_error_text(const std::string& text, int code) {
  // The full text is compared with one the test support builds for the same code; the checks below
  // look at the message part alone.
  EXPECT_EQ(text, testing::system_os_text(code));
  const std::string message = platform::system_message(code);
  // This one must be an ASSERT, because back() on an empty string is undefined. It returns from
  // this helper only; the calling test goes on.
  ASSERT_FALSE(message.empty()) << text;
  EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(message.back(), ' ') << text;
  EXPECT_TRUE(is_valid_utf8(message)) << text;
}

TEST(Win32SystemMessage, IsTheSystemTextWithoutItsLineBreak) {
  // Several codes are tried so that a fixed text or a wrongly passed code cannot match by chance.
  for (int code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    SCOPED_TRACE(code);
    expect_os_error_text(os_error_text({code}), code);
  }
}

TEST(Win32SystemMessage, ErrorsAreNeverInterrupted) {
  // This is the code Windows gives for cancelled I/O, the nearest thing to an interrupted call,
  // and even it must not count as interrupted.
  EXPECT_FALSE(platform::OsError{ERROR_OPERATION_ABORTED}.interrupted());
  EXPECT_FALSE(platform::OsError{4}.interrupted());  // EINTR's number means nothing here
}

// Windows tells a missing last component from a missing folder before it, and the open has to pass
// that difference on.
TEST(Win32OpenForReading, MissingFileAndMissingFolderAreCodesTwoAndThree) {
  ScratchDir dir;
  const struct {
    const char* path;
    int code;
  } cases[] = {
      {"missing.kml", ERROR_FILE_NOT_FOUND},
      {"no-such-folder\\missing.kml", ERROR_PATH_NOT_FOUND},
      {"no-such-folder/missing.kml", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The join always uses a backslash, so the third case mixes both separators in one path and
    // must still give the missing folder's code.
    auto file = platform::open_for_reading(dir.directory() + "\\" + c.path);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, c.code);
    // The same code must survive the step into ConversionError, whose display text is the system's
    // message and not a wording of its own.
    const auto error = ConversionError::from_os(file.error());
    EXPECT_EQ(error.kind(), ConversionError::Kind::os);
    expect_os_error_text(error.display_text(), c.code);
  }
}

TEST(Win32OpenForReading, CyrillicFolderAndFileNames) {
  ScratchDir dir;
  // A u8 literal makes fs::path decode the name as UTF-8; a plain char literal would go through
  // the process's code page and could make another name.
  const fs::path folder = dir.path() / u8"Зона Москва";
  fs::create_directory(folder);
  write_file(folder / u8"точки.kml", "<kml>37.6,55.7</kml>");
  auto file = platform::open_for_reading(utf8(folder / u8"точки.kml"));
  ASSERT_TRUE(file) << os_error_text(file.error());
  EXPECT_EQ(read_all(*file), "<kml>37.6,55.7</kml>");
}

TEST(Win32OpenForReading, PathThatIsNotUtf8IsTheSystemsNoMappingError) {
  ScratchDir dir;
  // D0 97 is a complete Cyrillic letter, while FF can occur nowhere in UTF-8, so it is the last
  // byte of the name that spoils the path.
  auto file = platform::open_for_reading(dir.directory() + "\\\xD0\x97\xFF.kml");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().code, ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Win32OpenForReading, TakesNoLock) {
  // While the converter reads an input, other programs may still write and delete it.
  ScratchDir dir;
  write_file(dir.path() / "zone.txt", "37.6,55.7\n");
  auto file = platform::open_for_reading(dir.at("zone.txt"));
  ASSERT_TRUE(file);
  {
    // Two sharing checks meet here: the reader must have allowed writing, and this handle must
    // allow the reading already under way.
    OtherHandle writer(dir.path() / "zone.txt", GENERIC_WRITE, share_all);
    EXPECT_NE(writer.handle, INVALID_HANDLE_VALUE) << GetLastError();
  }
  // Deletion succeeds only if each open handle shares it. The file's data stays readable through
  // the reader until that handle is closed, which the next line relies on.
  EXPECT_TRUE(DeleteFileW((dir.path() / "zone.txt").c_str())) << GetLastError();
  EXPECT_EQ(read_all(*file), "37.6,55.7\n");
}

TEST(Win32WriteOutputFile, ReaderStaysOpenWhileTheOutputIsReplaced) {
  ScratchDir dir;
  // The old output is 800 bytes, far longer than the 16 to come, so any part of it left behind
  // would show.
  write_file(dir.path() / "CE0001.INT", std::string(800, '\x7F'));
  auto reader = platform::open_for_reading(dir.at("CE0001.INT"));
  ASSERT_TRUE(reader);
  const auto size = write_output_file(two_records(), dir.directory());
  ASSERT_TRUE(size) << testing::error_text(size.error());
  EXPECT_EQ(*size, 16u);
  // The reader, still at offset 0, sees the new records, so the output was rewritten in the same
  // file. Had a new file been renamed over it, this handle would still show the old bytes.
  EXPECT_EQ(hex(read_all(*reader)), two_records_hex);
}

TEST(Win32WriteOutputFile, OutputHeldOpenWithFullSharingIsStillReplaced) {
  ScratchDir dir;
  // These are 40 bytes; if the file were overwritten without being cut, 24 of them would follow
  // the two 8-byte records.
  write_file(dir.path() / "CE0001.INT", "previous output, longer than two records");
  // The other handle also has write access, so the output can be opened only if its own sharing
  // allows other writers.
  OtherHandle other(dir.path() / "CE0001.INT", GENERIC_READ | GENERIC_WRITE, share_all);
  ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
  const auto size = write_output_file(two_records(), dir.directory());
  ASSERT_TRUE(size) << testing::error_text(size.error());
  EXPECT_EQ(*size, 16u);
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), two_records_hex);
}

TEST(Win32WriteOutputFile, OutputHeldWithoutWriteSharingFailsAndKeepsItsContent) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous output");
  {
    // This handle shares reading alone, so an open that asks for write access fails with a sharing
    // violation.
    OtherHandle other(dir.path() / "CE0001.INT", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
    const auto size = write_output_file(two_records(), dir.directory());
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error().kind, RecordFileError::Kind::os);
    expect_os_error_text(testing::error_text(size.error()), ERROR_SHARING_VIOLATION);
  }
  // The old content must be whole: nothing may be cut before the open for writing has succeeded.
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous output");
}

TEST(Win32WriteOutputFile, HiddenOutputIsReplaced) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous output");
  // CreateFileW with CREATE_ALWAYS and normal attributes answers ERROR_ACCESS_DENIED for an
  // existing hidden file, so the output has to be opened in a way that does not run into this.
  ASSERT_TRUE(SetFileAttributesW((dir.path() / "CE0001.INT").c_str(), FILE_ATTRIBUTE_HIDDEN));
  const auto size = write_output_file(two_records(), dir.directory());
  ASSERT_TRUE(size) << testing::error_text(size.error());
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), two_records_hex);
}

TEST(Win32WriteOutputFile, WritesIntoACyrillicDirectory) {
  ScratchDir dir;
  const fs::path folder = dir.path() / u8"Выгрузка" / u8"зона";
  fs::create_directories(folder);
  const auto size = write_output_file(two_records(), testing::utf8(folder));
  ASSERT_TRUE(size) << testing::error_text(size.error());
  EXPECT_EQ(*size, 16u);
  EXPECT_EQ(hex(read_file(folder / "CE0001.INT")), two_records_hex);
  // The file must not land in the outer scratch directory, as it would if the Cyrillic part of the
  // path were dropped.
  EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT"));
}

TEST(Win32WriteOutputFile, LargeBufferIsWrittenWhole) {
  // Far more than one read buffer, and not a multiple of any power of two above 8.
  ScratchDir dir;
  constexpr int count = 300'007;
  PointBuffer buffer;
  // Each record differs from the others, so a piece lost, repeated or written out of order changes
  // the bytes.
  for (int i = 0; i < count; ++i) buffer.append(i, -i);
  // The expected bytes are copied first because the next call takes the buffer over by move.
  const std::string expected(reinterpret_cast<const char*>(buffer.bytes().data()), buffer.bytes().size());
  const auto size = write_output_file(std::move(buffer), dir.directory());
  ASSERT_TRUE(size) << testing::error_text(size.error());
  // 300,007 records of 8 bytes are 2,400,056 bytes.
  EXPECT_EQ(*size, 8u * count);
  const std::string written = read_file(dir.path() / "CE0001.INT");
  EXPECT_EQ(written.size(), expected.size());
  // EXPECT_TRUE keeps a mismatch from printing two strings of over two megabytes each, as
  // EXPECT_EQ would.
  EXPECT_TRUE(written == expected);
}

TEST(Win32Write, WriteThroughAReadOnlyHandleIsTheSystemError) {
  ScratchDir dir;
  write_file(dir.path() / "zone.txt", "unchanged");
  auto file = platform::open_for_reading(dir.at("zone.txt"));
  ASSERT_TRUE(file);
  // The buffer must not be empty, since a write of no bytes might succeed without showing the
  // missing access right.
  const std::array<std::byte, 4> bytes{};
  auto written = platform::write(*file, bytes);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, ERROR_ACCESS_DENIED);
  expect_os_error_text(os_error_text(written.error()), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read_file(dir.path() / "zone.txt"), "unchanged");
}

TEST(Win32FileSize, ReportsTheSizeOfTheOpenFileAndTruncationCutsIt) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", std::string(12345, 'x'));
  // The file already holds 12,345 bytes, so the size of zero below proves that the open cut it.
  auto file = platform::create_or_truncate(dir.at("CE0001.INT"));
  ASSERT_TRUE(file);
  auto empty = platform::file_size(*file);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, 0u);
  const std::string bytes(9000, 'y');
  auto written = platform::write(*file, std::as_bytes(std::span(bytes)));
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, 9000u);
  EXPECT_EQ(*platform::file_size(*file), 9000u);
  // The cut works on the open file, without a second open by name.
  ASSERT_TRUE(platform::truncate_to_empty(*file));
  EXPECT_EQ(*platform::file_size(*file), 0u);
  ASSERT_TRUE(file->close());
  ASSERT_TRUE(platform::remove_file(dir.at("CE0001.INT")));
  EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT"));
  // Removing a file that is gone is an error with its code, not a silent success.
  auto again = platform::remove_file(dir.at("CE0001.INT"));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code, ERROR_FILE_NOT_FOUND);
}

// Only a file on disk is input: a device or a pipe is refused at the open with the counterpart
// of the POSIX build's EINVAL, and a folder with the answer CreateFileW itself gives for a folder
// opened as a file, before anything is read.
TEST(Win32OpenForReading, DevicesPipesAndFoldersAreRefusedAtOnce) {
  testing::WorkingScratchDir dir;  // the names below are relative
  // The .txt and .kml endings on the folders show that the name does not decide; what the path
  // leads to does.
  fs::create_directory(u8"папка.txt");
  fs::create_directory("folder.kml");
  // The process id keeps test processes running at the same time from meeting in one pipe.
  const std::wstring pipe_name = L"\\\\.\\pipe\\quorvela-test-" + std::to_wstring(GetCurrentProcessId());
  // The server end is outbound, so a client may open it for reading. The refusal must therefore
  // come from what the handle is, not from a denied access right.
  const HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0,
                                       0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  // The escaped bytes are the UTF-8 form of the Cyrillic folder made above, spelled out so that
  // they do not depend on the compiler's character set for plain literals.
  const struct {
    std::string path;
    DWORD code;
  } cases[] = {
      {"NUL", ERROR_INVALID_PARAMETER},
      {"nul.txt", ERROR_INVALID_PARAMETER},
      {"\\\\.\\NUL", ERROR_INVALID_PARAMETER},
      {utf8(fs::path(pipe_name)), ERROR_INVALID_PARAMETER},
      {"\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0.txt", ERROR_ACCESS_DENIED},
      {"folder.kml", ERROR_ACCESS_DENIED},
      {"folder.kml\\", ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto file = platform::open_for_reading(c.path);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, static_cast<int>(c.code));
    expect_os_error_text(ConversionError::from_os(file.error()).display_text(), static_cast<int>(c.code));
  }
  // The server end has to stay open through the loop; without it the pipe's name would no longer
  // exist and the open would fail for another reason.
  CloseHandle(pipe);
  // The console opens only where the process has one; either way it is never read as input.
  EXPECT_FALSE(platform::open_for_reading("CON"));
}

// The folder's refusal is the system's own: CreateFileW, asked to open a folder as a file.
TEST(Win32OpenForReading, AFolderIsRefusedAsCreateFileRefusesIt) {
  ScratchDir dir;
  const fs::path folder = dir.path() / u8"Зоны";
  fs::create_directory(folder);
  // A folder opens through CreateFileW only with FILE_FLAG_BACKUP_SEMANTICS, which is left out
  // here on purpose to get the system's refusal.
  const HANDLE handle = CreateFileW(folder.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // The code is read straight after the call, before an assertion or another system call can
  // overwrite it.
  const DWORD system_code = GetLastError();
  ASSERT_EQ(handle, INVALID_HANDLE_VALUE);
  auto file = platform::open_for_reading(utf8(folder));
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().code, static_cast<int>(system_code));
  // The first check ties the code to whatever the system said; this one also pins the value that
  // the rest of the program sees.
  EXPECT_EQ(file.error().code, ERROR_ACCESS_DENIED);
}

// A folder chain whose full path is well past MAX_PATH, made and removed through \\?\ paths.
class LongFolder {
 public:
  explicit LongFolder(const fs::path& base) {
    fs::path path = base;
    // Each level is listed before it is created, so the destructor also tries those whose creation
    // reported an error.
    levels_.push_back(path);
    EXPECT_TRUE(CreateDirectoryW(extended(path).c_str(), nullptr)) << GetLastError();
    // The absolute length counts, in UTF-16 units. Each level adds 33 of them, separator included,
    // so a base of 100 reaches 430 after ten levels, while every single name stays far below the
    // file system's limit.
    for (int level = 0; fs::absolute(path).native().size() < 400; ++level) {
      path /= u8"длинная папка " + std::u8string(1, static_cast<char8_t>(u8'0' + level % 10)) + u8" xxxxxxxxxxxxxxxx";
      levels_.push_back(path);
      EXPECT_TRUE(CreateDirectoryW(extended(path).c_str(), nullptr)) << GetLastError();
    }
  }
  // RemoveDirectoryW takes only empty folders, so the files go first and then the levels from the
  // deepest outwards.
  ~LongFolder() {
    for (const fs::path& file : files_) DeleteFileW(extended(file).c_str());
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) RemoveDirectoryW(extended(*level).c_str());
  }
  const fs::path& path() const { return levels_.back(); }
  void write(const fs::path& name, std::string_view bytes) {
    files_.push_back(path() / name);
    // Sharing nothing is harmless here because the handle is closed before the method returns, and
    // so before a test opens the file.
    const HANDLE handle = CreateFileW(extended(files_.back()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    // The count is checked after CloseHandle, since a failed ASSERT returns at once and would
    // leave the file locked.
    ASSERT_EQ(written, bytes.size());
  }

 private:
  static std::wstring extended(const fs::path& path) { return L"\\\\?\\" + fs::absolute(path).wstring(); }
  // Outermost folder first; never empty once the constructor has run, which path() relies on.
  std::vector<fs::path> levels_;
  std::vector<fs::path> files_;
};

TEST(Win32OpenForReading, PathsLongerThanMaxPathOpen) {
  testing::WorkingScratchDir dir;  // the relative form is opened too
  // The base is relative, so the folder must be destroyed while the scratch directory is still the
  // current one. Declaring it after dir ensures that.
  LongFolder folder("long");
  folder.write(u8"точки.txt", "37.5,55.25\n");
  const fs::path relative = folder.path() / u8"точки.txt";
  // This guards the test's premise: with a shorter path, an open that knows nothing of long paths
  // would pass too.
  ASSERT_GT(fs::absolute(relative).native().size(), static_cast<std::size_t>(MAX_PATH));
  for (const fs::path& path : {fs::absolute(relative), relative}) {
    SCOPED_TRACE(utf8(path));
    auto file = platform::open_for_reading(utf8(path));
    ASSERT_TRUE(file) << os_error_text(file.error());
    EXPECT_EQ(read_all(*file), "37.5,55.25\n");
  }
}

}  // namespace
}  // namespace quorvela
