// The input forms, one row each: the name its file dialog's filter shows, its file extension
// (also its name on the command line), its reader and the status text of a success. The
// pipeline (convert/conversion.h) runs a row's reader; the window's buttons add only their
// texts to the rows they offer; the CLI's help and error texts list every row. Adding a form
// is adding a row.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "convert/conversion_result.h"
#include "convert/readers/gpx_reader.h"
#include "convert/readers/geojson_reader.h"
#include "convert/readers/kml_reader.h"
#include "convert/readers/kmz_reader.h"
#include "convert/readers/reader.h"
#include "convert/readers/txt_reader.h"
#include "convert/readers/xml_zones_reader.h"
#include "convert/status_text.h"

namespace quorvela {

using SuccessText = std::string (*)(const ConversionSummary& summary);

struct InputFormat {
  std::string_view name;       // shown in the dialog's filter, e.g. "KML"
  std::string_view extension;  // without the dot, matched in any letter case, e.g. "kml"
  std::variant<InputReader, RandomAccessReader> read;
  SuccessText success_text;
  // A second extension the form is also found by (not a name on the command line), or none.
  std::string_view other_extension = {};
};

inline constexpr InputFormat kml_format{"KML", "kml", read_kml, kml_success_text};
inline constexpr InputFormat kmz_format{"KMZ", "kmz", read_kmz, kml_success_text};
inline constexpr InputFormat txt_format{"TXT", "txt", read_txt, txt_success_text};
inline constexpr InputFormat xml_format{"XML", "xml", read_xml_zones, xml_success_text};
inline constexpr InputFormat geojson_format{"GeoJSON", "geojson", read_geojson, kml_success_text, "json"};
inline constexpr InputFormat gpx_format{"GPX", "gpx", read_gpx, kml_success_text};

// Every form a file can be converted from, found by its extension (the CLI, a dropped file);
// listed in this order in help and error texts. The window's buttons are a table of their own.
inline constexpr std::array input_formats{&kml_format, &kmz_format, &txt_format, &xml_format,
                                           &geojson_format, &gpx_format};

}  // namespace quorvela
