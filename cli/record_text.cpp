#include "cli/record_text.h"

#include <charconv>

namespace quorvela::cli {

void append_degrees(std::string& out, std::int32_t micro_degrees) {
  // Widen before negating: -2147483648 has no positive int32 counterpart.
  const std::int64_t value = micro_degrees;
  const auto magnitude = static_cast<std::uint64_t>(value < 0 ? -value : value);
  if (value < 0) out += '-';
  char digits[24];
  const auto whole = std::to_chars(digits, digits + sizeof digits, magnitude / 1'000'000);
  out.append(digits, whole.ptr);
  out += '.';
  std::uint64_t fraction = magnitude % 1'000'000;
  char six[6];
  for (int i = 5; i >= 0; --i) {
    six[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(six, sizeof six);
}

std::string degrees_text(std::int32_t micro_degrees) {
  std::string out;
  append_degrees(out, micro_degrees);
  return out;
}

void RecordPrinter::begin(std::string& out) const {
  switch (form_) {
    case DumpForm::text:
      break;
    case DumpForm::csv:
      out += "latitude,longitude\n";
      break;
    case DumpForm::geojson:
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
