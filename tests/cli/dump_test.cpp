// End-to-end tests of `quorvela-cli dump`, and the exact degree texts it builds from the
// stored integers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/record_printer.h"
#include "convert/conversion_result.h"
#include "convert/number/degrees_text.h"
#include "tests/cli/run_cli.h"
#include "tests/support/os_text.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela::testing {
namespace {

// Checks the text that `dump` makes from stored records, starting with the integer-to-degrees
// conversion by itself and then running the whole command. Each command test writes its input into
// a fresh scratch folder, runs the program there and compares exit status, standard output and
// standard error. Successful runs must print exact text and nothing on standard error; failures
// must exit with 1 and one line naming the cause. The large-file test builds its expected output
// with the same conversion function, so it relies on the first test for the digits.
struct DegreesCase {
  std::int32_t micro_degrees;
  const char* text;
};

TEST(DegreesText, SixDecimalsFromTheIntegers) {
  // Between -1 and 1 degree the whole part is 0 and cannot carry a sign, so -500000 checks that
  // the minus is written separately. The last value is spelled as a subtraction because 2147483648
  // does not fit a 32-bit int before it is negated.
  const DegreesCase cases[] = {
      {0, "0.000000"},
      {1, "0.000001"},
      {-1, "-0.000001"},
      {-500000, "-0.500000"},
      {55755826, "55.755826"},
      {-37618423, "-37.618423"},
      {1000000, "1.000000"},
      {-1000000, "-1.000000"},
      {200000000, "200.000000"},
      {2147483647, "2147.483647"},
      {-2147483647 - 1, "-2147.483648"},
  };
  for (const DegreesCase& c : cases) EXPECT_EQ(degrees_text(c.micro_degrees), c.text) << c.micro_degrees;
}

// Four records, 32 bytes, shared by several tests. They combine the ends of the range, a negative
// value with a zero whole part, and tiny values that need padding: 5 becomes 0.000005.
const std::vector<PointRecord> known_points = {
    {55755826, 37617778},
    {-2147483647 - 1, 2147483647},
    {-500000, 0},
    {5, -1},
};

TEST(Dump, KnownFileInEveryForm) {
  struct Case {
    std::vector<std::string> arguments;
    const char* out;
  };
  // Naming CE0001.INT and asking for text must give the same output as a bare `dump`. Only GeoJSON
  // swaps the pair to longitude first, so {-500000, 0} becomes [0.000000, -0.500000], and its last
  // point has no comma after it.
  const Case cases[] = {
      {{"dump"},
       "55.755826 37.617778\n"
       "-2147.483648 2147.483647\n"
       "-0.500000 0.000000\n"
       "0.000005 -0.000001\n"},
      {{"dump", "--as", "text", "CE0001.INT"},
       "55.755826 37.617778\n"
       "-2147.483648 2147.483647\n"
       "-0.500000 0.000000\n"
       "0.000005 -0.000001\n"},
      {{"dump", "--as", "csv"},
       "latitude,longitude\n"
       "55.755826,37.617778\n"
       "-2147.483648,2147.483647\n"
       "-0.500000,0.000000\n"
       "0.000005,-0.000001\n"},
      {{"dump", "--as", "geojson"},
       "{\n"
       "  \"type\": \"FeatureCollection\",\n"
       "  \"features\": [\n"
       "    {\n"
       "      \"type\": \"Feature\",\n"
       "      \"properties\": {},\n"
       "      \"geometry\": {\n"
       "        \"type\": \"MultiPoint\",\n"
       "        \"coordinates\": [\n"
       "          [37.617778, 55.755826],\n"
       "          [2147.483647, -2147.483648],\n"
       "          [0.000000, -0.500000],\n"
       "          [-0.000001, 0.000005]\n"
       "        ]\n"
       "      }\n"
       "    }\n"
       "  ]\n"
       "}\n"},
  };
  WorkingScratchDir dir;
  const std::string file = file_of_records(known_points);
  write_file("CE0001.INT", file);
  for (const Case& c : cases) {
    const CliRun run = run_cli(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.arguments.size();
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(read_file("CE0001.INT"), file);  // dump only reads
}

TEST(Dump, NamedFileAndEmptyFile) {
  WorkingScratchDir dir;
  write_file("zone.int", file_of_records({{60250000, 30500000}}));
  write_file("empty.int", "");
  // An empty file is valid input with no records, not an error. Text prints nothing, CSV keeps its
  // header line, and GeoJSON stays a complete document whose coordinates close on the same line as
  // [].
  const struct {
    std::vector<std::string> arguments;
    const char* out;
  } cases[] = {
      {{"dump", "zone.int"}, "60.250000 30.500000\n"},
      {{"dump", "empty.int"}, ""},
      {{"dump", "--as", "csv", "empty.int"}, "latitude,longitude\n"},
      {{"dump", "--as", "geojson", "empty.int"},
       "{\n"
       "  \"type\": \"FeatureCollection\",\n"
       "  \"features\": [\n"
       "    {\n"
       "      \"type\": \"Feature\",\n"
       "      \"properties\": {},\n"
       "      \"geometry\": {\n"
       "        \"type\": \"MultiPoint\",\n"
       "        \"coordinates\": []\n"
       "      }\n"
       "    }\n"
       "  ]\n"
       "}\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = run_cli(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.arguments.back();
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
    EXPECT_EQ(run.err, "");
  }
}

TEST(Dump, LargeFileCrossesEveryReadBoundary) {
  // 3,000 records are 24,000 bytes: several reads of the 8,192-byte buffer.
  WorkingScratchDir dir;
  // One buffer holds 1,024 records, so the file takes two full buffers and a third part of 952
  // records. No two records are equal, so one that is lost, repeated or out of place at a boundary
  // changes the output.
  std::vector<PointRecord> points;
  std::string expected;
  for (std::int32_t i = 0; i < 3000; ++i) {
    // Latitude runs from -1.500000 to 1.499000 and crosses zero at i = 1500, while longitude falls
    // from 0.000000 to -0.002999.
    points.push_back({i * 1000 - 1'500'000, -i});
    expected += degrees_text(i * 1000 - 1'500'000) + " " + degrees_text(-i) + "\n";
  }
  write_file("CE0001.INT", file_of_records(points));
  const CliRun run = run_cli({"dump"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, expected);
}

TEST(Dump, FileNotWholeRecordsIsAnError) {
  WorkingScratchDir dir;
  // 13 bytes are one whole record and 5 bytes of the next.
  write_file("CE0001.INT", file_of_records(known_points).substr(0, 13));
  for (const char* form : {"text", "csv", "geojson", "kml", "svg"}) {
    const CliRun run = run_cli({"dump", "--as", form});
    EXPECT_EQ(run.exit_status, 1) << form;
    // Even the whole first record and the opening lines of CSV, GeoJSON, KML and SVG must stay
    // unprinted, so the size has to be checked before any output.
    EXPECT_EQ(run.out, "") << form;
    EXPECT_EQ(run.err, "quorvela-cli: CE0001.INT: size of 13 bytes is not a multiple of the 8-byte record\n");
  }
}

TEST(Dump, UnreadableFilesGiveTheSystemsText) {
  WorkingScratchDir dir;
  std::filesystem::create_directory("folder");
  // The folder starts without CE0001.INT, so the cases that name no file fail on the default name.
  // The expected messages take the system's own wording from os_error_text, which keeps them
  // independent of platform and language.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"dump"}, "quorvela-cli: CE0001.INT: " + os_error_text({ENOENT}) + "\n"},
      {{"dump", "nothing.int"}, "quorvela-cli: nothing.int: " + os_error_text({ENOENT}) + "\n"},
      {{"dump", "folder"}, "quorvela-cli: folder: " + os_error_text({folder_input_error_code}) + "\n"},
      {{"dump", "--as", "kml"}, "quorvela-cli: CE0001.INT: " + os_error_text({ENOENT}) + "\n"},
      {{"dump", "--as", "svg"}, "quorvela-cli: CE0001.INT: " + os_error_text({ENOENT}) + "\n"},
      {{"dump", "--as", "svg", "folder"}, "quorvela-cli: folder: " + os_error_text({folder_input_error_code}) + "\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = run_cli(c.arguments);
    EXPECT_EQ(run.exit_status, 1);
    // Nothing may be printed before the input is known to be readable, so KML and SVG leave no
    // half-written document behind.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(Dump, FailedWriteToStandardOutputIsReported) {
  WorkingScratchDir dir;
  write_file("CE0001.INT", file_of_records(known_points));
#if defined(_WIN32)
  // Wine maps the host's /dev/full; Windows itself has no full device to write to.
  std::FILE* full = std::fopen("/dev/full", "wb");
  // This open only probes for the device; the program under test opens it again through run_cli.
  // Skipping also returns from the test.
  if (full == nullptr) GTEST_SKIP() << "no /dev/full on this system";
  std::fclose(full);
  constexpr int disk_full = 112;  // ERROR_DISK_FULL, not the C runtime's ENOSPC
#else
  constexpr int disk_full = ENOSPC;
#endif
  // Opening /dev/full succeeds and writing to it fails as if the disk were full. Four short lines
  // fit in an output buffer, so the error may not appear until the final flush, and that result
  // must count towards the exit status too.
  const CliRun run = run_cli({"dump"}, "/dev/full");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "quorvela-cli: cannot write to standard output: " + os_error_text({disk_full}) + "\n");
}

}  // namespace
}  // namespace quorvela::testing
