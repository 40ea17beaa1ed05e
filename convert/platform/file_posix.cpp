// POSIX implementation of the file seam. POSIX opens take no locks, so "without a lock" needs
// nothing special here.
//
// Implemented:
//  [X] Open for reading: regular files and directories (which fail at the first read, EISDIR);
//      FIFOs, devices and sockets refused with EINVAL before and after the open, never blocking.
//  [X] Create or truncate for writing.
//  [X] Read (an interrupted read is repeated), write (one call; short writes are the caller's).
//  [X] Size of an open file, truncation to empty, removal, close (reporting its error).
//  [X] The system's message for a code (strerror_r, trailing white space trimmed).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "convert/platform/file.h"
#include "convert/text/white_space.h"

namespace quorvela::platform {
namespace {

OsError last_error() { return OsError{errno}; }

// XSI and GNU strerror_r differ in their return type; these two overloads take either.
[[maybe_unused]] std::string message_from(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}
[[maybe_unused]] std::string message_from(const char* result, const char*) {
  return result != nullptr ? std::string(result) : std::string();
}

// Only regular files are input. A FIFO would block the open until a writer appears (or read as
// an empty file, a false success), and a device may never end (/dev/zero) or wait for a person
// (/dev/tty); both are refused as EINVAL, "Invalid argument". Directories still open and fail at
// the first read with EISDIR, the error operators already know for them.
bool acceptable_input(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode); }

}  // namespace

bool OsError::interrupted() const { return code == EINTR; }

std::string system_message(int code) {
  char buffer[256] = {};
  std::string text = message_from(strerror_r(code, buffer, sizeof buffer), buffer);
  if (text.empty()) text = "Unknown error " + std::to_string(code);
  text.resize(trim_xml_white_space_end(std::string_view(text)).size());
  return text;
}

Expected<std::monostate, OsError> File::close() {
  if (!open_) return std::monostate{};
  open_ = false;
  // Retrying close() after EINTR is wrong on Linux: the descriptor is already gone.
  if (::close(handle_) != 0 && errno != EINTR) return unexpected(last_error());
  return std::monostate{};
}

Expected<File, OsError> open_for_reading(std::string_view path) {
  const std::string name(path);
  // Look first, so a device is never opened (opening a tty or a tape has effects of its own).
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && !acceptable_input(info)) return unexpected(OsError{EINVAL});
  int fd;
  do {
    // O_NONBLOCK: should the path have become a FIFO since the look, the open still returns.
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return unexpected(last_error());
  File file(fd);
  if (::fstat(fd, &info) != 0) return unexpected(last_error());
  if (!acceptable_input(info)) return unexpected(OsError{EINVAL});
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return unexpected(last_error());
  return file;
}

Expected<File, OsError> create_or_truncate(std::string_view path) {
  const std::string name(path);
  int fd;
  do {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return unexpected(last_error());
  return File(fd);
}

Expected<std::size_t, OsError> read(File& file, std::span<std::byte> into) {
  for (;;) {
    const ssize_t n = ::read(file.handle(), into.data(), into.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return unexpected(last_error());
  }
}

Expected<std::size_t, OsError> read_at(File& file, std::uint64_t offset, std::span<std::byte> into) {
  // No file reaches a read ending past the largest offset, which pread calls invalid (EINVAL):
  // past the end. minizip seeks to (ZPOS64_T)-1 when an archive has no table of contents.
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (into.size() > largest || offset > largest - into.size()) return std::size_t{0};
  for (;;) {
    const ssize_t n = ::pread(file.handle(), into.data(), into.size(), static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return unexpected(last_error());
  }
}

Expected<std::size_t, OsError> write(File& file, std::span<const std::byte> bytes) {
  const ssize_t n = ::write(file.handle(), bytes.data(), bytes.size());
  if (n < 0) return unexpected(last_error());
  return static_cast<std::size_t>(n);
}

Expected<std::uint64_t, OsError> file_size(File& file) {
  struct stat info {};
  if (::fstat(file.handle(), &info) != 0) return unexpected(last_error());
  return static_cast<std::uint64_t>(info.st_size);
}

Expected<std::monostate, OsError> truncate_to_empty(File& file) {
  if (::ftruncate(file.handle(), 0) != 0) return unexpected(last_error());
  return std::monostate{};
}

Expected<std::monostate, OsError> remove_file(std::string_view path) {
  const std::string name(path);
  if (::unlink(name.c_str()) != 0) return unexpected(last_error());
  return std::monostate{};
}

}  // namespace quorvela::platform
