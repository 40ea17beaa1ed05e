/*
 * Renders point records as plain text, CSV or GeoJSON into a string the caller owns. The opening
 * call writes a header or the start of a GeoJSON document, each record adds one point, and the
 * closing call completes the document. GeoJSON output is valid only when all of these steps have
 * run in order, with first_ carrying the comma state between them.
 */
#include "cli/record_text.h"

namespace quorvela::cli {

void RecordPrinter::begin(std::string& out) const {
  switch (form_) {
    case DumpForm::text:
      break;
    case DumpForm::csv:
      out += "latitude,longitude\n";
      break;
    case DumpForm::geojson:
      // The coordinates array stays open here, and records fill it until end() writes the matching
      // bracket.
      out +=
          "{\n"
          "  \"type\": \"FeatureCollection\",\n"
          "  \"features\": [\n"
          "    {\n"
          "      \"type\": \"Feature\",\n"
          "      \"properties\": {},\n"
          "      \"geometry\": {\n"
          "        \"type\": \"MultiPoint\",\n"
          "        \"coordinates\": [";
      break;
  }
}

void RecordPrinter::record(std::string& out, PointRecord point) {
  switch (form_) {
    case DumpForm::text:
    case DumpForm::csv:
      append_degrees(out, point.latitude);
      // Gives "latitude,longitude" for CSV and "latitude longitude" for plain text.
      out += form_ == DumpForm::csv ? ',' : ' ';
      append_degrees(out, point.longitude);
      out += '\n';
      break;
    case DumpForm::geojson:
      // GeoJSON positions are [longitude, latitude].
      out += first_ ? "\n          [" : ",\n          [";
      append_degrees(out, point.longitude);
      out += ", ";
      append_degrees(out, point.latitude);
      out += ']';
      break;
  }
  first_ = false;
}

void RecordPrinter::end(std::string& out) const {
  // Text and CSV have nothing open after their last line, so only GeoJSON needs an ending.
  if (form_ != DumpForm::geojson) return;
  if (!first_) out += "\n        ";
  out +=
      "]\n"
      "      }\n"
      "    }\n"
      "  ]\n"
      "}\n";
}

}  // namespace quorvela::cli
