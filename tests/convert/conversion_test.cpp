// The pipeline every form runs through: the reader's true counts in the summary, and a reader
// that runs out of memory failing like any other, with the previous output kept.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/formats.h"
#include "convert/platform/memory.h"
#include "tests/support/out_of_memory.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/summary_counts.h"

namespace quorvela {
namespace {

using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// Two records and a tuple passed over, told to the sink as the KML reader tells it.
ReadResult two_records_one_rejected_told_to(ReadingSink& sink) {
  sink.items_are(ItemKind::tuple);
  sink.passed_over("x", [] { return std::uint64_t{1}; });
  return testing::two_records();
}

ReadResult two_records_one_rejected(ByteSource&, ReadingSink& sink, std::uint64_t) {
  return two_records_one_rejected_told_to(sink);
}

ReadResult two_records_one_rejected_out_of_order(RandomAccessSource&, ReadingSink& sink) {
  return two_records_one_rejected_told_to(sink);
}

TEST(Convert, TheSummaryCarriesTheReadersCountsWhateverTheFormShows) {
  const InputFormat formats[] = {
      {"KML", "kml", two_records_one_rejected, kml_success_text},
      {"KMZ", "kmz", two_records_one_rejected_out_of_order, kml_success_text},
      {"TXT", "txt", two_records_one_rejected, txt_success_text},
      {"XML", "xml", two_records_one_rejected, xml_success_text},
  };
  for (const InputFormat& format : formats) {
    ScratchDir dir;
    write_file(dir.path() / "input", "");
    const auto result = convert(format, dir.at("input"), dir.directory());
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(testing::counts_of(*result), (testing::SummaryCounts{2, 1, 16})) << format.name;
    EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), testing::two_records_hex);
  }
}

TEST(Convert, RunningOutOfMemoryIsTheSystemsErrorAndKeepsThePreviousFile) {
  ScratchDir dir;
  // The input is an ordinary coordinate line, so the failure has to come from the reader passed in
  // below.
  write_file(dir.path() / "input", "1,2\n");
  write_file(dir.path() / "CE0001.INT", "previous");
  const auto result = convert(InputFormat{"TXT", "txt", testing::out_of_memory, txt_success_text}, dir.at("input"),
                              dir.directory());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ConversionError::Kind::os);
  EXPECT_EQ(result.error().display_text(), os_error_text(platform::out_of_memory()));
#if defined(__linux__)
  // The number and wording are fixed only for Linux; elsewhere the comparison above suffices.
  EXPECT_EQ(result.error().display_text(), "Cannot allocate memory (os error 12)");
#endif
  // A failed read must leave the old output's bytes as they were.
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous");
}

}  // namespace
}  // namespace quorvela
