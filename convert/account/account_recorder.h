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
  void placemark_begins() override { parts_.placemark_begins(); }
  bool wants_name() const override { return parts_.wants_name(); }
  void placemark_name(std::string_view name) override { parts_.take_name(name, account_); }
  void coordinates_read(PartShape shape, bool in_placemark, std::uint64_t first, std::uint64_t count) override;
  void lines_read(std::uint64_t count) override { account_.line_count = count; }
  void reading_stopped(std::uint64_t line, std::uint64_t column, std::string reason) override {
    account_.stop = ReadingStop{line, column, std::move(reason)};
  }

  void unknown_type(std::string_view type, std::uint64_t line) override;

  ConversionAccount take() { return std::move(account_); }

 private:
  bool count_passed() override { return account_.passed.count_one(); }
  void keep_passed(std::uint64_t line, std::string_view text) override { account_.passed.keep(line, text); }

  ConversionAccount account_;
  KmlParts parts_;
  std::uint64_t passed_before_text_ = 0;  // the items passed over before the last coordinates text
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
