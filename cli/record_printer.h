// How `dump` shows records: degrees with exactly six decimals, made from the stored integers
// digit by digit (no floating point, so the text is exact), in plain text, CSV, GeoJSON or KML.
// Six decimals read back to the same integers, so a KML dump converts back to the same file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/records/point_record.h"

namespace quorvela::cli {

enum class RecordForm { text, csv, geojson, kml };

// Builds the output of one dump incrementally: begin(), then record() per record in file
// order, then end(). Each call appends to `out`, which the caller may flush and clear between
// calls.
class RecordPrinter {
 public:
  // `name` names the KML placemark (the dumped file's name); the other forms do not use it.
  explicit RecordPrinter(RecordForm form, std::string_view name = {}) : form_(form), name_(name) {}

  void begin(std::string& out) const;
  void record(std::string& out, PointRecord record);
  void end(std::string& out) const;

 private:
  RecordForm form_;
  std::string_view name_;
  bool first_ = true;
};

}  // namespace quorvela::cli
