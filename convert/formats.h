// The input forms, one row each: the name its file dialog's filter shows, its file extension
// (also its name on the command line), its conversion and the status text of a success. The
// window's buttons add only their texts to the rows they offer; the CLI uses every row as it
// is. Adding a form is adding a row.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "convert/conversion_result.h"
#include "convert/readers/kml_reader.h"
#include "convert/readers/kmz_reader.h"
#include "convert/readers/txt_reader.h"
#include "convert/readers/xml_zones_reader.h"
#include "convert/status_text.h"

namespace quorvela {

using Conversion = ConversionResult (*)(std::string_view input_path, std::string_view output_directory);
using SuccessText = std::string (*)(const ConversionSummary& summary);

struct InputFormat {
  std::string_view name;       // shown in the dialog's filter, e.g. "KML"
  std::string_view extension;  // without the dot, matched in any letter case, e.g. "kml"
  Conversion convert;
  SuccessText success_text;
};

inline constexpr InputFormat kml_format{"KML", "kml", convert_kml, kml_success_text};
inline constexpr InputFormat kmz_format{"KMZ", "kmz", convert_kmz, kml_success_text};
inline constexpr InputFormat txt_format{"TXT", "txt", convert_txt, txt_success_text};
inline constexpr InputFormat xml_format{"XML", "xml", convert_xml, xml_success_text};

// Every form a file can be converted from, found by its extension (the CLI, a dropped file);
// listed in this order in help and error texts. The window's buttons are a table of their own.
inline constexpr std::array<const InputFormat*, 4> input_formats{&kml_format, &kmz_format, &txt_format, &xml_format};

}  // namespace quorvela
