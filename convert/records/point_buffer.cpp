#include "convert/records/point_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "convert/platform/memory.h"

namespace quorvela {

namespace {

// Below this a block lives in the malloc heap, where a huge-page hint would only split mappings.
constexpr std::size_t huge_page_hint_size = std::size_t{2} << 20;

}  // namespace

void PointBuffer::reach_limit() {
  tally_.add(std::span<const std::byte>(begin_ + tallied_, size_ - tallied_));
  tallied_ = size_;
  if (capacity_ - size_ < PointRecord::size) grow();
  set_limit();
}

RecordRange PointBuffer::range() const {
  RecordRangeTally tally = tally_;
  tally.add(std::span<const std::byte>(begin_ + tallied_, size_ - tallied_));
  return tally.range(bytes());
}

void PointBuffer::take(PointBuffer& other) noexcept {
  data_ = std::move(other.data_);
  begin_ = std::exchange(other.begin_, nullptr);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  limit_ = std::exchange(other.limit_, 0);
  tallied_ = std::exchange(other.tallied_, 0);
  tally_ = std::exchange(other.tally_, RecordRangeTally{});
}

void PointBuffer::grow() {
  constexpr std::size_t first_capacity = 64 * PointRecord::size;
  resize_block(capacity_ == 0 ? first_capacity : capacity_ * 2);
}

// No new hint after a doubling: realloc moves a large block by remapping it (mremap), and the
// moved mapping keeps its hint for the pages it adds. The huge pages it moves are split into
// small ones when the new place is aligned differently, which still costs far less than a copy.
void PointBuffer::reserve(std::size_t records) {
  if (records > SIZE_MAX / PointRecord::size) throw std::bad_alloc();
  const std::size_t new_capacity = records * PointRecord::size;
  if (new_capacity <= capacity_) return;
  if (data_ == nullptr && new_capacity >= huge_page_hint_size) {
    allocate_large_block(new_capacity);
    return;
  }
  resize_block(new_capacity);
  if (size_ == 0 && new_capacity >= huge_page_hint_size) platform::advise_huge_pages(data_.get(), new_capacity);
}

// The block is larger by up to one huge page, and the records begin at the first boundary in it:
// the small pages in front of that are never touched, and the rest of the block is huge pages.
// Each small page is a fault of its own, which on some systems costs a tenth of a huge page's for
// a 512th of the memory, and a block that started anywhere took up to 511 of them. The hint
// covers the whole block as malloc made it, so that it stays one mapping.
void PointBuffer::allocate_large_block(std::size_t capacity) {
  const std::size_t alignment = platform::huge_page_alignment();
  if (capacity > SIZE_MAX - alignment) throw std::bad_alloc();
  void* const block = std::malloc(capacity + alignment - 1);
  if (block == nullptr) throw std::bad_alloc();
  data_.reset(static_cast<std::byte*>(block));
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  const std::size_t offset = (alignment - address % alignment) % alignment;
  begin_ = data_.get() + offset;
  capacity_ = capacity;
  set_limit();
  platform::advise_huge_pages(block, offset + capacity);
}

void PointBuffer::reserve_for_input(std::uint64_t input_size, std::uint64_t input_bytes_per_record) {
  constexpr std::uint64_t max_records = std::uint64_t{32} << 20;  // 256 MiB of records
  const std::uint64_t records = input_size / (input_bytes_per_record == 0 ? 1 : input_bytes_per_record);
  reserve(static_cast<std::size_t>(records < max_records ? records : max_records));
}

void PointBuffer::resize_block(std::size_t new_capacity) {
  const auto offset = static_cast<std::size_t>(begin_ - data_.get());
  if (new_capacity > SIZE_MAX - offset) throw std::bad_alloc();
  void* bigger = std::realloc(data_.get(), offset + new_capacity);
  if (bigger == nullptr) throw std::bad_alloc();  // as new would: the caller decides what it costs
  (void)data_.release();  // realloc has taken over (or freed) the old block
  data_.reset(static_cast<std::byte*>(bigger));
  begin_ = data_.get() + offset;
  capacity_ = new_capacity;
  set_limit();
}

PointBuffer::Mark PointBuffer::mark() {
  tally_.add(std::span<const std::byte>(begin_ + tallied_, size_ - tallied_));
  tallied_ = size_;
  set_limit();
  return Mark{size_, tally_};
}

void PointBuffer::rewind_to(const Mark& mark) {
  size_ = mark.size;
  tallied_ = mark.size;
  tally_ = mark.tally;
  set_limit();
}

void PointBuffer::FreeBytes::operator()(std::byte* bytes) const { std::free(bytes); }

void PointBuffer::release() {
  data_.reset();
  begin_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  limit_ = 0;
  tallied_ = 0;
  tally_ = RecordRangeTally{};
}

}  // namespace quorvela
