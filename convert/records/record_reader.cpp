/*
 * Decodes a file of fixed-size records batch by batch, carrying a record cut by one read over to
 * the next. A batch is a view into the reader's own array, overwritten by later calls, so
 * read_all_records copies it out before asking again. An empty batch ends its loop.
 */
#include "convert/records/record_reader.h"

namespace quorvela {

Expected<RecordReader, RecordFileError> RecordReader::open(std::string_view path) {
  auto file = platform::open_for_reading(path);
  if (!file) return unexpected(RecordFileError::from_os(file.error()));
  const auto size = platform::file_size(*file);
  if (!size) return unexpected(RecordFileError::from_os(size.error()));
  if (*size % PointRecord::size != 0) return unexpected(RecordFileError::torn(*size));
  return RecordReader(std::move(*file), *size);
}

Expected<std::span<const PointRecord>, RecordFileError> RecordReader::next() {
  for (;;) {
    const auto got = platform::read(file_, std::span(buffer_).subspan(held_));
    if (!got) return unexpected(RecordFileError::from_os(got.error()));
    if (*got == 0) {
      if (held_ != 0) return unexpected(RecordFileError::torn(total_));
      return std::span<const PointRecord>();
    }
    total_ += *got;
    const std::size_t filled = held_ + *got;
    std::size_t count = 0;
    std::size_t at = 0;
    for (; filled - at >= PointRecord::size; at += PointRecord::size) records_[count++] = decode_record(&buffer_[at]);
    // The leftover is shorter than a record and `at` is either 0 or at least one record, so the
    // forward copy never overwrites a byte it has yet to move.
    held_ = filled - at;
    for (std::size_t i = 0; i < held_; ++i) buffer_[i] = buffer_[at + i];
    // A read that completes no record goes round again, since an empty span would mean the end of
    // the file.
    if (count != 0) return std::span<const PointRecord>(records_.data(), count);
  }
}

Expected<std::vector<PointRecord>, RecordFileError> read_all_records(std::string_view path) {
  auto reader = RecordReader::open(path);
  if (!reader) return unexpected(reader.error());
  std::vector<PointRecord> records;
  records.reserve(static_cast<std::size_t>(reader->size() / PointRecord::size));
  for (;;) {
    const auto batch = reader->next();
    if (!batch) return unexpected(batch.error());
    if (batch->empty()) return records;
    records.insert(records.end(), batch->begin(), batch->end());
  }
}

}  // namespace quorvela
