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
#include "convert/expected.h"
#include "convert/platform/file.h"
#include "convert/records/point_record.h"
#include "convert/records/record_file_error.h"

namespace quorvela {

class RecordReader {
 public:
  // Opens the file at a UTF-8 path and refuses it torn (torn_size), before a record is read;
  // the system's errors are the os kind.
  [[nodiscard]] static Expected<RecordReader, RecordFileError> open(std::string_view path);

  // The size the file system reported at the open.
  std::uint64_t size() const { return size_; }

  // The records of the next read (at least one), empty at the end of the file. A file that
  // ends inside a record, having changed since the open, is torn with the size read.
  [[nodiscard]] Expected<std::span<const PointRecord>, RecordFileError> next();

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

// Every record of the file at a UTF-8 path, or the first error RecordReader gives.
[[nodiscard]] Expected<std::vector<PointRecord>, RecordFileError> read_all_records(std::string_view path);

}  // namespace quorvela
