// Checks of the account a reader keeps beside its records, for the reader targets: what must
// hold of it whatever the input (it never disagrees with the records), and two accounts
// compared field by field, so a difference between read sizes names the field.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/account/conversion_account.h"
#include "convert/records/record_range.h"
#include "convert/text/utf8.h"
#include "fuzz/fuzz_check.h"

namespace quorvela::fuzz {

// Which reader kept the account: each fills only its own fields. GeoJSON keeps parts and
// rejected tuples as KML does.
enum class AccountForm { kml, txt, zones, geojson };

inline bool has_parts(AccountForm form) { return form == AccountForm::kml || form == AccountForm::geojson; }

inline std::int32_t le32_at(std::string_view bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 4; i-- != 0;) bits = (bits << 8) | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(bits);
}

// The range by a plain loop over the records (latitude then longitude, 32-bit little-endian
// each): the real one takes two records a vector, this one a record at a time, and weighs a box
// across the 180th meridian from the extremes of every record, wide or not.
inline RecordRange plain_range(std::string_view records) {
  RecordRange range;
  LongitudeExtremes e;
  for (std::size_t at = 0; at + 8 <= records.size(); at += 8) {
    const std::int32_t lat = le32_at(records, at);
    const std::int32_t lon = le32_at(records, at + 4);
    if (at == 0) range.min_latitude = range.max_latitude = lat;
    range.min_latitude = std::min(range.min_latitude, lat);
    range.max_latitude = std::max(range.max_latitude, lat);
    e.add(lon, at == 0);
    if (lat < -90'000'000 || lat > 90'000'000 || lon < -180'000'000 || lon > 180'000'000) {
      ++range.beyond;
      // Swapped, the longitude is the latitude.
      if (lon >= -90'000'000 && lon <= 90'000'000 && lat >= -180'000'000 && lat <= 180'000'000) ++range.swappable;
    }
  }
  const bool within = e.least >= -180'000'000 && e.greatest <= 180'000'000;
  const LongitudeBox box = within ? longitude_box(e) : LongitudeBox{e.least, e.greatest};
  range.west_longitude = box.west;
  range.east_longitude = box.east;
  return range;
}

// The lines of a text as the TXT reader splits it: one per LF, and one more for a last line
// that ends without an LF; none in an empty text.
inline std::uint64_t plain_line_count(std::string_view text) {
  const auto feeds = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

inline bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Whether `text` is `full` cut to max_text_bytes: the whole of it when it fits, else the
// longest prefix within the cap that ends before a byte starting a character.
inline bool is_capped_of(std::string_view text, std::string_view full) {
  if (full.size() <= max_text_bytes) return text == full;
  if (text.size() > max_text_bytes) return false;
  if (full.substr(0, text.size()) != text || is_continuation_byte(full[text.size()])) return false;
  for (std::size_t at = text.size() + 1; at <= max_text_bytes; ++at) {
    if (!is_continuation_byte(full[at])) return false;  // a longer cut was possible
  }
  return true;
}

// Whether `name` is `full` as a name is cut: the whole of it when it fits, else the longest
// prefix that leaves room within the cap for the "…" after it.
inline bool is_name_capped_of(std::string_view name, std::string_view full) {
  constexpr std::string_view ellipsis = "…";
  if (full.size() <= max_text_bytes) return name == full;
  if (name.size() < ellipsis.size() || name.substr(name.size() - ellipsis.size()) != ellipsis) return false;
  const std::string_view kept = name.substr(0, name.size() - ellipsis.size());
  const std::size_t room = max_text_bytes - ellipsis.size();
  if (kept.size() > room || full.substr(0, kept.size()) != kept || is_continuation_byte(full[kept.size()])) return false;
  for (std::size_t at = kept.size() + 1; at <= room; ++at) {
    if (!is_continuation_byte(full[at])) return false;  // a longer cut was possible
  }
  return true;
}

inline std::string text_of(const RecordRange& r) {
  return std::to_string(r.min_latitude) + ".." + std::to_string(r.max_latitude) + " x " +
         std::to_string(r.west_longitude) + ".." + std::to_string(r.east_longitude) + " beyond " +
         std::to_string(r.beyond) + " swappable " + std::to_string(r.swappable);
}

inline std::string text_of(const RecordPart& p) {
  return std::to_string(p.first) + "+" + std::to_string(p.count) + " r" + std::to_string(p.rejected) + " shape " +
         std::to_string(static_cast<int>(p.shape)) + " name " + std::to_string(p.name);
}

inline std::string text_of(const PassedItem& item) { return std::to_string(item.line) + ":" + item.text; }

inline std::string text_of(const FirstNoted& noted) {
  return std::to_string(noted.count) + " first " + std::to_string(noted.line) + ":" + noted.text;
}

inline std::string text_of(const ReadingStop& stop) {
  return std::to_string(stop.line) + ":" + std::to_string(stop.column) + " " + stop.reason;
}

// Two accounts field by field: the first field that differs names the failure.
inline void require_same_account(const ConversionAccount& a, const ConversionAccount& b, const std::string& what) {
  const auto differ = [&](const char* field, const std::string& detail) {
    fail((what + ": the accounts differ in " + field).c_str(), detail);
  };
  if (a.part_total != b.part_total) differ("part_total", std::to_string(a.part_total) + " / " + std::to_string(b.part_total));
  for (std::size_t s = 0; s < part_shape_count; ++s) {
    if (a.parts_of_shape[s] != b.parts_of_shape[s]) {
      differ("parts_of_shape", "shape " + std::to_string(s) + ": " + std::to_string(a.parts_of_shape[s]) + " / " +
                                   std::to_string(b.parts_of_shape[s]));
    }
  }
  if (a.parts.size() != b.parts.size()) differ("parts", std::to_string(a.parts.size()) + " / " + std::to_string(b.parts.size()) + " kept");
  for (std::size_t i = 0; i < a.parts.size(); ++i) {
    if (a.parts[i] != b.parts[i]) differ("parts", "part " + std::to_string(i) + ": " + text_of(a.parts[i]) + " / " + text_of(b.parts[i]));
  }
  if (a.names != b.names) differ("names", std::to_string(a.names.size()) + " / " + std::to_string(b.names.size()) + " names");
  if (a.passed.kind != b.passed.kind) differ("passed.kind", "");
  if (a.passed.count != b.passed.count) {
    differ("passed.count", std::to_string(a.passed.count) + " / " + std::to_string(b.passed.count));
  }
  if (a.passed.first.size() != b.passed.first.size()) differ("passed.first", "a different number kept");
  for (std::size_t i = 0; i < a.passed.first.size(); ++i) {
    if (a.passed.first[i] != b.passed.first[i]) {
      differ("passed.first", text_of(a.passed.first[i]) + " / " + text_of(b.passed.first[i]));
    }
  }
  if (a.line_count != b.line_count) differ("line_count", std::to_string(a.line_count) + " / " + std::to_string(b.line_count));
  if (a.stop.has_value() != b.stop.has_value()) differ("stop", a.stop ? "a stop / none" : "none / a stop");
  if (a.stop && *a.stop != *b.stop) differ("stop", text_of(*a.stop) + " / " + text_of(*b.stop));
  if (a.range != b.range) differ("range", text_of(a.range) + " / " + text_of(b.range));
  if (a.records != b.records) differ("records", std::to_string(a.records) + " / " + std::to_string(b.records));
  const auto same_noted = [&](const char* field, const FirstNoted& x, const FirstNoted& y) {
    if (x != y) differ(field, text_of(x) + " / " + text_of(y));
  };
  same_noted("kml.tracks", a.kml.tracks, b.kml.tracks);
  same_noted("kml.links", a.kml.links, b.kml.links);
  same_noted("kml.texts_elsewhere", a.kml.texts_elsewhere, b.kml.texts_elsewhere);
  same_noted("kml.cut_short", a.kml.cut_short, b.kml.cut_short);
  same_noted("kml.long_tuples", a.kml.long_tuples, b.kml.long_tuples);
  same_noted("kml.space_after_comma", a.kml.space_after_comma, b.kml.space_after_comma);
  if (a.kml.track_points != b.kml.track_points) differ("kml.track_points", "");
  if (a.kml.image_overlays != b.kml.image_overlays) differ("kml.image_overlays", "");
  if (a.elements != b.elements) differ("elements", std::to_string(a.elements.size()) + " / " + std::to_string(b.elements.size()));
  require(a == b, "the accounts differ in a field not compared above");
}

// The KML parts against the records: back to back from the first record (every record comes
// from a coordinates text, and each text that gave one is a part), so in record order and not
// overlapping; each inside the records; all of them when every part is kept.
inline void check_kml_parts(const ConversionAccount& account, std::uint64_t record_count) {
  require(account.parts.size() == std::min<std::uint64_t>(account.part_total, ConversionAccount::max_kept_parts),
          "kept parts are not the first of part_total, up to max_kept_parts",
          std::to_string(account.parts.size()) + " of " + std::to_string(account.part_total));
  std::uint64_t shapes_total = 0;
  for (std::uint64_t n : account.parts_of_shape) shapes_total += n;
  require(shapes_total == account.part_total, "parts_of_shape does not add up to part_total");
  std::array<std::uint64_t, part_shape_count> kept_of_shape{};
  std::vector<bool> named(account.names.size(), false);
  std::uint64_t next = 0;
  std::uint64_t rejected = 0;
  for (const RecordPart& part : account.parts) {
    // Details made only on a failure: a document may have thousands of parts.
    if (part.count == 0) fail("a part without records", text_of(part));
    if (part.first != next) {
      fail("a part does not start where the one before it ended", text_of(part) + ", expected first " + std::to_string(next));
    }
    if (part.count > record_count || part.first > record_count - part.count) {
      fail("a part reaches past the records", text_of(part) + " of " + std::to_string(record_count));
    }
    if (static_cast<std::size_t>(part.shape) >= part_shape_count) fail("a part of no shape", text_of(part));
    ++kept_of_shape[static_cast<std::size_t>(part.shape)];
    if (part.name != RecordPart::no_name) {
      if (part.name >= account.names.size()) fail("a part names no kept name", text_of(part));
      named[part.name] = true;
    }
    next = part.first + part.count;
    rejected += part.rejected;
  }
  for (std::size_t s = 0; s < part_shape_count; ++s) {
    require(kept_of_shape[s] <= account.parts_of_shape[s], "more parts of a shape kept than counted");
  }
  if (account.parts.size() == account.part_total) {
    require(next == record_count, "the parts do not add up to the records",
            std::to_string(next) + " of " + std::to_string(record_count));
    require(kept_of_shape == account.parts_of_shape, "the kept parts' shapes are not parts_of_shape");
  } else {
    require(next < record_count, "parts not kept, yet the kept ones hold every record");
  }
  require(rejected <= account.passed.count, "the parts reject more tuples than were passed over");
  for (std::size_t i = 0; i < account.names.size(); ++i) {
    require(account.names[i].size() <= max_text_bytes, "a name longer than the cap", account.names[i]);
    require(named[i], "a name that no kept part has", account.names[i]);
  }
}

// The passed-over items: the first few kept, in the order of their lines (several tuples or
// zones may share a line; a TXT line is passed at most once), texts within the cap.
inline void check_passed(const PassedItems& passed, AccountForm form) {
  const ItemKind kind = has_parts(form) ? ItemKind::tuple : form == AccountForm::txt ? ItemKind::line : ItemKind::zone;
  require(passed.kind == kind, "passed items of another kind than the form's");
  require(passed.first.size() == std::min<std::uint64_t>(passed.count, PassedItems::max_kept_items),
          "not the first items kept", std::to_string(passed.first.size()) + " of " + std::to_string(passed.count));
  std::uint64_t last_line = 0;
  for (const PassedItem& item : passed.first) {
    require(item.line >= 1, "a passed item on line 0", item.text);
    if (form == AccountForm::txt) {
      require(item.line > last_line, "passed lines not in ascending order", text_of(item));
    } else {
      require(item.line >= last_line, "passed items not in the order of their lines", text_of(item));
    }
    last_line = item.line;
    require(item.text.size() <= max_text_bytes, "a passed item's text longer than the cap", item.text);
  }
}

// What the KML rule read in part or not at all: only of KML, each first one on a line of the
// input with a capped text, counts that agree with the rest of the account.
inline void check_kml_unread(const ConversionAccount& account, AccountForm form, std::uint64_t rejected,
                             std::uint64_t input_lines, bool input_utf8) {
  const KmlUnread& kml = account.kml;
  const FirstNoted* const noted[] = {&kml.tracks, &kml.links, &kml.texts_elsewhere, &kml.cut_short, &kml.long_tuples,
                                     &kml.space_after_comma};
  if (form != AccountForm::kml) {
    require(kml == KmlUnread{} && account.elements.empty(), "KML notes outside KML");
    return;
  }
  for (const FirstNoted* n : noted) {
    if (n->count == 0) {
      require(n->line == 0 && n->text.empty(), "a first one kept of none", text_of(*n));
      continue;
    }
    require(n->line >= 1 && n->line <= input_lines, "a first one off the input's lines", text_of(*n));
    require(n->text.size() <= max_text_bytes, "a first one's text longer than the cap", n->text);
    if (input_utf8) require(is_valid_utf8(n->text), "a first one's text cut inside a character", n->text);
  }
  require(kml.tracks.count != 0 || kml.track_points == 0, "track points without a track");
  require(kml.space_after_comma.count <= rejected, "more spaced commas than rejected tuples");
  require(kml.long_tuples.count <= account.records, "more long tuples than records");
  require(account.elements.size() <= ConversionAccount::max_kept_elements, "more elements kept than the cap");
  for (const std::string& element : account.elements) {
    require(!element.empty() && element.size() <= max_text_bytes && is_valid_utf8(element), "an element name not kept as told",
            element);
  }
  for (const RecordPart& part : account.parts) {
    if (part.element == RecordPart::no_element) continue;
    require(part.shape == PartShape::other, "an element named for a part of a known shape", text_of(part));
    require(part.element < account.elements.size(), "a part names no kept element", text_of(part));
  }
}

// What holds of every successful read's account: `records` are its records, `input` what was
// read (the whole document; for KMZ the entry), `rejected` the count of rejected tuples that the
// status line shows (the account's passed items for KML, none for the other forms).
inline void check_account(const ConversionAccount& account, std::string_view records, std::uint64_t rejected,
                          AccountForm form, std::string_view input) {
  const std::uint64_t record_count = records.size() / 8;
  require(account.records == record_count, "the account's records are not the records read",
          std::to_string(account.records) + " / " + std::to_string(record_count));
  const RecordRange plain = plain_range(records);
  if (account.range != plain) fail("the range differs from a plain loop over the records", text_of(account.range) + " / " + text_of(plain));

  if (has_parts(form)) {
    check_kml_parts(account, record_count);
  } else {
    require(rejected == 0, "rejected tuples counted outside KML", std::to_string(rejected));
    require(account.parts.empty() && account.part_total == 0 && account.names.empty(), "parts outside KML");
    for (std::uint64_t n : account.parts_of_shape) require(n == 0, "parts of a shape outside KML");
  }
  check_passed(account.passed, form);

  const bool input_utf8 = is_valid_utf8(input);
  for (const PassedItem& item : account.passed.first) {
    // A coordinates text is checked to be UTF-8 before it is split, so its tuples are whole.
    if (form == AccountForm::kml || input_utf8) require(is_valid_utf8(item.text), "a passed item's text is not UTF-8", item.text);
    // A JSON document that reads is UTF-8, or UTF-16 read through its UTF-8 form.
    if (form == AccountForm::geojson) require(is_valid_utf8(item.text), "a passed position's text is not UTF-8", item.text);
  }
  if (input_utf8 || form == AccountForm::geojson) {
    for (const std::string& name : account.names) require(is_valid_utf8(name), "a name cut inside a character", name);
  }

  const auto input_lines = static_cast<std::uint64_t>(std::count(input.begin(), input.end(), '\n')) + 1;
  if (form == AccountForm::txt) {
    require(account.line_count == plain_line_count(input), "line_count differs from the input's lines",
            std::to_string(account.line_count) + " / " + std::to_string(plain_line_count(input)));
    for (const PassedItem& item : account.passed.first) {
      require(item.line <= account.line_count, "a passed line past line_count", text_of(item));
    }
  } else {
    require(account.line_count == 0, "a line_count outside TXT");
  }
  for (const PassedItem& item : account.passed.first) {
    require(item.line <= input_lines, "a passed item past the input's last line", text_of(item));
  }
  if (form == AccountForm::zones) {
    for (const PassedItem& item : account.passed.first) {
      require(item.text.starts_with("<Zone"), "a passed zone's text is not its tag", item.text);
      // The reading stops where the malformation begins, or, when it went on past that, where
      // it found it.
      if (account.stop) {
        const std::uint64_t last = std::max(account.stop->line, account.stop->read_on_to_line);
        require(item.line <= last, "a passed zone after the reading stopped", text_of(item));
      }
    }
  }
  const LostZones& lost = account.lost_in_markup;
  require(form == AccountForm::zones || lost.count == 0, "zones lost to markup outside XML zones");
  require((lost.count == 0) == (lost.first_line == 0), "lost zones without the first one's line, or the other way");
  require(lost.first_line <= input_lines, "a lost zone past the input's last line", std::to_string(lost.first_line));
  check_kml_unread(account, form, rejected, input_lines, input_utf8);
  if (account.stop) {
    require(form == AccountForm::zones, "a reading stop outside XML zones", text_of(*account.stop));
    require(account.stop->line >= 1 && account.stop->column >= 1, "a reading stop at line or column 0", text_of(*account.stop));
    require(account.stop->line <= input_lines, "a reading stop past the input's last line", text_of(*account.stop));
    require(account.stop->read_on_to_line == 0 || account.stop->read_on_to_line >= account.stop->line,
            "reading went on to a line before the malformation", text_of(*account.stop));
    require(account.stop->read_on_to_line <= input_lines, "reading went on past the input's last line",
            text_of(*account.stop));
    require(!account.stop->reason.empty() && is_valid_utf8(account.stop->reason), "a reading stop without a UTF-8 reason",
            account.stop->reason);
  }
}

}  // namespace quorvela::fuzz
