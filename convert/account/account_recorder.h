// The account a reading keeps: it listens to the reader through the reading sink and fills a
// ConversionAccount; and a reading run with one listening, for the pipeline, tests and fuzzers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "convert/account/conversion_account.h"
#include "convert/account/kml_parts.h"
#include "convert/readers/reader.h"
#include "convert/readers/reading_sink.h"

namespace quorvela {

class AccountRecorder final : public ReadingSink {
 public:
  void items_are(ItemKind kind) override { account_.passed.kind = kind; }
  void placemark_begins() override {
    parts_.placemark_begins();
    track_name_awaited_ = false;
  }
  bool wants_name() const override { return parts_.wants_name() || track_name_awaited_; }
  void placemark_name(std::string_view name) override;
  void coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count) override;
  void other_document(std::string_view name) override { account_.other_documents.add(name); }
  void track_begins(std::uint64_t line, bool in_placemark) override;
  void track_point() override { ++account_.kml.track_points; }
  void network_link(std::uint64_t line) override {
    if (account_.kml.links.count_one()) account_.kml.links.line = line;
  }
  void link_href(std::string_view href) override { account_.kml.links.text = capped_text(href); }
  void image_overlay() override { ++account_.kml.image_overlays; }
  void coordinates_text_elsewhere(std::uint64_t line, std::string_view text) override {
    if (account_.kml.texts_elsewhere.count_one()) account_.kml.texts_elsewhere.keep(line, text);
  }
  void coordinates_cut_short(std::uint64_t line) override {
    if (account_.kml.cut_short.count_one()) account_.kml.cut_short.line = line;
  }
  void other_shape_element(std::string_view element) override;
  void lines_read(std::uint64_t count) override { account_.line_count = count; }
  void reading_stopped(std::uint64_t line, std::uint64_t column, std::string reason) override {
    account_.stop = ReadingStop{line, column, std::move(reason)};
  }
  void read_on_to(std::uint64_t line) override {
    if (account_.stop) account_.stop->read_on_to_line = line;
  }

  void unknown_type(std::string_view type, std::uint64_t line) override;

  ConversionAccount take() { return std::move(account_); }

 private:
  bool count_passed() override { return account_.passed.count_one(); }
  void keep_passed(std::uint64_t line, std::string_view text) override { account_.passed.keep(line, text); }
  bool count_lost_zones(std::uint64_t count) override {
    account_.lost_in_markup.count += count;
    return account_.lost_in_markup.count == count;
  }
  void first_lost_zone_at(std::uint64_t line) override { account_.lost_in_markup.first_line = line; }
  bool count_noted(TupleNote note) override { return noted(note).count_one(); }
  void keep_noted(TupleNote note, std::uint64_t line, std::string_view text) override { noted(note).keep(line, text); }
  FirstNoted& noted(TupleNote note) {
    return note == TupleNote::long_tuple ? account_.kml.long_tuples : account_.kml.space_after_comma;
  }
  // The index of an element among the account's elements, added when new and there is room.
  std::uint16_t element_index(std::string_view element);

  ConversionAccount account_;
  KmlParts parts_;
  std::uint64_t passed_before_text_ = 0;  // the items passed over before the last coordinates text
  bool track_name_awaited_ = false;       // the first track's Placemark has no name yet
};

// A reader's records and the account of what it saw beside them.
struct CollectedPoints {
  PointBuffer points;
  ConversionAccount account;

  std::uint64_t point_count() const { return points.record_count(); }
  // Tuples rejected (KML, so KMZ too).
  std::uint64_t error_count() const { return account.rejected_tuples(); }
};

using CollectedResult = Expected<CollectedPoints, ConversionError>;

// Runs the reader with an AccountRecorder listening. The account's range is left to the caller.
CollectedResult read_with_account(InputReader read, ByteSource& source, std::uint64_t input_size = 0);
CollectedResult read_with_account(RandomAccessReader read, RandomAccessSource& source);

}  // namespace quorvela
