// The text pair reader: every line holding exactly one comma is "longitude,latitude"; every
// other line is passed over. Lines must be well-formed UTF-8 and numbers must parse, otherwise
// the conversion fails and "CE0001.INT" is left exactly as it was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/expected.h"
#include "convert/platform/file.h"
#include "convert/point_buffer.h"

namespace quorvela {

inline constexpr std::string_view invalid_utf8_text = "stream did not contain valid UTF-8";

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
  Expected<std::optional<std::string_view>, LineReadError> next_line();

 private:
  using LineResult = Expected<std::optional<std::string_view>, LineReadError>;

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
};

// Reads the whole source and collects one record per data line: latitude from the number after
// the comma, longitude from the one before, both truncated to millionths of a degree. The first
// failure in the order of the input (read error, invalid UTF-8, a number that does not parse)
// is returned, and the records collected so far are dropped.
Expected<PointBuffer, ConversionError> read_txt(ByteSource& source);

// Opens the file at path, reads it with read_txt, closes it, and only then writes
// "CE0001.INT". The summary carries the file size only.
[[nodiscard]] ConversionResult convert_txt(std::string_view path);

}  // namespace quorvela
