// The input forms, one row each: the name its file dialog's filter shows, its file extension
// (also its name on the command line), its conversion and the status text of a success. The
// window's buttons add only their texts to these rows; the CLI uses them as they are. Adding
// a form is adding a row.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "convert/conversion_result.h"
#include "convert/kml_reader.h"
#include "convert/status_text.h"
#include "convert/txt_reader.h"
#include "convert/xml_zones_reader.h"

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
inline constexpr InputFormat txt_format{"TXT", "txt", convert_txt, txt_success_text};
inline constexpr InputFormat xml_format{"XML", "xml", convert_xml, xml_success_text};

// In the order of the window's buttons, top to bottom.
inline constexpr std::array<const InputFormat*, 3> input_formats{&kml_format, &txt_format, &xml_format};

}  // namespace quorvela
