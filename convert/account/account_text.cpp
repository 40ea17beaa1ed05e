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

// "пропущено строк: 12 (первые: 2, 5, 6, 8, 9)", or with all of them kept "(строки 2, 5)",
// "(строка 2)" for one.
std::string passed_warning(const PassedItems& passed) {
  const bool all_kept = passed.count == passed.first.size();
  const bool one = passed.first.size() == 1;
  const std::string lines = kept_lines(passed);
  if (passed.kind == ItemKind::line) {
    return "пропущено строк: " + std::to_string(passed.count) +
           (all_kept ? (one ? " (строка " : " (строки ") : " (первые: ") + lines + ")";
  }
  return "пропущено зон: " + std::to_string(passed.count) +
         (all_kept ? (one ? " (на строке " : " (на строках ") : " (первые на строках ") + lines + ")";
}

// The malformation began before the place the reader stopped at, and the zones between were read.
std::string late_stop_warning(const ReadingStop& stop) {
  return "ошибка разметки на строке " + std::to_string(stop.line) + ", столбце " + std::to_string(stop.column) +
         "; чтение прервано на строке " + std::to_string(stop.read_on_to_line) + ": записаны только зоны до неё (" +
         one_line(stop.reason) + ")";
}

std::string stop_warning(const ReadingStop& stop) {
  if (stop.read_on_to_line != 0) return late_stop_warning(stop);
  return "чтение прервано на строке " + std::to_string(stop.line) + ", столбце " + std::to_string(stop.column) +
         ": записаны только зоны до неё (" + one_line(stop.reason) + ")";
}

// "не записано зон с ошибками разметки: 3 (первая на строке 502)".
std::string lost_zones_warning(const LostZones& lost) {
  return "не записано зон с ошибками разметки: " + std::to_string(lost.count) +
         (lost.count == 1 ? " (на строке " : " (первая на строке ") + std::to_string(lost.first_line) + ")";
}

std::string range_warning(std::uint64_t beyond) {
  return "точек за пределами ±90° широты или ±180° долготы: " + std::to_string(beyond);
}

// Every record beyond the limits would be within them with latitude and longitude swapped: a
// file written "lat,lon" whose latitudes exceed 90 looks so.
std::string swapped_hint(const RecordRange& range) {
  if (range.beyond == 0 || range.swappable != range.beyond) return "";
  return "; похоже, широта и долгота переставлены";
}

// "из архива прочитан только первый файл KML, ещё 2 не прочитаны: «b.kml», «c.kml»"; of more
// than are kept, "и другие" after the names.
std::string other_documents_warning(const OtherDocuments& others) {
  std::string text = "из архива прочитан только первый файл KML, ещё " + std::to_string(others.count) + " " +
                     std::string(plural(others.count, "не прочитан", "не прочитаны", "не прочитаны")) + ": ";
  for (std::size_t i = 0; i < others.first.size(); ++i) text += (i == 0 ? "«" : ", «") + one_line(others.first[i]) + "»";
  if (others.count > others.first.size()) text += " и другие";
  return text;
}

// What a KML document held that gives no record, as the reason of an empty result: "треки
// gx:Track и ссылки NetworkLink".
std::string kml_unread_kinds(const KmlUnread& kml) {
  std::vector<std::string_view> kinds;
  if (kml.tracks.count != 0) kinds.push_back("треки gx:Track");
  if (kml.links.count != 0) kinds.push_back("ссылки NetworkLink");
  if (kml.image_overlays != 0) kinds.push_back("наложения изображений");
  std::string text;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i != 0) text += i + 1 == kinds.size() ? " и " : ", ";
    text += kinds[i];
  }
  return text;
}

// Why a reading gave no record, where the account tells; "" where it does not.
std::string empty_reason(const ConversionAccount& account) {
  switch (account.passed.kind) {
    case ItemKind::tuple: {
      if (account.passed.count != 0) return "все координаты отброшены";
      if (const std::string kinds = kml_unread_kinds(account.kml); !kinds.empty()) return "в файле только " + kinds;
      if (account.kml.cut_short.count != 0) return "текст coordinates в CDATA или после комментария не читается";
      return "в файле нет координат";
    }
    case ItemKind::line:
      if (account.line_count == 0) return "файл пуст";
      if (account.passed.count != 0) return "все строки пропущены";
      return "в файле только пустые строки";
    case ItemKind::zone:
      if (account.stop) return "чтение прервано до первой зоны";
      if (account.passed.count != 0) return "все зоны пропущены";
      return "в файле нет элементов Zone";
    default: return "";
  }
}

// A success that writes nothing is said, on every form.
std::string empty_warning(const ConversionAccount& account) {
  const std::string reason = empty_reason(account);
  return "ни одной точки не записано: CE0001.INT пуст" + (reason.empty() ? "" : " (" + reason + ")");
}

// A quoted text from the input, on one line and cut to a listed name's length.
std::string quoted(std::string_view text) { return "«" + listed_name(text) + "»"; }

// "строка 78" for one, "первый на строке 78" of several; `first` is the word for the first.
std::string first_place(std::uint64_t count, std::uint64_t line, std::string_view first) {
  if (count == 1) return "строка " + std::to_string(line);
  return std::string(first) + " на строке " + std::to_string(line);
}

std::string tracks_warning(const KmlUnread& kml) {
  std::string text = "точки gx:Track не записаны: " + std::to_string(kml.track_points);
  if (kml.tracks.count > 1) text += ", треков: " + std::to_string(kml.tracks.count);
  text += " (" + first_place(kml.tracks.count, kml.tracks.line, "первый");
  if (!kml.tracks.text.empty()) text += ", " + quoted(kml.tracks.text);
  return text + ")";
}

std::string links_warning(const FirstNoted& links) {
  std::string text = links.count == 1 ? "ссылка NetworkLink не загружается ("
                                       : "ссылки NetworkLink не загружаются: " + std::to_string(links.count) + " (";
  text += first_place(links.count, links.line, "первая");
  if (!links.text.empty()) text += ": " + quoted(links.text);
  return text + ")";
}

std::string texts_elsewhere_warning(const FirstNoted& elsewhere) {
  std::string text = elsewhere.count == 1 ? "пустой coordinates взял следующий текст ("
                                          : "пустые coordinates взяли следующий текст: " +
                                                std::to_string(elsewhere.count) + " (";
  return text + first_place(elsewhere.count, elsewhere.line, "первый") + ": " + quoted(elsewhere.text) + ")";
}

std::string cut_short_warning(const FirstNoted& cut) {
  std::string text = cut.count == 1 ? "текст coordinates обрезан комментарием, CDATA или тегом ("
                                    : "тексты coordinates обрезаны комментарием, CDATA или тегом: " +
                                          std::to_string(cut.count) + " (";
  return text + first_place(cut.count, cut.line, "первый") + ")";
}

std::string long_tuples_warning(const FirstNoted& long_tuples) {
  return "координаты из более чем трёх чисел: " + std::to_string(long_tuples.count) +
         ", записаны только первые два числа (" + first_place(long_tuples.count, long_tuples.line, "первая") + ": " +
         quoted(long_tuples.text) + ")";
}

// "отброшено координат: 2 (строка 3 «37.6,», строка 3 «55.7»); пробел после запятой на строке 3".
std::string rejected_warning(const PassedItems& passed, const FirstNoted& space_after_comma) {
  std::string text = "отброшено координат: " + std::to_string(passed.count);
  for (std::size_t i = 0; i < passed.first.size(); ++i) {
    text += i != 0 ? ", " : passed.count == passed.first.size() ? " (" : " (первые: ";
    text += "строка " + std::to_string(passed.first[i].line) + " " + quoted(passed.first[i].text);
  }
  if (!passed.first.empty()) text += ")";
  if (space_after_comma.count != 0) text += "; пробел после запятой на строке " + std::to_string(space_after_comma.line);
  return text;
}

// "пропущено объектов неизвестного типа: 2 (первый: «Topology», строка 3)"
std::string unknown_types_warning(const UnknownTypes& unknown) {
  const std::string first = unknown.first_type.empty() ? "без типа" : "«" + one_line(unknown.first_type) + "»";
  return "пропущено объектов неизвестного типа: " + std::to_string(unknown.count) + " (первый: " + first +
         ", строка " + std::to_string(unknown.first_line) + ")";
}

constexpr std::array<std::string_view, part_shape_count> shape_words{
    "точка", "линия", "внешний контур", "внутренний контур", "другое"};

}  // namespace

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

namespace {

std::string points_text(std::uint64_t n) {
  return std::to_string(n) + " " + std::string(plural(n, "точка", "точки", "точек"));
}

// "внешний контур «Участок» (120 точек)"; after the first part the count stands alone.
std::string part_text(const ConversionAccount& account, const RecordPart& part, bool first) {
  std::string text = part_word(account, part);
  if (const std::string_view name = account.name_of(part); !name.empty()) text += " «" + listed_name(name) + "»";
  return text + " (" + (first ? points_text(part.count) : std::to_string(part.count)) + ")";
}

}  // namespace

std::string_view part_shape_text(PartShape shape) { return shape_words[static_cast<std::size_t>(shape)]; }

std::string part_word(const ConversionAccount& account, const RecordPart& part) {
  if (const std::string_view element = account.element_of(part); !element.empty()) return one_line(std::string(element));
  return std::string(part_shape_text(part.shape));
}

std::vector<std::string> contents_pieces(const ConversionAccount& account, std::uint64_t point_count) {
  if (account.part_total == 0) return {"зона: " + points_text(point_count)};
  std::vector<std::string> pieces{std::to_string(account.part_total) + " " +
                                  std::string(plural(account.part_total, "часть", "части", "частей")) + ":"};
  const std::size_t listed =
      std::min(account.parts.size(), account.part_total <= listed_parts ? listed_parts : listed_parts - 1);
  for (std::size_t i = 0; i < listed; ++i) {
    pieces.push_back(part_text(account, account.parts[i], i == 0));
    if (i + 1 < listed) pieces.back() += ',';
  }
  if (account.part_total > listed) pieces.push_back("и ещё " + std::to_string(account.part_total - listed));
  return pieces;
}

std::string contents_text(const ConversionAccount& account, std::uint64_t point_count) {
  std::string text;
  for (const std::string& piece : contents_pieces(account, point_count)) {
    if (!text.empty()) text += ' ';
    text += piece;
  }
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
  if (account.records == 0) warnings.push_back(empty_warning(account));
  if (account.part_total > 1) warnings.push_back(parts_warning(account.part_total));
  if (const std::uint64_t inner = account.parts_of(PartShape::inner_boundary); inner != 0) {
    warnings.push_back(inner_warning(inner));
  }
  if (account.passed.count != 0 && account.passed.kind != ItemKind::tuple) {
    warnings.push_back(passed_warning(account.passed));
  }
  if (account.lost_in_markup.count != 0) warnings.push_back(lost_zones_warning(account.lost_in_markup));
  if (account.stop) warnings.push_back(stop_warning(*account.stop));
  if (account.range.beyond != 0) warnings.push_back(range_warning(account.range.beyond) + swapped_hint(account.range));
  if (account.other_documents.count != 0) warnings.push_back(other_documents_warning(account.other_documents));
  if (account.unknown_types.count != 0) warnings.push_back(unknown_types_warning(account.unknown_types));
  if (account.kml.track_points != 0) warnings.push_back(tracks_warning(account.kml));
  if (account.kml.links.count != 0) warnings.push_back(links_warning(account.kml.links));
  if (account.kml.texts_elsewhere.count != 0) warnings.push_back(texts_elsewhere_warning(account.kml.texts_elsewhere));
  if (account.kml.cut_short.count != 0) warnings.push_back(cut_short_warning(account.kml.cut_short));
  if (account.kml.long_tuples.count != 0) warnings.push_back(long_tuples_warning(account.kml.long_tuples));
  if (account.passed.count != 0 && account.passed.kind == ItemKind::tuple) {
    warnings.push_back(rejected_warning(account.passed, account.kml.space_after_comma));
  }
  return warnings;
}

}  // namespace quorvela
