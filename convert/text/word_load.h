// Unaligned little-endian loads for the word-at-a-time code (byte scans, digit arithmetic): the
// first byte in memory is the lowest byte of the word on any host, so one form of each mask works
// everywhere. On little-endian hosts this is a plain load.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvela {

template <class Word>
inline Word load_little_endian(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    Word swapped = 0;
    for (std::size_t i = 0; i < sizeof word; ++i) swapped = static_cast<Word>((swapped << 8) | ((word >> (8 * i)) & 0xFF));
    word = swapped;
  }
  return word;
}

// Eight bytes.
inline std::uint64_t load_word(const char* p) { return load_little_endian<std::uint64_t>(p); }

}  // namespace quorvela
