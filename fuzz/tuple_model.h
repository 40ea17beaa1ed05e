// A byte-at-a-time model of the KML tuple rule, for the checks of the tuple split (the kml fuzz
// target and the reader's tests): tuples at white space, pieces at commas, the first two pieces
// a record or the tuple rejected, the first few rejected kept with their line (1 and the LFs
// before them). Slow and plain on purpose: it shares nothing with the split but the number rule
// and the scaling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/records/point_buffer.h"
#include "convert/text/white_space.h"

namespace quorvela::fuzz {

struct RejectedTuple {
  std::uint64_t line = 0;
  std::string_view text;  // the whole tuple
};

struct ModelTuples {
  static constexpr std::size_t kept_rejected = 5;

  PointBuffer points;
  std::uint64_t errors = 0;
  std::vector<RejectedTuple> first_rejected;  // the first kept_rejected of them
  // Tuples of more than three numbers (three commas or more) that made a record, and rejected
  // ones that end in a comma with white space after it; the first of each.
  std::uint64_t long_tuples = 0;
  RejectedTuple first_long;
  std::uint64_t spaced_commas = 0;
  RejectedTuple first_spaced_comma;

  static std::uint64_t line_of(std::string_view text, std::string_view tuple) {
    std::uint64_t line = 1;
    for (const char* c = text.data(); c != tuple.data(); ++c) line += *c == '\n';
    return line;
  }
  void note(std::uint64_t& count, RejectedTuple& first, std::string_view text, std::string_view tuple) {
    if (count++ == 0) first = {line_of(text, tuple), tuple};
  }

  void reject(std::string_view text, std::string_view tuple) {
    ++errors;
    if (first_rejected.size() >= kept_rejected) return;
    std::uint64_t line = 1;
    for (const char* c = text.data(); c != tuple.data(); ++c) line += *c == '\n';
    first_rejected.push_back({line, tuple});
  }
};

inline ModelTuples model_of_tuples(std::string_view text) {
  ModelTuples model;
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t w = white_space_length_at(text, i)) {
      i += w;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && white_space_length_at(text, i) == 0) ++i;
    const std::string_view tuple = text.substr(start, i - start);
    const std::size_t comma = tuple.find(',');
    if (comma == std::string_view::npos) {
      model.reject(text, tuple);
      continue;
    }
    const std::string_view rest = tuple.substr(comma + 1);
    const ParsedDecimal lon = parse_decimal_as_fields(tuple.substr(0, comma));
    const ParsedDecimal lat = parse_decimal_as_fields(rest.substr(0, rest.find(',')));
    if (lon.ok && lat.ok) {
      model.points.append(scale_rounded(lat.value), scale_rounded(lon.value));
      const std::size_t second = rest.find(',');
      if (second != std::string_view::npos && rest.find(',', second + 1) != std::string_view::npos) {
        model.note(model.long_tuples, model.first_long, text, tuple);
      }
    } else {
      model.reject(text, tuple);
      // The XML reader trims the four ASCII white-space characters off the text's end, so a
      // comma before only those ends the text.
      if (tuple.back() == ',' && i < text.find_last_not_of(" \t\r\n") + 1) {
        model.note(model.spaced_commas, model.first_spaced_comma, text, tuple);
      }
    }
  }
  return model;
}

}  // namespace quorvela::fuzz
