// Byte sources for the reader tests: one that fails with an operating-system error once its
// bytes are served, and one that ends once and fails any read after that end.
#pragma once

#include <cerrno>
#include <cstddef>
#include <span>
#include <string_view>

#include "convert/byte_source.h"

namespace quorvela::testing {

// Serves `bytes` in chunks, then fails with `code` instead of reporting the end.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string_view bytes, int code, std::size_t chunk_size = 8192)
      : inner_(bytes, chunk_size), code_(code) {}
  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override {
    auto n = inner_.read(into);
    if (n && *n == 0) return unexpected(platform::OsError{code_});
    return n;
  }

 private:
  MemorySource inner_;
  int code_;
};

// Serves `bytes` in chunks and reports the end once; a reader that asks again after that end
// gets an I/O error (as a terminal or a socket may block or give more), which changes its result.
class EndsOnceSource final : public ByteSource {
 public:
  explicit EndsOnceSource(std::string_view bytes, std::size_t chunk_size = 8192) : inner_(bytes, chunk_size) {}
  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override {
    if (ended_) return unexpected(platform::OsError{EIO});
    auto n = inner_.read(into);
    if (n && *n == 0) ended_ = true;
    return n;
  }

 private:
  MemorySource inner_;
  bool ended_ = false;
};

}  // namespace quorvela::testing
