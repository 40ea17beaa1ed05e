// Reading "CE0001.INT" back, record by record in file order: the window's picture and
// `quorvela-cli dump` both read what a conversion wrote through this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/expected.h"
#include "convert/platform/file.h"
#include "convert/records/point_record.h"

namespace quorvela {

// "size of N bytes is not a multiple of the 8-byte record".
std::string torn_size_text(std::uint64_t size);

// Why records could not be read: the system's error, or a file that is not a whole number
// of records.
struct RecordReadError {
  platform::OsError os{};
  bool torn = false;
  std::uint64_t size = 0;  // of the torn file
};

class RecordReader {
 public:
  // Opens the file at a UTF-8 path and refuses it torn, before a record is read.
  [[nodiscard]] static Expected<RecordReader, RecordReadError> open(std::string_view path);

  // The size the file system reported at the open.
  std::uint64_t size() const { return size_; }

  // The records of the next read (at least one), empty at the end of the file. A file that
  // ends inside a record, having changed since the open, is torn with the size read.
  [[nodiscard]] Expected<std::span<const PointRecord>, RecordReadError> next();

 private:
  RecordReader(platform::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

  platform::File file_;
  std::uint64_t size_ = 0;
  std::uint64_t total_ = 0;  // bytes read so far
  // A read may stop inside a record: its first `held_` bytes wait at the front of the buffer.
  std::array<std::byte, read_buffer_size> buffer_;
  std::size_t held_ = 0;
  std::array<PointRecord, read_buffer_size / PointRecord::size> records_;
};

// Every record of the file at a UTF-8 path, or the system's error, or a reader error with
// torn_size_text when the file is not a whole number of records.
[[nodiscard]] Expected<std::vector<PointRecord>, ConversionError> read_int_records(std::string_view path);

}  // namespace quorvela
