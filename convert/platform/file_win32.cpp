// Win32 implementation of the file seam. Every open shares reading, writing and deleting, so
// the converter never locks a file another program has open; paths arrive as UTF-8 and go to
// the wide ("W") functions as UTF-16, so any name the file system allows works, at any length.
//
// Implemented:
//  [X] Open for reading with full sharing; a path that is not UTF-8 is ERROR_NO_UNICODE_TRANSLATION.
//  [X] Refusal of anything but a file on disk as input, at the open, before anything is read:
//      devices (NUL, CON) and pipes with ERROR_INVALID_PARAMETER, folders with ERROR_ACCESS_DENIED.
//  [X] Paths of MAX_PATH characters or more, in their \\?\ form.
//  [X] Create or truncate (OPEN_ALWAYS, then cut, so hidden and system files keep their attributes).
//  [X] Reads at an offset (for archives), through OVERLAPPED.
//  [X] Read and write in pieces of at most 1 GiB (the calls count in DWORDs).
//  [X] Size of an open file, truncation to empty, removal, close (reporting its error).
//  [X] The system's message for a code (FormatMessageW, trailing white space trimmed).
//  [-] Interrupted calls: Windows has none to repeat.
#include "convert/platform/windows_api.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "convert/platform/file.h"
#include "convert/platform/wide_text.h"
#include "convert/text/white_space.h"

namespace quorvela::platform {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile count in DWORDs; larger requests are served in several calls.
constexpr std::size_t max_transfer = 1u << 30;

OsError last_error() { return OsError{static_cast<int>(GetLastError())}; }

// A path that is not valid UTF-8 is the system's "no mapping" error, not a guess.
Expected<std::wstring, OsError> to_wide(std::string_view path) {
  if (path.size() > static_cast<std::size_t>(INT_MAX)) return unexpected(OsError{ERROR_FILENAME_EXCED_RANGE});
  auto wide = wide_from_utf8(path);
  if (!wide) return unexpected(OsError{ERROR_NO_UNICODE_TRANSLATION});
  return std::move(*wide);
}

// A full path of MAX_PATH characters or more only opens in its \\?\ form (the manifest's
// longPathAware helps only where the system has long paths switched on). Shorter paths are
// passed as given, so their meaning never changes.
std::wstring system_path(std::wstring path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed < MAX_PATH) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\?\\") && !full.starts_with(L"\\\\.\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return full;
}

Expected<std::wstring, OsError> wide_system_path(std::string_view path) {
  auto wide = to_wide(path);
  if (!wide) return unexpected(wide.error());
  return system_path(std::move(*wide));
}

// Input must be a file on disk. A device (NUL, CON) would read as empty or wait for typing and a
// pipe waits for its writer: both are refused at once with the counterpart of the POSIX build's
// EINVAL. A folder gets what CreateFileW itself answers for a folder opened as a file, "access
// denied", the text a Windows user meets for it everywhere else.
constexpr DWORD not_a_file = ERROR_INVALID_PARAMETER;
constexpr DWORD a_folder = ERROR_ACCESS_DENIED;

bool is_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The handle, or the system's error; *existed tells whether OPEN_ALWAYS found the file.
Expected<HANDLE, OsError> open_handle(const std::wstring& path, DWORD access, DWORD disposition, bool* existed) {
  HANDLE handle = CreateFileW(path.c_str(), access, share_all, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return unexpected(last_error());
  if (existed != nullptr) *existed = GetLastError() == ERROR_ALREADY_EXISTS;
  return handle;
}

}  // namespace

// Windows has no interrupted calls to repeat.
bool OsError::interrupted() const { return false; }

std::string system_message(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&buffer), 0,
      nullptr);
  std::wstring_view text(buffer, buffer != nullptr ? length : 0);
  text = trim_xml_white_space_end(text);
  std::string message = utf8_from_wide(text).value_or(std::string());
  if (buffer != nullptr) LocalFree(buffer);
  if (message.empty()) message = "Unknown error " + std::to_string(code);
  return message;
}

Expected<std::monostate, OsError> File::close() {
  if (!open_) return std::monostate{};
  open_ = false;
  if (!CloseHandle(handle_)) return unexpected(last_error());
  return std::monostate{};
}

Expected<File, OsError> open_for_reading(std::string_view path) {
  auto wide = wide_system_path(path);
  if (!wide) return unexpected(wide.error());
  if (is_directory(*wide)) return unexpected(OsError{static_cast<int>(a_folder)});
  auto handle = open_handle(*wide, GENERIC_READ, OPEN_EXISTING, nullptr);
  if (!handle) return unexpected(handle.error());
  File file(*handle);
  if (GetFileType(*handle) != FILE_TYPE_DISK) return unexpected(OsError{static_cast<int>(not_a_file)});
  return file;
}

// OPEN_ALWAYS and then cutting to 0 rather than CREATE_ALWAYS: CREATE_ALWAYS refuses an
// existing hidden or system file, and would replace the file's attributes.
Expected<File, OsError> create_or_truncate(std::string_view path) {
  auto wide = wide_system_path(path);
  if (!wide) return unexpected(wide.error());
  bool existed = false;
  auto handle = open_handle(*wide, GENERIC_WRITE, OPEN_ALWAYS, &existed);
  if (!handle) return unexpected(handle.error());
  File file(*handle);
  if (existed) {
    auto cut = truncate_to_empty(file);
    if (!cut) return unexpected(cut.error());
  }
  return file;
}

Expected<std::size_t, OsError> read(File& file, std::span<std::byte> into) {
  const DWORD wanted = static_cast<DWORD>(std::min(into.size(), max_transfer));
  DWORD got = 0;
  if (!ReadFile(file.handle(), into.data(), wanted, &got, nullptr)) return unexpected(last_error());
  return static_cast<std::size_t>(got);
}

// The offset travels in the OVERLAPPED block; on a handle opened for synchronous use the call
// still waits for the data, and a read at or past the end gives 0 bytes (ERROR_HANDLE_EOF).
Expected<std::size_t, OsError> read_at(File& file, std::uint64_t offset, std::span<std::byte> into) {
  const DWORD wanted = static_cast<DWORD>(std::min(into.size(), max_transfer));
  // No file reaches a read ending past the largest offset, which ReadFile calls invalid (87):
  // past the end. minizip seeks to (ZPOS64_T)-1 when an archive has no table of contents.
  if (offset > static_cast<std::uint64_t>(LLONG_MAX) - wanted) return std::size_t{0};
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(file.handle(), into.data(), wanted, &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return std::size_t{0};
    return unexpected(last_error());
  }
  return static_cast<std::size_t>(got);
}

Expected<std::size_t, OsError> write(File& file, std::span<const std::byte> bytes) {
  const DWORD offered = static_cast<DWORD>(std::min(bytes.size(), max_transfer));
  DWORD accepted = 0;
  if (!WriteFile(file.handle(), bytes.data(), offered, &accepted, nullptr)) return unexpected(last_error());
  return static_cast<std::size_t>(accepted);
}

Expected<std::uint64_t, OsError> file_size(File& file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle(), &size)) return unexpected(last_error());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Expected<std::monostate, OsError> truncate_to_empty(File& file) {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file.handle(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(file.handle()))
    return unexpected(last_error());
  return std::monostate{};
}

Expected<std::monostate, OsError> remove_file(std::string_view path) {
  auto wide = wide_system_path(path);
  if (!wide) return unexpected(wide.error());
  if (!DeleteFileW(wide->c_str())) return unexpected(last_error());
  return std::monostate{};
}

}  // namespace quorvela::platform
