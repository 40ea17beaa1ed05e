// The three buttons of the main screen, top to bottom: each row's text, the one filter of its
// dialog, its conversion and the success text built from that conversion's summary.
#include "app/converter_app.h"
#include "convert/kml_reader.h"
#include "convert/status_text.h"
#include "convert/txt_reader.h"
#include "convert/xml_zones_reader.h"

namespace quorvela {
namespace {

constexpr ButtonRow rows[] = {
    {"Загрузить KML и Конвертировать", {"KML", "kml"}, convert_kml, kml_success_text},
    {"Загрузить TXT и Конвертировать", {"TXT", "txt"}, convert_txt, txt_success_text},
    {"Загрузить XML и Конвертировать", {"XML", "xml"}, convert_xml, xml_success_text},
};

}  // namespace

std::span<const ButtonRow> main_screen_buttons() { return rows; }

}  // namespace quorvela
