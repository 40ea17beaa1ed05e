// The operating-system seam of the converter: everything the readers and the writer need of
// the file system, and nothing else. One implementation per system (POSIX, Win32), chosen at
// build time; no other file in convert/ calls the OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/expected.h"

namespace quorvela::platform {

// An error code of the operating system: errno on POSIX, GetLastError() on Windows.
struct OsError {
  int code = 0;
  // True for a call the system reports as interrupted (EINTR); such a call is simply repeated.
  bool interrupted() const;

  friend bool operator==(const OsError&, const OsError&) = default;
};

// The system's own message for an error code, in the system's language, without the line
// break or other white space at its end.
std::string system_message(int code);

// An open file; closes itself when it goes out of scope.
class File {
 public:
#if defined(_WIN32)
  using Handle = void*;
#else
  using Handle = int;
#endif
  File() = default;
  explicit File(Handle handle) : handle_(handle), open_(true) {}
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  Handle handle() const { return handle_; }

  // Closes now and reports the close's own error; closing a closed file does nothing.
  Expected<std::monostate, OsError> close();

 private:
  Handle handle_{};
  bool open_ = false;
};

// Opens for reading only, without a lock: others may read, write or delete the file meanwhile.
// The path is UTF-8. Only a regular file (or a directory, which fails at its first read) is
// opened; a FIFO, a device or a socket is refused at once with EINVAL instead of blocking.
Expected<File, OsError> open_for_reading(std::string_view path);

// Opens for writing only, creating the file or cutting it to length 0, without a lock.
Expected<File, OsError> create_or_truncate(std::string_view path);

// One read of at most into.size() bytes; 0 means the end of the file.
Expected<std::size_t, OsError> read(File& file, std::span<std::byte> into);

// One read of at most into.size() bytes starting at `offset`, for inputs read out of order
// (archives); 0 means the offset is at or past the end of the file.
Expected<std::size_t, OsError> read_at(File& file, std::uint64_t offset, std::span<std::byte> into);

// One write; the system may accept fewer bytes than offered.
Expected<std::size_t, OsError> write(File& file, std::span<const std::byte> bytes);

// The size of the open file, as the file system reports it.
Expected<std::uint64_t, OsError> file_size(File& file);

// Cuts the open file to length 0.
Expected<std::monostate, OsError> truncate_to_empty(File& file);

// Removes the file at a (UTF-8) path.
Expected<std::monostate, OsError> remove_file(std::string_view path);

}  // namespace quorvela::platform
