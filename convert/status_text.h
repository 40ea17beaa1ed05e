// The status line's texts, shared by the window and the command-line companion. Numbers are
// plain unsigned decimals; the words never change with them.
#pragma once

#include <string>
#include <string_view>

#include "convert/conversion_result.h"

namespace quorvela {

// "Успешно: N точек записано, E ошибок, S байт -> CE0001.INT"
std::string kml_success_text(const ConversionSummary& summary);
// "Успешно: S байт записано -> CE0001.INT"
std::string txt_success_text(const ConversionSummary& summary);
// "Успешно: N точек записано, S байт -> CE0001.INT"
std::string xml_success_text(const ConversionSummary& summary);
// "Ошибка: " and the error's display text
std::string failure_text(const ConversionError& error);
// "Ошибка: " and why the window refused what it was given
std::string failure_text(std::string_view reason);

}  // namespace quorvela
