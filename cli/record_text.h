// How `dump` shows records: degrees with exactly six decimals, made from the stored integers
// digit by digit (no floating point, so the text is exact), in plain text, CSV or GeoJSON.
#pragma once

#include <cstdint>
#include <string>

#include "convert/point_buffer.h"

namespace quorvela::cli {

enum class DumpForm { text, csv, geojson };

// Millionths of a degree as degrees: -500000 is "-0.500000", 55755826 is "55.755826".
void append_degrees(std::string& out, std::int32_t micro_degrees);
std::string degrees_text(std::int32_t micro_degrees);

// Builds the output of one dump incrementally: begin(), then record() per record in file
// order, then end(). Each call appends to `out`, which the caller may flush and clear between
// calls.
class RecordPrinter {
 public:
  explicit RecordPrinter(DumpForm form) : form_(form) {}

  void begin(std::string& out) const;
  void record(std::string& out, PointRecord record);
  void end(std::string& out) const;

 private:
  DumpForm form_;
  bool first_ = true;
};

}  // namespace quorvela::cli
