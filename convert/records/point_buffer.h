// The 8-byte output record and the buffer in which one conversion collects its records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

namespace quorvela {

// One point of "CE0001.INT": latitude, then longitude, each a signed 32-bit little-endian
// integer in millionths of a degree.
struct PointRecord {
  std::int32_t latitude = 0;
  std::int32_t longitude = 0;

  static constexpr std::size_t size = 8;
};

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
    std::byte* out = begin_ + size_;
    store_le32(out, latitude);
    store_le32(out + 4, longitude);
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
  // Little-endian whatever the host: a plain copy on a little-endian one, since the compiler
  // did not merge the byte-wise form into a store there.
  static void store_le32(std::byte* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &bits, 4);
    } else {
      out[0] = static_cast<std::byte>(bits);
      out[1] = static_cast<std::byte>(bits >> 8);
      out[2] = static_cast<std::byte>(bits >> 16);
      out[3] = static_cast<std::byte>(bits >> 24);
    }
  }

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
