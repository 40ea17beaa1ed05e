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

  std::uint64_t first = 0;
  std::uint64_t count = 0;
  std::uint64_t rejected = 0;      // its tuples that gave no record
  PartShape shape = PartShape::other;
  std::uint32_t name = no_name;    // index into ConversionAccount::names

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

  friend bool operator==(const ReadingStop&, const ReadingStop&) = default;
};

// Longer names and texts are cut on a UTF-8 character boundary.
inline constexpr std::size_t max_text_bytes = 64;
std::string capped_text(std::string_view text);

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
  std::vector<std::string> names;  // the kept parts' Placemark names, capped

  PassedItems passed;              // KML tuples, TXT lines or XML zones given no record
  std::uint64_t line_count = 0;    // TXT: the lines of the input
  std::optional<ReadingStop> stop; // XML zones: the malformation reading ended at
  UnknownTypes unknown_types;      // GeoJSON: objects passed over for their type
  RecordRange range;

  std::uint64_t parts_of(PartShape shape) const { return parts_of_shape[static_cast<std::size_t>(shape)]; }
  // The KML tuples that gave no record: the items passed over, when they are tuples.
  std::uint64_t rejected_tuples() const { return passed.kind == ItemKind::tuple ? passed.count : 0; }
  // The name of a kept part, or "" when its Placemark had none.
  std::string_view name_of(const RecordPart& part) const;

  friend bool operator==(const ConversionAccount&, const ConversionAccount&) = default;
};

}  // namespace quorvela
