/*
 * Turns a conversion's account into the strings the command line prints, either readable Russian
 * lines or one JSON object. Nothing here writes to a stream or changes the account; the caller
 * prints what comes back. The two forms are built separately from the same summary, so a field
 * added to one has to be added to the other by hand. Part names, passed texts and stop reasons go
 * through one_line for the text form and through json_string for JSON. Helpers for optional pieces
 * return "" when there is nothing to say, so their results are appended without a test.
 */
#include "cli/account_printer.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "convert/account/account_text.h"
#include "convert/number/degrees_text.h"
#include "convert/status_text.h"

namespace quorvela::cli {
namespace {

// The JSON keys of the shapes; the text takes the operator's words (part_shape_text).
constexpr std::array<std::string_view, part_shape_count> shape_keys{
    "point", "line_string", "outer_boundary", "inner_boundary", "other"};

// The enumerator's value is the index, so shape_keys has to keep the order of PartShape and grow
// with it.
std::string_view shape_key(PartShape shape) { return shape_keys[static_cast<std::size_t>(shape)]; }

// The local name of the element a part's coordinates stood in: the shape's own, or for shape
// "other" the one the account kept, its prefix dropped ("" when unknown).
std::string_view element_key(const ConversionAccount& account, const RecordPart& part) {
  switch (part.shape) {
    case PartShape::point: return "Point";
    case PartShape::line_string: return "LineString";
    case PartShape::outer_boundary:
    case PartShape::inner_boundary: return "LinearRing";
    default: break;
  }
  const std::string_view element = account.element_of(part);
  // The cut is after the last colon: "gml:Curve" gives "Curve", and a name without a colon, the
  // empty one included, is returned whole.
  const std::size_t colon = element.rfind(':');
  return colon == std::string_view::npos ? element : element.substr(colon + 1);
}

std::string_view items_word(ItemKind kind) {
  switch (kind) {
    case ItemKind::tuple: return "отброшено координат";
    case ItemKind::line: return "пропущено строк";
    case ItemKind::zone: return "пропущено зон";
  }
  // With no default case above, a compiler's switch warning can point out a new ItemKind that
  // lacks words; this covers values outside the enumerators.
  return "";
}

// These keys belong to the JSON that scripts read, so rewording one changes the format, unlike the
// words of items_word.
std::string_view items_key(ItemKind kind) {
  switch (kind) {
    case ItemKind::tuple: return "tuples";
    case ItemKind::line: return "lines";
    case ItemKind::zone: return "zones";
  }
  return "";
}

// Quotes the text and escapes what JSON forbids raw inside a string: quotes, backslashes and
// control bytes. Other bytes are copied as they are, so Cyrillic in UTF-8 stays readable.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, the bytes of Cyrillic letters are negative and would pass the test for
    // values below 0x20; the cast keeps them at 0x80 and above.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// ": записи 3–7 (5)", or of a single record ": запись 3".
std::string records_text(const RecordPart& part) {
  // part.first counts from zero, the printed numbers from one. With first 2 and count 5 the text
  // says 3–7: the last record's index is first + count - 1, and the shift by one cancels the
  // subtraction.
  if (part.count == 1) return ": запись " + std::to_string(part.first + 1);
  return ": записи " + std::to_string(part.first + 1) + "–" + std::to_string(part.first + part.count) + " (" +
         std::to_string(part.count) + ")";
}

std::string part_line(const ConversionAccount& account, const RecordPart& part, std::size_t index) {
  std::string line = "  " + std::to_string(index + 1) + ". " + part_word(account, part);
  if (const std::string_view name = account.name_of(part); !name.empty()) line += " «" + one_line(std::string(name)) + "»";
  line += records_text(part);
  if (part.rejected != 0) line += ", отброшено " + std::to_string(part.rejected);
  return line + "\n";
}

std::string parts_text(const ConversionAccount& account) {
  if (account.part_total == 0) return "";
  std::string text = "частей: " + std::to_string(account.part_total) + "\n";
  for (std::size_t i = 0; i < account.parts.size(); ++i) text += part_line(account, account.parts[i], i);
  // part_total may exceed the number of parts the account kept. With 12 in all and 10 kept, the
  // last line tells of 2 more.
  if (account.parts.size() < account.part_total) {
    text += "  … ещё " + std::to_string(account.part_total - account.parts.size()) + "\n";
  }
  return text;
}

std::string passed_text(const PassedItems& passed) {
  if (passed.count == 0) return "";
  // The heading takes passed.count, not the size of passed.first, so it does not depend on how
  // many items were kept for listing.
  std::string text = std::string(items_word(passed.kind)) + ": " + std::to_string(passed.count) + "\n";
  for (const PassedItem& item : passed.first) {
    text += "  строка " + std::to_string(item.line) + ": " + one_line(item.text) + "\n";
  }
  return text;
}

}  // namespace

std::string warning_lines(const ConversionAccount& account) {
  std::string lines;
  for (const std::string& warning : account_warnings(account)) lines += "предупреждение: " + warning + "\n";
  return lines;
}

std::string account_text(const ConversionSummary& summary) {
  const ConversionAccount& account = summary.account;
  std::string text = "будет записано: " + std::to_string(summary.point_count) + " " +
                     std::string(plural(summary.point_count, "точка", "точки", "точек")) + ", " +
                     std::to_string(summary.file_size) + " байт -> CE0001.INT\n";
  text += parts_text(account);
  text += passed_text(account.passed);
  // A zero count leaves the line out here, while the JSON still carries it as 0.
  if (account.line_count != 0) text += "строк в файле: " + std::to_string(account.line_count) + "\n";
  if (account.stop) {
    text += "чтение прервано: строка " + std::to_string(account.stop->line) + ", столбец " +
            std::to_string(account.stop->column) + ": " + one_line(account.stop->reason) + "\n";
  }
  // Without points there are no bounds to print, so the range is not read; the JSON writes null in
  // the same case.
  if (summary.point_count != 0) {
    const RecordRange& r = account.range;
    // The longitudes from west to east: across the 180th meridian the first is the greater.
    text += "широта от " + degrees_text(r.min_latitude) + " до " + degrees_text(r.max_latitude) + ", долгота от " +
            degrees_text(r.west_longitude) + " до " + degrees_text(r.east_longitude) + "\n";
  }
  return text + warning_lines(account);
}

// Only where the reader went on past the malformation's start.
std::string read_on_json(const ReadingStop& stop) {
  if (stop.read_on_to_line == 0) return "";
  // The leading comma lets account_json append this straight after the reason, inside the stop
  // object.
  return ",\"read_on_to_line\":" + std::to_string(stop.read_on_to_line);
}

// Only when zones were lost to their markup.
std::string lost_zones_json(const LostZones& lost) {
  if (lost.count == 0) return "";
  return ",\"lost_in_markup\":{\"count\":" + std::to_string(lost.count) +
         ",\"first_line\":" + std::to_string(lost.first_line) + "}";
}

std::string account_json(const ConversionSummary& summary) {
  const ConversionAccount& account = summary.account;
  std::string json = "{\"points\":" + std::to_string(summary.point_count) +
                     ",\"rejected\":" + std::to_string(summary.error_count()) +
                     ",\"bytes\":" + std::to_string(summary.file_size) +
                     ",\"part_total\":" + std::to_string(account.part_total) + ",\"parts\":[";
  for (std::size_t i = 0; i < account.parts.size(); ++i) {
    const RecordPart& part = account.parts[i];
    if (i != 0) json += ",";
    // Unlike the text form, first stays zero-based here: the part shown there as records 3–7 has
    // first 2 and count 5.
    json += "{\"shape\":\"" + std::string(shape_key(part.shape)) + "\",\"first\":" + std::to_string(part.first) +
            ",\"count\":" + std::to_string(part.count) + ",\"rejected\":" + std::to_string(part.rejected) +
            ",\"name\":" + json_string(account.name_of(part)) + ",\"element\":" + json_string(element_key(account, part)) +
            "}";
  }
  const PassedItems& passed = account.passed;
  json += "],\"passed\":{\"kind\":\"" + std::string(items_key(passed.kind)) + "\",\"count\":" +
          std::to_string(passed.count) + ",\"first\":[";
  for (std::size_t i = 0; i < passed.first.size(); ++i) {
    if (i != 0) json += ",";
    json += "{\"line\":" + std::to_string(passed.first[i].line) + ",\"text\":" + json_string(passed.first[i].text) + "}";
  }
  json += "]},\"line_count\":" + std::to_string(account.line_count) + ",\"stop\":";
  if (account.stop) {
    json += "{\"line\":" + std::to_string(account.stop->line) + ",\"column\":" + std::to_string(account.stop->column) +
            ",\"reason\":" + json_string(account.stop->reason) + read_on_json(*account.stop) + "}";
  } else {
    json += "null";
  }
  // The helper brings its own comma, so it has to follow the complete value of stop, object or
  // null; it then adds a top-level member or nothing.
  json += lost_zones_json(account.lost_in_markup);
  const RecordRange& r = account.range;
  json += ",\"range\":";
  if (summary.point_count == 0) {
    json += "null";
  } else {
    // degrees_text goes in without quotes, so its result has to be a valid JSON number, with a dot
    // as the decimal mark.
    json += "{\"min_latitude\":" + degrees_text(r.min_latitude) + ",\"max_latitude\":" + degrees_text(r.max_latitude) +
            ",\"west_longitude\":" + degrees_text(r.west_longitude) + ",\"east_longitude\":" + degrees_text(r.east_longitude) +
            ",\"beyond\":" + std::to_string(r.beyond) + "}";
  }
  json += ",\"warnings\":[";
  const std::vector<std::string> warnings = account_warnings(account);
  for (std::size_t i = 0; i < warnings.size(); ++i) json += (i != 0 ? "," : "") + json_string(warnings[i]);
  return json + "]}\n";
}

std::string failure_line(const ConversionError& error) {
  if (error.line() == 0) return failure_text(error) + "\n";
  return failure_text("строка " + std::to_string(error.line()) + ": " + error.display_text()) + "\n";
}

std::string failure_json(const ConversionError& error) {
  // The message goes in without the wording of failure_text, and the line apart from it, so a
  // script need not take a sentence to pieces.
  return "{\"error\":" + json_string(error.display_text()) +
         ",\"line\":" + (error.line() == 0 ? std::string("null") : std::to_string(error.line())) + "}\n";
}

}  // namespace quorvela::cli
