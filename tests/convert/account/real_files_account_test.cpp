// The account of real files from libkml's test data (tests/fixtures/kml, tests/fixtures/kmz),
// through the pipeline as the programs run it: convert writes "CE0001.INT", inspect writes
// nothing, and both give the same summary. The expected parts were read off the files
// themselves: every coordinates element, the geometry around it, its Placemark's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/account/account_text.h"
#include "convert/conversion.h"
#include "convert/formats.h"
#include "tests/support/scratch_dir.h"

namespace quorvela {
namespace {

const std::string kml_fixtures = QUORVELA_KML_FIXTURES;
const std::string kmz_fixtures = QUORVELA_KMZ_FIXTURES;

// "shape 'name' first+count rREJECTED", a kept part a line.
std::string parts_of(const ConversionAccount& account) {
  static const char* const shapes[] = {"point", "line", "outer", "inner", "other"};
  std::string out;
  for (const RecordPart& part : account.parts) {
    out += std::string(shapes[static_cast<int>(part.shape)]) + " '" + std::string(account.name_of(part)) + "' " +
           std::to_string(part.first) + "+" + std::to_string(part.count) + " r" + std::to_string(part.rejected) + "\n";
  }
  return out;
}

std::string warnings_of(const ConversionAccount& account) {
  std::string out;
  for (const std::string& warning : account_warnings(account)) out += warning + "\n";
  return out;
}

std::string range_of(const RecordRange& r) {
  return std::to_string(r.min_latitude) + ".." + std::to_string(r.max_latitude) + " x " + std::to_string(r.west_longitude) +
         ".." + std::to_string(r.east_longitude) + " beyond " + std::to_string(r.beyond);
}

struct RealFile {
  const InputFormat* format;
  std::string path;
  std::uint64_t points;
  std::string parts;
  std::string range;
  std::string warnings;
};

const std::string kmlsamples_parts =
    "point 'Simple placemark' 0+1 r0\n"
    "point 'Floating placemark' 1+1 r0\n"
    "point 'Extruded placemark' 2+1 r0\n"
    "point 'Roll over this icon' 3+1 r0\n"
    "line 'Tessellated' 4+2 r0\n"
    "line 'Untessellated' 6+2 r0\n"
    "line 'Absolute' 8+11 r0\n"
    "line 'Absolute Extruded' 19+11 r0\n"
    "line 'Relative' 30+11 r0\n"
    "line 'Relative Extruded' 41+11 r0\n"
    "outer 'Building 40' 52+22 r0\n"
    "outer 'Building 41' 74+19 r0\n"
    "outer 'Building 42' 93+24 r0\n"
    "outer 'Building 43' 117+25 r0\n"
    "outer 'The Pentagon' 142+6 r0\n"
    "inner 'The Pentagon' 148+6 r0\n"
    "outer 'Absolute' 154+5 r0\n"
    "outer 'Absolute Extruded' 159+5 r0\n"
    "outer 'Relative' 164+9 r0\n"
    "outer 'Relative Extruded' 173+9 r0\n";

const std::string continents_parts = "line 'x' 0+5 r0\nline 'x' 5+5 r0\nline 'x' 10+5 r0\nline 'x' 15+5 r0\n";

std::vector<RealFile> real_files() {
  return {
      {&kml_format, kml_fixtures + "/kmlsamples.kml", 182, kmlsamples_parts, "36079550..38872910 x -122086016..-77053155 beyond 0",
       "20 частей записано подряд в одну зону\nвнутренний контур записан как часть зоны\n"},
      // A MultiGeometry of a point and a polygon in one Placemark, its name ending in a line break.
      {&kml_format, kml_fixtures + "/outline_space.kml", 11, "point 'D50027/Q53' 0+1 r0\nouter 'D50027/Q53' 1+10 r0\n",
       "-35227556..-35226221 x 138473014..138475962 beyond 0", "2 части записаны подряд в одну зону\n"},
      // gx: elements beside plain geometry: a gx:Track's gx:coord and a Model's Location give no part.
      {&kml_format, kml_fixtures + "/all-gx.kml", 6, "line 'gx:altitudeMode Example' 0+5 r0\npoint 'Eiffel Tower' 5+1 r0\n",
       "12205000..48858093 x 2294785..146825000 beyond 0",
       "2 части записаны подряд в одну зону\nточки gx:Track не записаны: 2 (строка 220)\n"},
      // Flight tracks only: nothing is written, and the operator is told why.
      {&kml_format, kml_fixtures + "/kml-track.kml", 0, "", "0..0 x 0..0 beyond 0",
       "ни одной точки не записано: CE0001.INT пуст (в файле только треки gx:Track)\n"
       "точки gx:Track не записаны: 785, треков: 14 (первый на строке 78, «E170»)\n"},
      // Four tuples joined by commas read as one of 12 numbers: its first two make the record.
      {&kml_format, kml_fixtures + "/badcoords.kml", 1, "line 'Continental Convergent Boundary' 0+1 r0\n",
       "-60700099..-60700099 x -55809700..-55809700 beyond 0",
       "координаты из более чем трёх чисел: 1, записаны только первые два числа "
       "(строка 11: «-55.809700,-60.70009…»)\n"},
      {&kmz_format, kmz_fixtures + "/screenoverlay-continents.kmz", 20, continents_parts,
       "-50000000..70000000 x -130000000..50000000 beyond 0", "4 части записаны подряд в одну зону\n"},
      {&kml_format, kmz_fixtures + "/screenoverlay-continents.doc.kml", 20, continents_parts,
       "-50000000..70000000 x -130000000..50000000 beyond 0", "4 части записаны подряд в одну зону\n"},
      // Its Placemark has no name; the photo it points at is missing from the archive.
      {&kmz_format, kmz_fixtures + "/zermatt-photo-bad.kmz", 1, "point '' 0+1 r0\n",
       "45968227..45968227 x 7717927..7717927 beyond 0", ""},
      {&kml_format, kmz_fixtures + "/zermatt-photo-bad.doc.kml", 1, "point '' 0+1 r0\n",
       "45968227..45968227 x 7717927..7717927 beyond 0", ""},
  };
}

TEST(RealFilesAccount, PartsNamesRangeAndWarningsThroughConvertAndInspect) {
  for (const RealFile& file : real_files()) {
    SCOPED_TRACE(file.path);
    testing::ScratchDir output;
    const ConversionResult converted = convert(*file.format, file.path, output.directory());
    const ConversionResult inspected = inspect(*file.format, file.path);
    ASSERT_TRUE(converted) << converted.error().display_text();
    ASSERT_TRUE(inspected) << inspected.error().display_text();
    EXPECT_EQ(*converted, *inspected);
    EXPECT_EQ(std::filesystem::file_size(output.path() / "CE0001.INT"), file.points * 8);

    const ConversionSummary& summary = *converted;
    const ConversionAccount& account = summary.account;
    EXPECT_EQ(summary.point_count, file.points);
    EXPECT_EQ(summary.error_count(), 0u);
    EXPECT_EQ(parts_of(account), file.parts);
    EXPECT_EQ(account.part_total, account.parts.size());
    EXPECT_EQ(account.passed.count, 0u);
    EXPECT_EQ(account.stop, std::nullopt);
    EXPECT_EQ(range_of(account.range), file.range);
    EXPECT_EQ(warnings_of(account), file.warnings);
  }
}

}  // namespace
}  // namespace quorvela
