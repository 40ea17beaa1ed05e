// What a reader saw beside the records it gave: the parts the records came in, what it passed
// over, where it stopped early, and the range of the records. Bounded whatever the input: parts
// are counts and offsets, names and texts are capped, and only the first few items are kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/readers/reading_sink.h"
#include "convert/records/record_range.h"

namespace quorvela {

// One coordinates element that gave records: records [first, first + count).
struct RecordPart {
  static constexpr std::uint32_t no_name = 0xFFFFFFFF;
  static constexpr std::uint16_t no_element = 0xFFFF;

  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t rejected = 0;      // its tuples that gave no record
  PartShape shape = PartShape::other;
  std::uint32_t name = no_name;    // index into ConversionAccount::names
  std::uint16_t element = no_element;  // shape "other": index into ConversionAccount::elements

  friend bool operator==(const RecordPart&, const RecordPart&) = default;
};

// One item passed over: where it stood and its text, cut to max_text_bytes.
struct PassedItem {
  std::uint64_t line = 0;
  std::string text;

  friend bool operator==(const PassedItem&, const PassedItem&) = default;
};

// How many items were passed over, and the first max_kept_items of them.
struct PassedItems {
  static constexpr std::size_t max_kept_items = 5;

  ItemKind kind = ItemKind::tuple;
  std::uint64_t count = 0;
  std::vector<PassedItem> first;

  // Counts one more; whether it is to be kept, which it is while fewer than max_kept_items are.
  bool count_one() {
    ++count;
    return first.size() < max_kept_items;
  }
  void keep(std::uint64_t line, std::string_view text);

  friend bool operator==(const PassedItems&, const PassedItems&) = default;
};

// Where a reading that ended early stopped, and the reader's own text for why.
struct ReadingStop {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string reason;
  // When the reader went on past where the malformation began (zones after it being read), the
  // line where it stopped; else 0.
  std::uint64_t read_on_to_line = 0;

  friend bool operator==(const ReadingStop&, const ReadingStop&) = default;
};

// KMZ: the archive's KML documents after the one read, which are not read: how many, and the
// names of the first max_kept_names.
struct OtherDocuments {
  static constexpr std::size_t max_kept_names = 3;

  std::uint64_t count = 0;
  std::vector<std::string> first;  // capped_name

  void add(std::string_view name);

  friend bool operator==(const OtherDocuments&, const OtherDocuments&) = default;
};

// XML zones lost to their markup: Zone tags that are not self-closing, and zones run into by a
// tag left unclosed. Their count, and the line of the first.
struct LostZones {
  std::uint64_t count = 0;
  std::uint64_t first_line = 0;

  friend bool operator==(const LostZones&, const LostZones&) = default;
};

// Longer names and texts are cut on a UTF-8 character boundary.
inline constexpr std::size_t max_text_bytes = 64;
std::string capped_text(std::string_view text);
// A name so cut ends in "…" within the same cap, so that the operator sees it was cut.
std::string capped_name(std::string_view name);

// How often something happened, and where first: its line and a text (capped; "" when none).
struct FirstNoted {
  std::uint64_t count = 0;
  std::uint64_t line = 0;
  std::string text;

  // Counts one more; whether it is the first, whose line and text are then to be kept.
  bool count_one() { return ++count == 1; }
  void keep(std::uint64_t line_of_first, std::string_view text_of_first);

  friend bool operator==(const FirstNoted&, const FirstNoted&) = default;
};

// What of a KML document the reading rule writes in part or not at all.
struct KmlUnread {
  std::uint64_t track_points = 0;  // gx:coord of every gx:Track (gx:MultiTrack holds Tracks)
  FirstNoted tracks;               // text: the first track's Placemark name
  FirstNoted links;                // NetworkLinks; text: the first one's href
  std::uint64_t image_overlays = 0;
  FirstNoted texts_elsewhere;      // coordinates elements that took a later text; text: it
  FirstNoted cut_short;            // coordinates elements read only up to a comment, CDATA or tag
  FirstNoted long_tuples;          // tuples of more than three numbers; text: the first
  FirstNoted space_after_comma;    // rejected tuples ending in a comma before white space

  friend bool operator==(const KmlUnread&, const KmlUnread&) = default;
};

// GeoJSON objects of a type the reader does not know: how many, and the first one.
struct UnknownTypes {
  std::uint64_t count = 0;
  std::string first_type;  // capped; "" when it had no type
  std::uint64_t first_line = 0;

  friend bool operator==(const UnknownTypes&, const UnknownTypes&) = default;
};

struct ConversionAccount {
  static constexpr std::size_t max_kept_parts = 4096;

  // KML: the first max_kept_parts parts in record order; part_total and parts_of_shape count
  // them all, so a record past the last kept part belongs to a part not kept.
  std::vector<RecordPart> parts;
  std::uint64_t part_total = 0;
  std::array<std::uint64_t, part_shape_count> parts_of_shape{};
  std::vector<std::string> names;  // the kept parts' Placemark names, capped_name

  PassedItems passed;              // KML tuples, TXT lines or XML zones given no record
  std::uint64_t line_count = 0;    // TXT: the lines of the input
  std::optional<ReadingStop> stop; // XML zones: the malformation reading ended at
  OtherDocuments other_documents;  // KMZ
  LostZones lost_in_markup;        // XML zones
  UnknownTypes unknown_types;      // GeoJSON: objects passed over for their type
  RecordRange range;
  std::uint64_t records = 0;       // the records the reading gave
  KmlUnread kml;
  // The distinct elements that parts of shape "other" stood in, as their tags name them.
  static constexpr std::size_t max_kept_elements = 64;
  std::vector<std::string> elements;

  std::uint64_t parts_of(PartShape shape) const { return parts_of_shape[static_cast<std::size_t>(shape)]; }
  // The KML tuples that gave no record: the items passed over, when they are tuples.
  std::uint64_t rejected_tuples() const { return passed.kind == ItemKind::tuple ? passed.count : 0; }
  // The name of a kept part, or "" when its Placemark had none.
  std::string_view name_of(const RecordPart& part) const;
  // The qualified name of the element a part of shape "other" stood in, or "" when unknown.
  std::string_view element_of(const RecordPart& part) const;

  friend bool operator==(const ConversionAccount&, const ConversionAccount&) = default;
};

}  // namespace quorvela
