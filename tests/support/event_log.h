// Test helpers for the XML readers: the events of a whole document as one readable line, and a
// byte source that fails after a given number of bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/xml/pull_reader.h"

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

// One word per event, e.g. `start(a| x="1") text(hi) end(a) eof`; an error reads
// `error(<message>)` and ends the log, after checking that two more reads report end of file.
std::string event_log(ByteSource& source);
std::string event_log(std::string_view document, std::size_t chunk_size = 8192);

}  // namespace quorvela::testing
