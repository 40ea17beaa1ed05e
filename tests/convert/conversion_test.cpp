// The pipeline every form runs through: the counts a form reports, and a reader that runs out
// of memory failing like any other, with the previous output kept.
#include "convert/conversion.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "convert/platform/memory.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

ReadResult two_records_one_rejected(ByteSource&, std::uint64_t) {
  return CollectedPoints{testing::two_records(), 1};
}

ReadResult out_of_memory(ByteSource&, std::uint64_t) { throw std::bad_alloc(); }

TEST(ConvertFile, ReportsOnlyTheCountsOfTheForm) {
  const struct {
    ReportedCounts counts;
    ConversionSummary summary;
  } cases[] = {
      {{.points = true, .errors = true}, {2, 1, 16}},
      {{.points = true, .errors = false}, {2, 0, 16}},
      {{.points = false, .errors = false}, {0, 0, 16}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    write_file(dir.path() / "input", "");
    const auto result = convert_file(dir.at("input"), dir.directory(), two_records_one_rejected, c.counts);
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(*result, c.summary);
    EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), testing::two_records_hex);
  }
}

TEST(ConvertFile, RunningOutOfMemoryIsTheSystemsErrorAndKeepsThePreviousFile) {
  ScratchDir dir;
  write_file(dir.path() / "input", "1,2\n");
  write_file(dir.path() / "CE0001.INT", "previous");
  const auto result = convert_file(dir.at("input"), dir.directory(), out_of_memory, ReportedCounts{});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().cause(), ConversionError::Cause::os);
  EXPECT_EQ(result.error().display_text(), os_error_text(platform::out_of_memory()));
#if defined(__linux__)
  EXPECT_EQ(result.error().display_text(), "Cannot allocate memory (os error 12)");
#endif
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous");
}

}  // namespace
}  // namespace quorvela
