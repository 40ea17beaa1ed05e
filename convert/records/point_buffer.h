// The buffer in which one conversion collects its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "convert/records/point_record.h"

namespace quorvela {

// The records of one conversion as the bytes of the file, in the order of the appends.
class PointBuffer {
 public:
  PointBuffer() = default;
  // A moved-from buffer is empty, with no pointer into the block it gave away.
  PointBuffer(PointBuffer&& other) noexcept
      : data_(std::move(other.data_)),
        begin_(std::exchange(other.begin_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  PointBuffer& operator=(PointBuffer&& other) noexcept {
    if (this != &other) {
      data_ = std::move(other.data_);
      begin_ = std::exchange(other.begin_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  void append(std::int32_t latitude, std::int32_t longitude) {
    if (capacity_ - size_ < PointRecord::size) grow();
    encode_record(begin_ + size_, latitude, longitude);
    size_ += PointRecord::size;
  }

  std::span<const std::byte> bytes() const { return {begin_, size_}; }
  std::size_t record_count() const { return size_ / PointRecord::size; }
  std::size_t byte_size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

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

 private:
  void grow();  // doubles the capacity, so appends cost amortised constant time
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
};

}  // namespace quorvela
