// The buffer in which one conversion collects its records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "convert/records/point_record.h"
#include "convert/records/record_range.h"

namespace quorvela {

// The records of one conversion as the bytes of the file, in the order of the appends.
class PointBuffer {
 public:
  PointBuffer() = default;
  // A moved-from buffer is empty, with no pointer into the block it gave away.
  PointBuffer(PointBuffer&& other) noexcept { take(other); }
  PointBuffer& operator=(PointBuffer&& other) noexcept {
    if (this != &other) take(other);
    return *this;
  }

  void append(std::int32_t latitude, std::int32_t longitude) {
    if (limit_ - size_ < PointRecord::size) reach_limit();
    encode_record(begin_ + size_, latitude, longitude);
    size_ += PointRecord::size;
  }

  std::span<const std::byte> bytes() const { return {begin_, size_}; }
  std::size_t record_count() const { return size_ / PointRecord::size; }
  std::size_t byte_size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  // The range of the records appended so far. Each stretch of tally_stretch bytes is taken as
  // soon as it is full, while it is still in the cache, so only the last one is taken here.
  RecordRange range() const;

  // Makes room for at least `records` records in one block, so that appends up to there move
  // nothing; never shrinks. A large block is offered huge pages: it is filled front to back once,
  // and on some systems first-touch faults of small pages cost more than the conversion itself.
  // Its records start at its first huge-page boundary, since the pages before one would be small.
  void reserve(std::size_t records);

  // Reserves for an input of input_size bytes in which a record takes about
  // input_bytes_per_record bytes (capped at 256 MiB): a typical file fits one block, a sparse
  // one commits at most that share of its size, and a denser one grows by doubling from there.
  void reserve_for_input(std::uint64_t input_size, std::uint64_t input_bytes_per_record);

  // Frees the memory; the buffer is empty afterwards.
  void release();

  // Records kept on trial: the records appended after a mark can be taken back (rewind_to),
  // the range then as it was at the mark. Their bytes stay readable through kept_record, below
  // the count reached before the rewind, until new appends overwrite them; so a reader can
  // rewrite them in place, keeping some, in their order.
  struct Mark {
    std::size_t size = 0;  // bytes
    RecordRangeTally tally;
  };
  Mark mark();
  void rewind_to(const Mark& mark);
  PointRecord kept_record(std::size_t index) const { return decode_record(begin_ + index * PointRecord::size); }

 private:
  // The records since the last tally are taken into the range; when the block is full it
  // grows. Out of line: once a stretch.
  void reach_limit();
  void grow();  // doubles the capacity, so appends cost amortised constant time
  // Appends stop at the end of the block or of the stretch being filled, whichever is first.
  void set_limit() { limit_ = std::min(capacity_, tallied_ + tally_stretch); }
  void take(PointBuffer& other) noexcept;
  void resize_block(std::size_t new_capacity);
  void allocate_large_block(std::size_t capacity);

  // malloc'ed so that growth can use realloc: large blocks then move by remapping their pages
  // instead of being copied into freshly faulted ones, which dominated the cost of big inputs.
  struct FreeBytes {
    void operator()(std::byte* bytes) const;
  };
  std::unique_ptr<std::byte[], FreeBytes> data_;
  std::byte* begin_ = nullptr;  // the first record: in data_, at the same offset after every move
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;  // bytes from begin_
  // A stretch of records small enough to stay in the first-level cache until it is taken.
  static constexpr std::size_t tally_stretch = 1024 * PointRecord::size;
  std::size_t limit_ = 0;     // bytes from begin_ that appends may fill before reach_limit
  std::size_t tallied_ = 0;   // bytes from begin_ already taken into tally_
  RecordRangeTally tally_;
};

}  // namespace quorvela
