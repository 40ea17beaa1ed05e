#include "convert/point_buffer.h"

#include <cstdlib>
#include <new>

namespace quorvela {

void PointBuffer::FreeMemory::operator()(std::byte* data) const { std::free(data); }

// realloc rather than new and copy: for large buffers the C library moves the pages instead of
// copying them, so growing costs neither a copy nor a second resident buffer.
void PointBuffer::grow() {
  constexpr std::size_t first_capacity = 64 * PointRecord::size;
  const std::size_t new_capacity = capacity_ == 0 ? first_capacity : capacity_ * 2;
  void* bigger = std::realloc(data_.get(), new_capacity);
  if (bigger == nullptr) throw std::bad_alloc();  // running out of memory is not a handled case
  (void)data_.release();
  data_.reset(static_cast<std::byte*>(bigger));
  capacity_ = new_capacity;
}

void PointBuffer::release() {
  data_.reset();
  size_ = 0;
  capacity_ = 0;
}

}  // namespace quorvela
