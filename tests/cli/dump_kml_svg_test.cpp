// `quorvela-cli dump --as kml` and `--as svg`: the KML document of the records, which converts
// back to the same file byte for byte, and the window's picture of them as SVG.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cli/record_printer.h"
#include "picture/svg_picture.h"
#include "picture/zone_picture.h"
#include "tests/cli/run_cli.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"

namespace quorvela::testing {
namespace {

// Runs `quorvela-cli dump` in a scratch folder on files of 8-byte records (latitude, then
// longitude, in millionths of a degree) and checks the KML and SVG it prints. The KML is compared
// with a literal document, then fed back through `convert` to recover the same bytes. The SVG is
// compared first with what the picture library draws from the same points, then with literal
// texts. The scratch folder has to exist before the first file is written, because the names are
// relative to it.
constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

TEST(DumpKml, OnePlacemarkWithALineStringOfTheRecordsInOrder) {
  WorkingScratchDir dir;
  // Records hold latitude first, while KML wants longitude first, so {55755826, 37617778} must
  // print as 37.617778,55.755826. The last record sets both ends of the 32-bit range, where the
  // magnitude of the lowest value no longer fits the signed type.
  write_file("CE0001.INT", file_of_records({{55755826, 37617778}, {-33868820, 151209296}, {lowest, highest}}));
  const CliRun run = run_cli({"dump", "--as", "kml"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
            "  <Document>\n"
            "    <Placemark>\n"
            "      <name>CE0001.INT</name>\n"
            "      <LineString>\n"
            "        <tessellate>1</tessellate>\n"
            "        <coordinates>\n"
            "          37.617778,55.755826\n"
            "          151.209296,-33.868820\n"
            "          2147.483647,-2147.483648\n"
            "        </coordinates>\n"
            "      </LineString>\n"
            "    </Placemark>\n"
            "  </Document>\n"
            "</kml>\n");
}

TEST(DumpKml, ThePlacemarkIsNamedAfterTheFileWithoutItsFolders) {
  WorkingScratchDir dir;
  std::filesystem::create_directory("zones");
  // The u8 literal makes the path decode as UTF-8 on every platform; a plain narrow string would
  // go through the code page on Windows.
  write_file(std::filesystem::path(u8"zones/Зона A&B.int"), file_of_records({{1, 2}}));
  const CliRun run = run_cli({"dump", "--as", "kml", "zones/Зона A&B.int"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.out.find("      <name>Зона A&amp;B.int</name>\n"), std::string::npos) << run.out;
}

TEST(DumpKml, ANameIsWrittenAsXmlText) {
  // Markup escaped; bytes that are not UTF-8 and control characters, which XML cannot hold,
  // become U+FFFD.
  std::string out;
  // The printer takes the name as a plain string, so it can be given characters that a Windows
  // file name cannot hold. The tab must survive, since XML allows it, while the byte 0x01 is
  // replaced.
  cli::RecordPrinter printer(cli::RecordForm::kml, "a<b>&c\x01\td\xff");
  // The name belongs to the opening part of the document, so no record has to be printed.
  printer.begin(out);
  EXPECT_NE(out.find("<name>a&lt;b&gt;&amp;c\xEF\xBF\xBD\td\xEF\xBF\xBD</name>"), std::string::npos) << out;
}

// Every record, read back from its KML by the KML conversion, gives the same 8 bytes: six
// decimals are exact for millionths of a degree, and the reader rounds to the nearest one.
TEST(DumpKml, ConvertingItBackGivesTheSameFileByteForByte) {
  // The sets cover no records, one, a repeated point, the ends of the range, and values on both
  // sides of zero and of one degree. -999999 must travel as -0.999999, keeping its sign although
  // the whole part is 0. Points such as 200 degrees of latitude must come back unchanged, neither
  // clamped nor wrapped.
  const std::vector<std::vector<PointRecord>> files = {
      {},
      {{0, 0}},
      {{55755826, 37617778}, {59938600, 30314100}, {55755826, 37617778}},
      {{lowest, lowest}, {highest, highest}, {lowest, highest}, {highest, lowest}},
      {{-1, 1}, {1, -1}, {-500000, 500000}, {-999999, 999999}, {-1000001, 1000001}, {5, -5}},
      {{90000000, 180000000}, {-90000000, -180000000}, {89999999, -179999999}, {200000000, -360000000}},
      {{-33868820, 151209296}, {60250000, 30500000}, {-2147483647, 2147483646}, {123456789, -987654321}},
  };
  WorkingScratchDir dir;
  std::filesystem::create_directory("back");
  for (const auto& points : files) {
    const std::string original = file_of_records(points);
    write_file("CE0001.INT", original);
    // The second argument sends standard output to zone.kml, which the next command reads.
    const CliRun dump = run_cli({"dump", "--as", "kml"}, "zone.kml");
    ASSERT_EQ(dump.exit_status, 0) << dump.err;
    // Writing into the folder "back" keeps the result apart from the input, which has the same
    // name, CE0001.INT.
    const CliRun convert = run_cli({"convert", "-C", "back", "zone.kml"});
    ASSERT_EQ(convert.exit_status, 0) << convert.err;
    // The word "точек" stays the same for every count, 1 included. Three records give "3 точек"
    // and 24 bytes.
    EXPECT_EQ(convert.out, "Успешно: " + std::to_string(points.size()) + " точек записано, 0 ошибок, " +
                               std::to_string(original.size()) + " байт -> CE0001.INT\n");
    // Neighbouring sets differ, so a file left over from the previous round would fail here. Hex
    // keeps a mismatch of binary bytes readable.
    EXPECT_EQ(hex(read_file("back/CE0001.INT")), hex(original)) << read_file("zone.kml");
  }
}

TEST(DumpSvg, TheWindowsPictureOfTheFile) {
  const std::vector<PointRecord> zone = {{55755826, 37617778}, {59938600, 30314100}, {-33250000, -500000}};
  // The first case names no file and so reads CE0001.INT. The other two give the picture nothing
  // to draw, and a single point with no extent.
  const struct {
    std::vector<std::string> arguments;
    std::string file;
    std::vector<PointRecord> points;
  } cases[] = {
      {{"dump", "--as", "svg"}, "CE0001.INT", zone},
      {{"dump", "--as", "svg", "empty.int"}, "empty.int", {}},
      {{"dump", "--as", "svg", "one.int"}, "one.int", {{lowest, highest}}},
  };
  WorkingScratchDir dir;
  for (const auto& c : cases) {
    write_file(c.file, file_of_records(c.points));
    const CliRun run = run_cli(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.file;
    EXPECT_EQ(run.err, "") << c.file;
    // The expected text comes from the picture library itself, so this proves only that the
    // command passes the points on and prints the result unchanged. The literal checks in the next
    // test cover the drawing.
    EXPECT_EQ(run.out, picture::svg_document(picture::build_zone_picture(c.points, picture::preview_layout, 1)))
        << c.file;
  }
}

TEST(DumpSvg, DrawsTheZoneAtThePreviewsSizeWithItsCornerTexts) {
  WorkingScratchDir dir;
  write_file("CE0001.INT", file_of_records({{55755826, 37617778}, {59938600, 30314100}, {-33250000, -500000}}));
  const CliRun run = run_cli({"dump", "--as", "svg"});
  ASSERT_EQ(run.exit_status, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a test of the
  // prefix.
  EXPECT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                          "width=\"640\" height=\"260\" viewBox=\"0 0 640 260\">\n",
                          0),
            0u)
      << run.out;
  EXPECT_NE(run.out.find("<polyline "), std::string::npos);
  // The corner texts combine extremes of different records: the highest latitude comes from the
  // second point and the lowest longitude from the third. The other corner pairs the third point's
  // latitude with the first one's longitude.
  EXPECT_NE(run.out.find(">59.938600, -0.500000</text>"), std::string::npos);
  EXPECT_NE(run.out.find(">-33.250000, 37.617778</text>"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace quorvela::testing
