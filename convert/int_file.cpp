#include "convert/int_file.h"

#include <span>

namespace quorvela {
namespace {

// Offers the remaining bytes until all are accepted; an interrupted write is simply repeated.
Expected<std::monostate, ConversionError> write_all(platform::File& file, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    auto written = platform::write(file, bytes);
    if (!written) {
      if (written.error().interrupted()) continue;
      return unexpected(ConversionError::from_os(written.error()));
    }
    if (*written == 0) return unexpected(ConversionError::write_zero());
    bytes = bytes.subspan(*written);
  }
  return std::monostate{};
}

// A failed write leaves records that could look complete; empty the file first (so even a
// failed removal leaves nothing to mistake), then remove it. The write's error is what counts.
void discard_partial_output(platform::File& file) {
  (void)platform::truncate_to_empty(file);
  (void)file.close();
  (void)platform::remove_file(output_file_name);
}

}  // namespace

Expected<std::uint64_t, ConversionError> write_int_file(PointBuffer buffer) {
  auto opened = platform::create_or_truncate(output_file_name);
  if (!opened) return unexpected(ConversionError::from_os(opened.error()));
  platform::File file = std::move(*opened);

  auto written = write_all(file, buffer.bytes());
  buffer.release();
  if (!written) {
    discard_partial_output(file);
    return unexpected(std::move(written).error());
  }

  auto size = platform::file_size(file);
  if (!size) return unexpected(ConversionError::from_os(size.error()));
  // Some file systems report a failed delayed write only at close; then the records may not
  // all be on disk, so that is a failure too.
  auto closed = file.close();
  if (!closed) {
    (void)platform::remove_file(output_file_name);
    return unexpected(ConversionError::from_os(closed.error()));
  }
  return *size;
}

}  // namespace quorvela
