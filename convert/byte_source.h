// Where the readers get their bytes: a file in production, memory in tests and fuzzers.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "convert/expected.h"
#include "convert/platform/file.h"

namespace quorvela {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills at most into.size() bytes; 0 means the end of the input.
  virtual Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) = 0;
};

// Reads an open file.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(platform::File& file) : file_(file) {}
  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override {
    return platform::read(file_, into);
  }

 private:
  platform::File& file_;
};

// Serves bytes from memory, at most chunk_size per read, so tests can split input anywhere.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t chunk_size = 8192)
      : bytes_(bytes), chunk_size_(chunk_size == 0 ? 1 : chunk_size) {}
  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override;

 private:
  std::string_view bytes_;
  std::size_t chunk_size_;
};

// The size of the read buffer in front of every input.
inline constexpr std::size_t read_buffer_size = 8192;

}  // namespace quorvela
