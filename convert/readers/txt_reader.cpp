// One record per line with exactly one comma; the lines come from TextLineReader.
#include "convert/readers/txt_reader.h"

#include <cstdint>
#include <utility>

#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/text_line_reader.h"
#include "convert/text/ascii.h"
#include "convert/text/white_space.h"

namespace quorvela {
namespace {

// A pair with six decimals and its line end takes about 20 bytes.
constexpr std::uint64_t input_bytes_per_pair = 16;

// A line that is not a data line: counted unless it is blank, since blank lines carry nothing
// an operator could miss. Out of the loop, as such lines are few.
[[gnu::noinline]] void note_passed_line(std::string_view line, const TextLineReader& lines, ReadingSink& sink) {
  if (trim_white_space(line).empty()) return;
  sink.passed_over(line, [&] { return lines.line_number(); });
}

// A number that does not parse, with its line; out of the loop, as it ends the reading.
[[gnu::noinline, gnu::cold]] ConversionError number_failure(FloatError error, const TextLineReader& lines) {
  return ConversionError::from_float(error).on_line(lines.line_number());
}

}  // namespace

ReadResult read_txt(ByteSource& source, ReadingSink& sink, std::uint64_t input_size) {
  TextLineReader lines(source);
  PointBuffer points;
  points.reserve_for_input(input_size, input_bytes_per_pair);
  sink.items_are(ItemKind::line);
  for (;;) {
    auto next = lines.next_line();
    if (!next) return unexpected(to_conversion_error(next.error()));
    if (!next->has_value()) {
      sink.lines_read(lines.line_count());
      return points;
    }
    const std::string_view line = **next;

    // Exactly one comma makes a data line; anything else is passed over, and counted.
    const char* const comma = find_byte(line, ',');
    if (comma == nullptr) {
      note_passed_line(line, lines, sink);
      continue;
    }
    const auto comma_at = static_cast<std::size_t>(comma - line.data());
    const std::string_view second = line.substr(comma_at + 1);
    if (find_byte(second, ',') != nullptr) {
      note_passed_line(line, lines, sink);
      continue;
    }

    const std::string_view longitude_text = trim_white_space(line.substr(0, comma_at));
    const std::string_view latitude_text = trim_white_space(second);
    // The first piece, the longitude, decides the error when both are bad.
    ScaledPair pair;
    if (!read_pair(longitude_text, latitude_text, truncate_to_micro_degrees, pair)) {
      return unexpected(number_failure(pair.error, lines));
    }
    points.append(pair.latitude, pair.longitude);
  }
}

}  // namespace quorvela
