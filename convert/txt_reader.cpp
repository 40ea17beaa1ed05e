// Lines are found with memchr in the read buffer and handed out as views into it; only a line
// that crosses a refill is copied. A buffer that is all ASCII (the usual case) is checked once
// per refill, so its lines skip the per-line UTF-8 check.
#include "convert/txt_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "convert/int_file.h"
#include "convert/parse_decimal.h"
#include "convert/scale.h"
#include "convert/utf8.h"
#include "convert/white_space.h"

namespace quorvela {
namespace {

bool is_all_ascii(const char* data, std::size_t size) {
  std::uint64_t high_bits = 0;
  std::size_t i = 0;
  // OR-ing whole words lets the compiler vectorise; one test at the end suffices.
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    high_bits |= word;
  }
  for (; i < size; ++i) high_bits |= static_cast<unsigned char>(data[i]);
  return (high_bits & 0x8080808080808080ull) == 0;
}

// Drops the LF and then one CR right before it; a line without LF keeps any CR at its end.
std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

const char* find_byte(std::string_view text, char byte) {
  return static_cast<const char*>(std::memchr(text.data(), byte, text.size()));
}

}  // namespace

ConversionError to_conversion_error(const LineReadError& error) {
  if (error.kind == LineReadError::Kind::os) return ConversionError::from_os(error.os);
  return ConversionError::from_reader(std::string(invalid_utf8_text));
}

Expected<std::size_t, platform::OsError> TextLineReader::refill() {
  begin_ = 0;
  end_ = 0;
  if (at_end_) return std::size_t{0};
  auto got = source_.read(std::as_writable_bytes(std::span(buffer_)));
  if (!got) return unexpected(got.error());
  end_ = *got;
  at_end_ = end_ == 0;
  buffer_is_ascii_ = is_all_ascii(buffer_.data(), end_);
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
  return std::optional<std::string_view>{without_line_end(long_line_)};
}

namespace {

// A pair with six decimals and its line end takes about 20 bytes.
constexpr std::uint64_t input_bytes_per_pair = 16;

}  // namespace

Expected<PointBuffer, ConversionError> read_txt(ByteSource& source, std::uint64_t input_size) {
  TextLineReader lines(source);
  PointBuffer points;
  points.reserve_for_input(input_size, input_bytes_per_pair);
  for (;;) {
    auto next = lines.next_line();
    if (!next) return unexpected(to_conversion_error(next.error()));
    if (!next->has_value()) return points;
    const std::string_view line = **next;

    // Exactly one comma makes a data line; anything else is passed over without a trace.
    const char* const comma = find_byte(line, ',');
    if (comma == nullptr) continue;
    const auto comma_at = static_cast<std::size_t>(comma - line.data());
    const std::string_view second = line.substr(comma_at + 1);
    if (find_byte(second, ',') != nullptr) continue;

    // The first piece decides the error when both are bad.
    const ParsedDecimal longitude = parse_decimal_fields(trim_white_space(line.substr(0, comma_at)));
    if (!longitude.ok) return unexpected(ConversionError::from_float(longitude.error));
    const ParsedDecimal latitude = parse_decimal_fields(trim_white_space(second));
    if (!latitude.ok) return unexpected(ConversionError::from_float(latitude.error));
    points.append(scale_truncated(latitude.value), scale_truncated(longitude.value));
  }
}

ConversionResult convert_txt(std::string_view path) {
  auto opened = platform::open_for_reading(path);
  if (!opened) return unexpected(ConversionError::from_os(opened.error()));
  platform::File file = std::move(*opened);

  FileSource source(file);
  const auto input_size = platform::file_size(file);  // a hint only: without it the buffer just grows
  auto points = read_txt(source, input_size ? *input_size : 0);
  // The input is closed before the output is touched. A failed close of a file that was only
  // read loses nothing, so it is not a failure of the conversion.
  (void)file.close();
  if (!points) return unexpected(std::move(points).error());

  auto size = write_int_file(std::move(*points));
  if (!size) return unexpected(std::move(size).error());
  ConversionSummary summary;
  summary.file_size = *size;
  return summary;
}

}  // namespace quorvela
