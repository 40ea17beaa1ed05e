// One record per line with exactly one comma; the lines come from TextLineReader.
#include "convert/txt_reader.h"

#include <cstdint>
#include <utility>

#include "convert/ascii.h"
#include "convert/int_file.h"
#include "convert/parse_decimal.h"
#include "convert/scale.h"
#include "convert/text_line_reader.h"
#include "convert/white_space.h"

namespace quorvela {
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
