/*
 * Joins fixed Russian wording with a summary's numbers, or with the reason for a failure. The
 * ConversionError overload passes its display text to the string_view one, so the failure prefix
 * is written in one place.
 */
#include "convert/status_text.h"

namespace quorvela {

std::string kml_success_text(const ConversionSummary& summary) {
  return "Успешно: " + std::to_string(summary.point_count) + " точек записано, " +
         std::to_string(summary.error_count()) + " ошибок, " + std::to_string(summary.file_size) +
         " байт -> CE0001.INT";
}

std::string txt_success_text(const ConversionSummary& summary) {
  return "Успешно: " + std::to_string(summary.file_size) + " байт записано -> CE0001.INT";
}

// The error count is left out, so a summary with errors reads like one without.
std::string xml_success_text(const ConversionSummary& summary) {
  return "Успешно: " + std::to_string(summary.point_count) + " точек записано, " +
         std::to_string(summary.file_size) + " байт -> CE0001.INT";
}

std::string failure_text(const ConversionError& error) { return failure_text(error.display_text()); }

std::string failure_text(std::string_view reason) {
  std::string text = "Ошибка: ";
  text += reason;
  return text;
}

}  // namespace quorvela
