// Inputs that are read out of order: an archive's table of contents sits at its end and points
// back into it. A file in production, memory in tests and fuzzers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "convert/expected.h"
#include "convert/platform/file.h"

namespace quorvela {

class RandomAccessSource {
 public:
  virtual ~RandomAccessSource() = default;
  virtual std::uint64_t size() const = 0;
  // Fills at most into.size() bytes from `offset` on; 0 means the offset is at or past the end.
  virtual Expected<std::size_t, platform::OsError> read_at(std::uint64_t offset, std::span<std::byte> into) = 0;
};

// An open file of a size measured when it was opened.
class RandomAccessFile final : public RandomAccessSource {
 public:
  RandomAccessFile(platform::File& file, std::uint64_t size) : file_(file), size_(size) {}
  std::uint64_t size() const override { return size_; }
  Expected<std::size_t, platform::OsError> read_at(std::uint64_t offset, std::span<std::byte> into) override {
    return platform::read_at(file_, offset, into);
  }

 private:
  platform::File& file_;
  std::uint64_t size_;
};

// Bytes in memory.
class RandomAccessMemory final : public RandomAccessSource {
 public:
  explicit RandomAccessMemory(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  Expected<std::size_t, platform::OsError> read_at(std::uint64_t offset, std::span<std::byte> into) override;

 private:
  std::string_view bytes_;
};

}  // namespace quorvela
