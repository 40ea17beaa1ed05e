// A conversion summary's counts alone, for tests about what was written rather than what the
// reader saw beside it.
#pragma once

#include <cstdint>
#include <ostream>

#include "convert/account/account_recorder.h"
#include "convert/conversion_result.h"

namespace quorvela::testing {

struct SummaryCounts {
  std::uint64_t points = 0;
  std::uint64_t errors = 0;
  std::uint64_t bytes = 0;

  friend bool operator==(const SummaryCounts&, const SummaryCounts&) = default;
  friend std::ostream& operator<<(std::ostream& out, const SummaryCounts& c) {
    return out << c.points << " points, " << c.errors << " errors, " << c.bytes << " bytes";
  }
};

inline SummaryCounts counts_of(const ConversionSummary& summary) {
  return {summary.point_count, summary.error_count(), summary.file_size};
}

// A summary with these counts and an account that holds nothing but the rejected tuples.
inline ConversionSummary summary_with(std::uint64_t points, std::uint64_t errors, std::uint64_t bytes) {
  ConversionSummary summary{.point_count = points, .file_size = bytes, .account = {}};
  summary.account.passed.kind = ItemKind::tuple;
  summary.account.passed.count = errors;
  summary.account.records = points;
  return summary;
}

}  // namespace quorvela::testing
