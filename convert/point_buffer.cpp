#include "convert/point_buffer.h"

#include <cstdlib>
#include <new>

namespace quorvela {

void PointBuffer::grow() {
  constexpr std::size_t first_capacity = 64 * PointRecord::size;
  const std::size_t new_capacity = capacity_ == 0 ? first_capacity : capacity_ * 2;
  void* bigger = std::realloc(data_.get(), new_capacity);
  if (bigger == nullptr) throw std::bad_alloc();  // as new would: running out of memory is not handled
  (void)data_.release();  // realloc has taken over (or freed) the old block
  data_.reset(static_cast<std::byte*>(bigger));
  capacity_ = new_capacity;
}

void PointBuffer::FreeBytes::operator()(std::byte* bytes) const { std::free(bytes); }

void PointBuffer::release() {
  data_.reset();
  size_ = 0;
  capacity_ = 0;
}

}  // namespace quorvela
