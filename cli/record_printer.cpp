#include "cli/record_printer.h"

#include "convert/number/degrees_text.h"
#include "convert/xml/escape.h"

namespace quorvela::cli {
void RecordPrinter::begin(std::string& out) const {
  switch (form_) {
    case RecordForm::text:
      break;
    case RecordForm::csv:
      out += "latitude,longitude\n";
      break;
    case RecordForm::geojson:
      // Stops right after "[" with no line break: each record brings its own, and a dump without
      // records then closes as "[]".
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
    case RecordForm::kml:
      out +=
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
          "  <Document>\n"
          "    <Placemark>\n"
          "      <name>";
      // name_ is a view, so the characters behind it must still exist when this runs.
      append_xml_text(out, name_);
      out +=
          "</name>\n"
          "      <LineString>\n"
          "        <tessellate>1</tessellate>\n"
          "        <coordinates>\n";
      break;
  }
}

void RecordPrinter::record(std::string& out, PointRecord point) {
  switch (form_) {
    case RecordForm::text:
    case RecordForm::csv:
      append_degrees(out, point.latitude);
      // These two forms put latitude first, matching the CSV header; the GeoJSON and KML cases
      // below swap the order.
      out += form_ == RecordForm::csv ? ',' : ' ';
      append_degrees(out, point.longitude);
      out += '\n';
      break;
    case RecordForm::geojson:
      // GeoJSON positions are [longitude, latitude].
      out += first_ ? "\n          [" : ",\n          [";
      append_degrees(out, point.longitude);
      out += ", ";
      append_degrees(out, point.latitude);
      out += ']';
      break;
    case RecordForm::kml:
      // KML tuples are longitude,latitude; one a line.
      out += "          ";
      append_degrees(out, point.longitude);
      out += ',';
      append_degrees(out, point.latitude);
      out += '\n';
      break;
  }
  // Must come after the switch, since the GeoJSON case reads it to leave out the comma before the
  // first position.
  first_ = false;
}

void RecordPrinter::end(std::string& out) const {
  if (form_ == RecordForm::kml) {
    out +=
        "        </coordinates>\n"
        "      </LineString>\n"
        "    </Placemark>\n"
        "  </Document>\n"
        "</kml>\n";
    return;
  }
  if (form_ != RecordForm::geojson) return;
  // Puts the closing bracket on its own line after the last position; with no records it follows
  // "[" directly.
  if (!first_) out += "\n        ";
  out +=
      "]\n"
      "      }\n"
      "    }\n"
      "  ]\n"
      "}\n";
}

}  // namespace quorvela::cli
