/*
 * Copies positioned reads out of borrowed bytes, which must outlive them.
 */
#include "convert/random_access_source.h"

#include <algorithm>
#include <cstring>

namespace quorvela {

Expected<std::size_t, platform::OsError> RandomAccessMemory::read_at(std::uint64_t offset, std::span<std::byte> into) {
  if (offset >= bytes_.size()) return std::size_t{0};
  // Cannot wrap, as offset is below the size: 10 - 8 leaves 2.
  const std::size_t n = std::min(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
  // An empty span may hold null, which memcpy forbids.
  if (n != 0) std::memcpy(into.data(), bytes_.data() + offset, n);
  return n;
}

}  // namespace quorvela
