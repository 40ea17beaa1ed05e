#include "convert/point_buffer.h"

#include <cstring>

namespace quorvela {

void PointBuffer::grow() {
  constexpr std::size_t first_capacity = 64 * PointRecord::size;
  const std::size_t new_capacity = capacity_ == 0 ? first_capacity : capacity_ * 2;
  auto bigger = std::make_unique_for_overwrite<std::byte[]>(new_capacity);
  if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = new_capacity;
}

void PointBuffer::release() {
  data_.reset();
  size_ = 0;
  capacity_ = 0;
}

}  // namespace quorvela
