/*
 * Turns a file of 8-byte records back into a vector, in file order. The size is checked before the
 * first read; then one loop fills a fixed buffer, decodes the whole records in it and carries the
 * leftover bytes into the next read. An error at any point discards the records decoded so far.
 */
#include "convert/records/int_records.h"

#include <array>

#include "convert/byte_source.h"
#include "convert/platform/file.h"

namespace quorvela {
namespace {

std::int32_t load_le32(const std::byte* in) {
  // Bytes are widened to unsigned before shifting, so a top byte of 0x80 or more never shifts into
  // a sign bit. 40 42 0F 00 gives 1000000.
  const auto bits = static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
                    static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
  return static_cast<std::int32_t>(bits);
}

}  // namespace

PointRecord decode_record(const std::byte* bytes) { return PointRecord{load_le32(bytes), load_le32(bytes + 4)}; }

Expected<std::vector<PointRecord>, ConversionError> read_int_records(std::string_view path) {
  auto file = platform::open_for_reading(path);
  if (!file) return unexpected(ConversionError::from_os(file.error()));
  const auto size = platform::file_size(*file);
  if (!size) return unexpected(ConversionError::from_os(size.error()));
  if (*size % PointRecord::size != 0) return unexpected(ConversionError::torn_size(*size));

  std::vector<PointRecord> records;
  records.reserve(static_cast<std::size_t>(*size / PointRecord::size));
  // A read may stop inside a record: its first `held` bytes wait at the front of the buffer.
  std::array<std::byte, read_buffer_size> buffer;
  std::size_t held = 0;
  std::uint64_t total = 0;
  for (;;) {
    const auto got = platform::read(*file, std::span(buffer).subspan(held));
    if (!got) {
      if (got.error().interrupted()) continue;
      return unexpected(ConversionError::from_os(got.error()));
    }
    if (*got == 0) break;
    total += *got;
    const std::size_t filled = held + *got;
    std::size_t at = 0;
    for (; filled - at >= PointRecord::size; at += PointRecord::size) records.push_back(decode_record(&buffer[at]));
    held = filled - at;
    // With 20 bytes filled, two records are decoded and bytes 16 to 19 move to 0 to 3, where the
    // next read continues them.
    for (std::size_t i = 0; i < held; ++i) buffer[i] = buffer[at + i];
  }
  if (held != 0) return unexpected(ConversionError::torn_size(total));
  return records;
}

}  // namespace quorvela
