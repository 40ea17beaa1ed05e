#include "convert/records/output_file.h"

#include <span>
#include <string>
#include <variant>

namespace quorvela {
namespace {

// Offers the remaining bytes until all are accepted; an interrupted write is simply repeated.
Expected<std::monostate, RecordFileError> write_all(platform::File& file, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    auto written = platform::write(file, bytes);
    if (!written) {
      if (written.error().interrupted()) continue;
      return unexpected(RecordFileError::from_os(written.error()));
    }
    if (*written == 0) return unexpected(RecordFileError::write_zero());
    bytes = bytes.subspan(*written);
  }
  return std::monostate{};
}

// A failed write leaves records that could look complete; empty the file first (so even a
// failed removal leaves nothing to mistake), then remove it. The write's error is what counts.
void discard_partial_output(platform::File& file, const std::string& path) {
  (void)platform::truncate_to_empty(file);
  (void)file.close();
  (void)platform::remove_file(path);
}

// A file whose close failed may not hold all that was written; it is removed, or, where the
// removal is refused, emptied by opening it anew, so that nothing is left to mistake for records.
void discard_closed_output(const std::string& path) {
  if (platform::remove_file(path)) return;
  if (auto reopened = platform::create_or_truncate(path)) (void)reopened->close();
}

}  // namespace

std::string output_file_path(std::string_view directory) {
#if defined(_WIN32)
  constexpr char separator = '\\';
#else
  constexpr char separator = '/';
#endif
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != separator) path += separator;
  path += output_file_name;
  return path;
}

Expected<std::uint64_t, RecordFileError> write_output_file(PointBuffer buffer, std::string_view directory) {
  const std::string path = output_file_path(directory);
  auto opened = platform::create_or_truncate(path);
  if (!opened) return unexpected(RecordFileError::from_os(opened.error()));
  platform::File file = std::move(*opened);

  auto written = write_all(file, buffer.bytes());
  buffer.release();
  if (!written) {
    discard_partial_output(file, path);
    return unexpected(std::move(written).error());
  }

  auto size = platform::file_size(file);
  if (!size) return unexpected(RecordFileError::from_os(size.error()));
  // Some file systems report a failed delayed write only at close; then the records may not
  // all be on disk, so that is a failure too.
  auto closed = file.close();
  if (!closed) {
    discard_closed_output(path);
    return unexpected(RecordFileError::from_os(closed.error()));
  }
  return *size;
}

}  // namespace quorvela
