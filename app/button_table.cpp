// The three buttons of the main screen, top to bottom: each row adds its text to an input form
// of the formats table, which gives the dialog's filter, the conversion and the success text.
#include "app/converter_app.h"
#include "convert/formats.h"

namespace quorvela {
namespace {

constexpr ButtonRow rows[] = {
    {"Загрузить KML и Конвертировать", &kml_format},
    {"Загрузить TXT и Конвертировать", &txt_format},
    {"Загрузить XML и Конвертировать", &xml_format},
};

}  // namespace

std::span<const ButtonRow> main_screen_buttons() { return rows; }

}  // namespace quorvela
