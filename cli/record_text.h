// How `dump` shows records: degrees with exactly six decimals, made from the stored integers
// digit by digit (no floating point, so the text is exact), in plain text, CSV or GeoJSON.
#pragma once

#include <cstdint>
#include <string>

#include "convert/degrees_text.h"
#include "convert/point_buffer.h"

namespace quorvela::cli {

enum class DumpForm { text, csv, geojson };

using quorvela::append_degrees;
using quorvela::degrees_text;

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
