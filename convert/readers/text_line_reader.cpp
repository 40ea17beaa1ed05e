// Lines are found with memchr in the read buffer and handed out as views into it; only a line
// that crosses a refill is copied. A buffer that is all ASCII (the usual case) is checked once
// per refill, so its lines skip the per-line UTF-8 check.
#include "convert/readers/text_line_reader.h"

#include <span>

#include "convert/text/ascii.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

// Drops the LF and then one CR right before it; a line without LF keeps any CR at its end.
std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

}  // namespace

ConversionError to_conversion_error(const LineReadError& error) {
  if (error.kind == LineReadError::Kind::os) return ConversionError::from_os(error.os);
  return ConversionError::invalid_utf8();
}

Expected<std::size_t, platform::OsError> TextLineReader::refill() {
  begin_ = 0;
  end_ = 0;
  if (at_end_) return std::size_t{0};
  auto got = source_.read(std::as_writable_bytes(std::span(buffer_)));
  if (!got) return unexpected(got.error());
  end_ = *got;
  at_end_ = end_ == 0;
  buffer_is_ascii_ = is_ascii(std::string_view(buffer_.data(), end_));
  return end_;
}

TextLineReader::LineResult TextLineReader::next_line_in_general() {
  if (begin_ == end_) {
    auto got = refill();
    if (!got) return unexpected(LineReadError{LineReadError::Kind::os, got.error()});
    if (*got == 0) return std::optional<std::string_view>{};
  }
  const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
  const char* const lf = find_byte(rest, '\n');
  if (lf == nullptr) return assemble_long_line();

  const std::string_view line = rest.substr(0, static_cast<std::size_t>(lf - rest.data()) + 1);
  begin_ += line.size();
  if (!buffer_is_ascii_ && !is_valid_utf8(line)) return unexpected(LineReadError{LineReadError::Kind::invalid_utf8});
  ++lines_;
  return std::optional<std::string_view>{without_line_end(line)};
}

// The rest of the buffer holds no LF: collect refills until one does or the input ends.
TextLineReader::LineResult TextLineReader::assemble_long_line() {
  long_line_.assign(buffer_.data() + begin_, end_ - begin_);
  for (;;) {
    auto got = refill();
    if (!got) return unexpected(LineReadError{LineReadError::Kind::os, got.error()});
    if (*got == 0) break;  // the last line needs no line end
    const std::string_view chunk(buffer_.data(), end_);
    const char* const lf = find_byte(chunk, '\n');
    if (lf != nullptr) {
      begin_ = static_cast<std::size_t>(lf - chunk.data()) + 1;
      long_line_.append(chunk.substr(0, begin_));
      break;
    }
    long_line_.append(chunk);
  }
  if (!is_valid_utf8(long_line_)) return unexpected(LineReadError{LineReadError::Kind::invalid_utf8});
  ++lines_;
  return std::optional<std::string_view>{without_line_end(long_line_)};
}

}  // namespace quorvela
