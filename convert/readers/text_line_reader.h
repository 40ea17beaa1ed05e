// Lines of a byte source at LF, each checked to be well-formed UTF-8, handed out as views into
// one read buffer; only a line that crosses a refill is copied.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/expected.h"
#include "convert/platform/file.h"

namespace quorvela {

// Why TextLineReader could not yield the next line.
struct LineReadError {
  enum class Kind { os, invalid_utf8 };
  Kind kind = Kind::os;
  platform::OsError os{};  // the read's error, for Kind::os

  friend bool operator==(const LineReadError&, const LineReadError&) = default;
};

ConversionError to_conversion_error(const LineReadError& error);

// Splits its source into lines at LF, through one read buffer of read_buffer_size bytes. A CR
// right before the LF belongs to the line end; any other CR is an ordinary character. Each line,
// its line end included, must be well-formed UTF-8. A line that lies wholly in the read buffer
// is returned as a view into it; a longer one is assembled in a buffer that keeps its capacity.
class TextLineReader {
 public:
  explicit TextLineReader(ByteSource& source) : source_(source) {}
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // The next line without its line end, valid until the next call; nothing at the end of the
  // input; or the read error or invalid UTF-8 that stopped it. A read error found while a line
  // is being collected wins over invalid UTF-8 in that line.
  Expected<std::optional<std::string_view>, LineReadError> next_line() {
    // Inline for the usual line: it ends in an all-ASCII buffer, so it needs no UTF-8 check.
    if (begin_ != end_ && buffer_is_ascii_) {
      const char* const rest = buffer_.data() + begin_;
      const void* const lf = std::memchr(rest, '\n', end_ - begin_);
      if (lf != nullptr) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - rest);
        begin_ += length + 1;
        ++lines_;
        const bool cr = length != 0 && rest[length - 1] == '\r';
        return std::optional<std::string_view>{std::string_view(rest, cr ? length - 1 : length)};
      }
    }
    return next_line_in_general();
  }

  // The 1-based number of the line next_line returned last: every line it returns is one line
  // of the input, so the lines are counted as they are handed out, not byte by byte.
  std::uint64_t line_number() const { return lines_; }

  // Once next_line has returned nothing: the number of lines in the input.
  std::uint64_t line_count() const { return lines_; }

 private:
  using LineResult = Expected<std::optional<std::string_view>, LineReadError>;

  LineResult next_line_in_general();

  // One read into the empty buffer; 0 bytes is the end of the input.
  Expected<std::size_t, platform::OsError> refill();
  LineResult assemble_long_line();

  ByteSource& source_;
  std::array<char, read_buffer_size> buffer_{};
  std::size_t begin_ = 0;           // first unread byte of buffer_
  std::size_t end_ = 0;             // one past the last filled byte of buffer_
  bool buffer_is_ascii_ = false;    // then lines wholly inside buffer_ need no UTF-8 check
  bool at_end_ = false;             // the source has reported its end; it is not read again
  std::string long_line_;           // lines that span refills
  std::uint64_t lines_ = 0;         // the lines returned so far
};

}  // namespace quorvela
