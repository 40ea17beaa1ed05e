/*
 * Caps texts for the account and works out the range of a finished block of encoded records.
 * range_of_records decodes each record once, tracking the extremes and counting the records
 * outside the valid degrees.
 */
#include "convert/conversion_account.h"

#include <algorithm>

#include "convert/records/point_record.h"

namespace quorvela {
namespace {

// Coordinates are in millionths of a degree, so this is 90°. Exactly ±90° and ±180° still count as
// inside.
constexpr std::int32_t max_latitude = 90'000'000;
constexpr std::int32_t max_longitude = 180'000'000;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string capped_text(std::string_view text) {
  if (text.size() <= max_text_bytes) return std::string(text);
  // Reading text[size] is in bounds because the text is longer than the cap. If a two-byte
  // character fills bytes 63 and 64, text[64] is a continuation byte, size drops to 63, and the
  // character is left out whole.
  std::size_t size = max_text_bytes;
  while (size != 0 && is_continuation(text[size])) --size;  // text[size] starts the cut-off part
  return std::string(text.substr(0, size));
}

void PassedItems::keep(std::uint64_t line, std::string_view text) { first.push_back({line, capped_text(text)}); }

// One pass after reading, over records already in memory: cheap beside the reading.
RecordRange range_of_records(std::span<const std::byte> records) {
  RecordRange range;
  if (records.size() < PointRecord::size) return range;
  const PointRecord head = decode_record(records.data());
  // Seeded from the first record, not from zero: otherwise a file lying wholly at 50° to 60° would
  // report a minimum of 0.
  range.min_latitude = range.max_latitude = head.latitude;
  range.min_longitude = range.max_longitude = head.longitude;
  std::uint64_t beyond = 0;
  // The bound is on the end of the record, so a tail shorter than one record is never decoded.
  for (std::size_t at = 0; at + PointRecord::size <= records.size(); at += PointRecord::size) {
    const PointRecord r = decode_record(records.data() + at);
    range.min_latitude = std::min(range.min_latitude, r.latitude);
    range.max_latitude = std::max(range.max_latitude, r.latitude);
    range.min_longitude = std::min(range.min_longitude, r.longitude);
    range.max_longitude = std::max(range.max_longitude, r.longitude);
    const bool out = r.latitude < -max_latitude || r.latitude > max_latitude || r.longitude < -max_longitude ||
                     r.longitude > max_longitude;
    beyond += out ? 1 : 0;
  }
  range.beyond = beyond;
  return range;
}

std::string_view ConversionAccount::name_of(const RecordPart& part) const {
  return part.name < names.size() ? std::string_view(names[part.name]) : std::string_view();
}

}  // namespace quorvela
