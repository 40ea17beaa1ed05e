#include "convert/account/account_text.h"

#include <algorithm>
#include <array>

#include "convert/text/utf8.h"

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

// "пропущено объектов неизвестного типа: 2 (первый: «Topology», строка 3)"
std::string unknown_types_warning(const UnknownTypes& unknown) {
  const std::string first = unknown.first_type.empty() ? "без типа" : "«" + one_line(unknown.first_type) + "»";
  return "пропущено объектов неизвестного типа: " + std::to_string(unknown.count) + " (первый: " + first +
         ", строка " + std::to_string(unknown.first_line) + ")";
}

constexpr std::array<std::string_view, part_shape_count> shape_words{
    "точка", "линия", "внешний контур", "внутренний контур", "другое"};

// The name on one line, cut after listed_name_characters UTF-8 characters.
std::string listed_name(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!is_utf8_continuation(name[i]) && ++characters > listed_name_characters) {
      return one_line(std::string(name.substr(0, i))) + "…";
    }
  }
  return one_line(std::string(name));
}

std::string points_text(std::uint64_t n) {
  return std::to_string(n) + " " + std::string(plural(n, "точка", "точки", "точек"));
}

// "внешний контур «Участок» (120 точек)"; after the first part the count stands alone.
std::string part_text(const ConversionAccount& account, const RecordPart& part, bool first) {
  std::string text(part_shape_text(part.shape));
  if (const std::string_view name = account.name_of(part); !name.empty()) text += " «" + listed_name(name) + "»";
  return text + " (" + (first ? points_text(part.count) : std::to_string(part.count)) + ")";
}

}  // namespace

std::string_view part_shape_text(PartShape shape) { return shape_words[static_cast<std::size_t>(shape)]; }

std::string contents_text(const ConversionAccount& account, std::uint64_t point_count) {
  if (account.part_total == 0) return "зона: " + points_text(point_count);
  std::string text = std::to_string(account.part_total) + " " +
                     std::string(plural(account.part_total, "часть", "части", "частей"));
  const std::size_t listed =
      std::min(account.parts.size(), account.part_total <= listed_parts ? listed_parts : listed_parts - 1);
  for (std::size_t i = 0; i < listed; ++i) {
    text += i == 0 ? ": " : ", ";
    text += part_text(account, account.parts[i], i == 0);
  }
  if (account.part_total > listed) text += " и ещё " + std::to_string(account.part_total - listed);
  return text;
}

std::string one_line(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

std::string_view plural(std::uint64_t n, std::string_view one, std::string_view few, std::string_view many) {
  const std::uint64_t tens = n % 100;
  const std::uint64_t units = n % 10;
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
  if (account.passed.count != 0 && account.passed.kind != ItemKind::tuple) {
    warnings.push_back(passed_warning(account.passed));
  }
  if (account.stop) warnings.push_back(stop_warning(*account.stop));
  if (account.unknown_types.count != 0) warnings.push_back(unknown_types_warning(account.unknown_types));
  if (account.range.beyond != 0) warnings.push_back(range_warning(account.range.beyond));
  return warnings;
}

}  // namespace quorvela
