// `quorvela-cli inspect` on KML files saved in windows-1251 and KOI8-R, as a Russian editor
// saves them: the Placemark names print in Russian, as text and as JSON, beside the records
// of the UTF-8 file.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/run_cli.h"
#include "tests/support/scratch_dir.h"

namespace quorvela::testing {
namespace {

// "Участок Ёлкино" in each encoding, written as bytes.
std::string field_kml(std::string_view encoding, std::string_view name) {
  return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n<kml><Placemark><name>" +
         std::string(name) + "</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
         "30,60 31,60 31,61 30,60</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></kml>\n";
}

TEST(InspectEncoding, NamesOfACyrillicFilePrintInRussian) {
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"utf8.kml", field_kml("UTF-8", "Участок Ёлкино")},
      {"cp1251.kml", field_kml("windows-1251", "\xD3\xF7\xE0\xF1\xF2\xEE\xEA \xA8\xEB\xEA\xE8\xED\xEE")},
      {"koi8.kml", field_kml("KOI8-R", "\xF5\xDE\xC1\xD3\xD4\xCF\xCB \xB3\xCC\xCB\xC9\xCE\xCF")},
  };
  WorkingScratchDir dir;
  for (const auto& c : cases) {
    write_file(c.file, c.bytes);
    const CliRun text = run_cli({"inspect", c.file});
    EXPECT_EQ(text.exit_status, 0) << c.file;
    EXPECT_EQ(text.out,
              "будет записано: 4 точки, 32 байт -> CE0001.INT\n"
              "частей: 1\n"
              "  1. внешний контур «Участок Ёлкино»: записи 1–4 (4)\n"
              "широта от 60.000000 до 61.000000, долгота от 30.000000 до 31.000000\n")
        << c.file;
    EXPECT_EQ(text.err, "") << c.file;
    const CliRun json = run_cli({"inspect", "--as", "json", c.file});
    EXPECT_EQ(json.exit_status, 0) << c.file;
    EXPECT_NE(json.out.find("\"parts\":[{\"shape\":\"outer_boundary\",\"first\":0,\"count\":4,\"rejected\":0,\"name\":\"Участок Ёлкино\",\"element\":\"LinearRing\"}]"),
              std::string::npos)
        << c.file << "\n" << json.out;
  }
}

}  // namespace
}  // namespace quorvela::testing
