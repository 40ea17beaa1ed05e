/*
 * Turns a finished account into the Russian warning lines shown to the operator. account_warnings
 * decides which apply and fixes their order; the helpers above it word one warning each, drawing
 * on plural, kept_lines and one_line. An account with nothing to report gives an empty vector.
 */
#include "convert/account_text.h"

namespace quorvela {
namespace {

std::string parts_warning(std::uint64_t parts) {
  const std::string n = std::to_string(parts);
  return n + " " + std::string(plural(parts, "часть записана", "части записаны", "частей записано")) +
         " подряд в одну зону";
}

std::string inner_warning(std::uint64_t inner) {
  if (inner == 1) return "внутренний контур записан как часть зоны";
  return "внутренние контуры записаны как часть зоны: " + std::to_string(inner);
}

// "пропущено строк: 12 (первые: 2, 5, 6, 8, 9)", or with all of them kept "(строки 2, 5)".
std::string passed_warning(const PassedItems& passed) {
  // The count covers all items but the list stops at max_kept_items, so equal sizes mean the list
  // is complete. With 12 counted and 5 kept the text says "первые".
  const bool all_kept = passed.count == passed.first.size();
  const std::string lines = kept_lines(passed);
  if (passed.kind == ItemKind::line) {
    return "пропущено строк: " + std::to_string(passed.count) + (all_kept ? " (строки " : " (первые: ") + lines + ")";
  }
  return "пропущено зон: " + std::to_string(passed.count) + (all_kept ? " (на строках " : " (первые на строках ") +
         lines + ")";
}

std::string stop_warning(const ReadingStop& stop) {
  return "чтение прервано на строке " + std::to_string(stop.line) + ", столбце " + std::to_string(stop.column) +
         ": записаны только зоны до неё (" + one_line(stop.reason) + ")";
}

std::string range_warning(std::uint64_t beyond) {
  return "точек за пределами ±90° широты или ±180° долготы: " + std::to_string(beyond);
}

}  // namespace

std::string one_line(std::string text) {
  for (char& c : text) {
    // The cast matters where char is signed: bytes of Cyrillic UTF-8 would be negative, compare
    // below 0x20 and be blanked.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

std::string_view plural(std::uint64_t n, std::string_view one, std::string_view few, std::string_view many) {
  const std::uint64_t tens = n % 100;
  const std::uint64_t units = n % 10;
  // Must come before the tests on the last digit: 12 ends in 2 and 111 in 1, yet both take `many`,
  // while 21 takes `one` and 22 takes `few`.
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

std::string kept_lines(const PassedItems& items) {
  std::string lines;
  for (const PassedItem& item : items.first) {
    if (!lines.empty()) lines += ", ";
    lines += std::to_string(item.line);
  }
  return lines;
}

std::vector<std::string> account_warnings(const ConversionAccount& account) {
  std::vector<std::string> warnings;
  if (account.part_total > 1) warnings.push_back(parts_warning(account.part_total));
  if (const std::uint64_t inner = account.parts_of(PartShape::inner_boundary); inner != 0) {
    warnings.push_back(inner_warning(inner));
  }
  // Tuples are held back because passed_warning words every kind other than lines as zones.
  if (account.passed.count != 0 && account.passed.kind != ItemKind::tuple) {
    warnings.push_back(passed_warning(account.passed));
  }
  if (account.stop) warnings.push_back(stop_warning(*account.stop));
  if (account.range.beyond != 0) warnings.push_back(range_warning(account.range.beyond));
  return warnings;
}

}  // namespace quorvela
