/*
 * Hands out a block of memory in limited pieces, dropping from its view what each read has copied.
 */
#include "convert/byte_source.h"

#include <algorithm>
#include <cstring>

namespace quorvela {

Expected<std::size_t, platform::OsError> MemorySource::read(std::span<std::byte> into) {
  // With 10 bytes left, a chunk size of 4 and a large buffer, the reads return 4, 4, 2 and then 0.
  const std::size_t n = std::min({into.size(), chunk_size_, bytes_.size()});
  if (n != 0) std::memcpy(into.data(), bytes_.data(), n);
  bytes_.remove_prefix(n);
  return n;
}

}  // namespace quorvela
