// End-to-end tests of `quorvela-cli convert`: for each input form (GeoJSON included), the window's status text on
// success and failure, the bytes of "CE0001.INT", a previous file kept on failure, -C, and the
// extension rule.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion_result.h"
#include "tests/cli/run_cli.h"
#include "tests/support/os_text.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/utf16_copy.h"
#include "tests/support/zip_builder.h"

namespace quorvela::testing {
namespace {

// Eight bytes, the size of one record, so a size check alone could not tell it from a real output.
// Read as a record its latitude would be 0x44332211 = 1144201745 millionths of a degree, over
// 1144°, which no input here produces.
const std::string previous_output = "\x11\x22\x33\x44\x55\x66\x77\x88";

// One input and what converting it must give: the status line on stdout (success) or stderr
// (failure), and on success the bytes of "CE0001.INT".
struct ConvertCase {
  // Used both to create the file and as the command's argument, so it is relative to the scratch
  // folder.
  const char* name;      // the input file's name; its extension picks the form
  std::string input;
  std::string out;       // empty for a failure
  // Decides which outcome is expected: when it is empty the case must exit with 0, otherwise with
  // 1.
  std::string err;       // empty for a success
  // Ignored for a failure, where the file must still equal previous_output.
  std::string written;   // "CE0001.INT" after a success
  // Holds complete lines with their prefix and line end, since it is compared as it stands; out
  // and err are written without the newline, which expect_conversion adds.
  std::string warned = "";  // a success's warnings on stderr, each line after "предупреждение: "
};

// Runs one case through the real command line and checks all four results: exit status, stdout,
// stderr and the output file. Success and failure share the path, so a failure must also leave
// stdout empty, and a success without warnings must leave stderr empty.
void expect_conversion(const ConvertCase& c) {
  // Comes first because the relative names below are resolved inside this folder.
  WorkingScratchDir dir;
  // Written for successes too: a conversion of no points must then leave an empty file, not the
  // eight old bytes.
  write_file("CE0001.INT", previous_output);
  write_file(c.name, c.input);
  const CliRun run = run_cli({"convert", c.name});
  const bool success = c.err.empty();
  EXPECT_EQ(run.exit_status, success ? 0 : 1) << c.name;
  EXPECT_EQ(run.out, c.out.empty() ? "" : c.out + "\n") << c.name;
  // A failure row leaves warned at its default, so stderr must be the single error line and
  // nothing more.
  EXPECT_EQ(run.err, (c.err.empty() ? "" : c.err + "\n") + c.warned) << c.name;
  // Compared as hex so that a mismatch prints readable bytes.
  EXPECT_EQ(hex(read_file("CE0001.INT")), hex(success ? c.written : previous_output)) << c.name;
}

// Built from the error code at run time because the system words this message, not the converter.
const std::string missing_file_text = "Ошибка: " + os_error_text({ENOENT});

// KML gives longitude first, while a record holds latitude first, both in millionths of a degree:
// "37.6,55.7" becomes {55700000, 37600000}. The height in "1,2,3" is not written, and "name" is
// dropped and counted without stopping the conversion. A file without coordinates still succeeds
// with an empty output and a warning, whereas broken markup fails the whole file.
TEST(ConvertKml, StatusTextAndBytes) {
  const ConvertCase cases[] = {
      {"zone.kml",
       "<kml><Placemark><coordinates>37.6,55.7 name 1,2,3</coordinates></Placemark></kml>",
       "Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", "",
       file_of_records({{55700000, 37600000}, {2000000, 1000000}}),
       "предупреждение: отброшено координат: 1 (строка 1 «name»)\n"},
      {"empty.kml", "", "Успешно: 0 точек записано, 0 ошибок, 0 байт -> CE0001.INT", "", "",
       "предупреждение: ни одной точки не записано: CE0001.INT пуст (в файле нет координат)\n"},
      {"track.kml", "<kml><Placemark><name>Рейс</name><gx:Track>\n<gx:coord>1 2 3</gx:coord><gx:coord>4 5 6</gx:coord>"
       "</gx:Track></Placemark></kml>", "Успешно: 0 точек записано, 0 ошибок, 0 байт -> CE0001.INT", "", "",
       "предупреждение: ни одной точки не записано: CE0001.INT пуст (в файле только треки gx:Track)\n"
       "предупреждение: точки gx:Track не записаны: 2 (строка 1, «Рейс»)\n"},
      {"mismatch.kml", "<a><coordinates>1,2</coordinates></b>", "",
       "Ошибка: XML ошибка: Expecting </a> found </b>", ""},
      {"comment.kml", "<kml><!-- never closed", "",
       "Ошибка: XML ошибка: Unexpected EOF during reading Comment", ""},
  };
  for (const ConvertCase& c : cases) expect_conversion(c);
}

// The second number of a pair fills the first field of the record. In the second line that puts
// 151.209296 in the latitude's place, beyond 90°, so the point is written but warned about. A line
// without a comma is skipped and counted; a line with a comma whose parts are not numbers, such as
// "lon,lat", fails the file. Spaces around the comma and a CRLF ending are accepted.
TEST(ConvertTxt, StatusTextAndBytes) {
  const ConvertCase cases[] = {
      {"pairs.txt", "30.5,60.25\n-33.86882 , 151.209296\r\nheader without a comma\n",
       "Успешно: 16 байт записано -> CE0001.INT", "",
       file_of_records({{60250000, 30500000}, {151209296, -33868820}}),
       "предупреждение: пропущено строк: 1 (строка 3)\n"
       "предупреждение: точек за пределами ±90° широты или ±180° долготы: 1; похоже, широта и долгота переставлены\n"},
      {"empty.txt", "", "Успешно: 0 байт записано -> CE0001.INT", "", "",
       "предупреждение: ни одной точки не записано: CE0001.INT пуст (файл пуст)\n"},
      {"header.txt", "lon,lat\n30.5,60.25\n", "", "Ошибка: invalid float literal", ""},
      {"cut.txt", "30.5,\n", "", "Ошибка: cannot parse float from empty string", ""},
      {"latin1.txt", "30.5,60.25\n\xE9\n", "", "Ошибка: stream did not contain valid UTF-8", ""},
  };
  for (const ConvertCase& c : cases) expect_conversion(c);
}

TEST(ConvertXml, StatusTextAndBytes) {
  const ConvertCase cases[] = {
      {"zones.xml",
       "<Zones><Zone lat=\"55.7512449\" lon=\"-37.6184239\"/><Zone lon='2' lat='1'/></Zones>",
       "Успешно: 2 точек записано, 16 байт -> CE0001.INT", "",
       file_of_records({{55751244, -37618423}, {1000000, 2000000}})},
      {"cut.xml", "<a><Zone lat=\"1\" lon=\"2\"/></b><Zone lat=\"3\" lon=\"4\"/>",
       "Успешно: 1 точек записано, 8 байт -> CE0001.INT", "", file_of_records({{1000000, 2000000}}),
       "предупреждение: чтение прервано на строке 1, столбце 29: записаны только зоны до неё "
       "(Expecting </a> found </b>)\n"},
      {"empty.xml", "", "Успешно: 0 точек записано, 0 байт -> CE0001.INT", "", "",
       "предупреждение: ни одной точки не записано: CE0001.INT пуст (в файле нет элементов Zone)\n"},
  };
  for (const ConvertCase& c : cases) expect_conversion(c);
}

// A position with one number is dropped and counted, but the ring's closing position is written
// although it repeats the first, hence 3 records and 24 bytes. The columns count from 1: the cut
// text has 35 characters, so its error is at 36, just past the end. An empty file is an error
// here, while an empty KML, TXT or XML file succeeds. Coordinates in another reference system are
// refused instead of being read as degrees.
TEST(ConvertGeoJson, StatusTextAndBytes) {
  const ConvertCase cases[] = {
      {"zone.geojson",
       R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"Участок"},)"
       R"("geometry":{"type":"Polygon","coordinates":[[[37.6,55.7],[37.7,55.7],[37.6],[37.6,55.7]]]}}]})",
       "Успешно: 3 точек записано, 1 ошибок, 24 байт -> CE0001.INT", "",
       file_of_records({{55700000, 37600000}, {55700000, 37700000}, {55700000, 37600000}}),
       "предупреждение: отброшено координат: 1 (строка 1 «[37.6]»)\n"},
      // .json is GeoJSON too; a position's height is not written.
      {"line.json", R"({"type":"LineString","coordinates":[[30.5,60.25],[1,2,300]]})",
       "Успешно: 2 точек записано, 0 ошибок, 16 байт -> CE0001.INT", "",
       file_of_records({{60250000, 30500000}, {2000000, 1000000}})},
      {"cut.geojson", R"({"type":"Point","coordinates":[1,2])", "",
       "Ошибка: JSON: строка 1, столбец 36: файл оборван посреди значения", ""},
      {"comma.geojson", R"({"type":"Point" "coordinates":[1,2]})", "",
       "Ошибка: JSON: строка 1, столбец 17: неожиданный символ «\"»", ""},
      {"empty.geojson", "", "", "Ошибка: JSON: строка 1, столбец 1: файл пуст", ""},
      {"mercator.geojson",
       R"({"type":"Point","crs":{"type":"name","properties":{"name":"EPSG:3857"}},"coordinates":[1,2]})", "",
       "Ошибка: система координат «EPSG:3857» не поддерживается: нужна WGS 84 (долгота, широта)", ""},
      {"topology.geojson",
       R"({"type":"FeatureCollection","features":[{"type":"Topology","arcs":[]},)"
       R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}}]})",
       "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT", "", file_of_records({{2000000, 1000000}}),
       "предупреждение: пропущено объектов неизвестного типа: 1 (первый: «Topology», строка 1)\n"},
  };
  for (const ConvertCase& c : cases) expect_conversion(c);
}

// The first KML entry in archive order is converted, in whatever folder and letter case its name
// is; "doc.kml" gets no preference, as the first.kmz row shows. KML text merely named .kmz is
// refused, not read as KML. An error inside the entry is reported in the same words as for a bare
// KML file.
TEST(ConvertKmz, StatusTextAndBytes) {
  const std::string zone = "<kml><coordinates>37.617778,55.755826,0 30.5,60.25</coordinates></kml>";
  const std::string zone_records = file_of_records({{55755826, 37617778}, {60250000, 30500000}});
  const std::string zone_text = "Успешно: 2 точек записано, 0 ошибок, 16 байт -> CE0001.INT";
  const ConvertCase cases[] = {
      {"zone.kmz", make_zip({{.name = "files/photo.png", .content = "png"}, {.name = "doc.kml", .content = zone}}),
       zone_text, "", zone_records},
      {"ZONE.KMZ", make_zip({{.name = "Zones/North.KML", .content = zone, .deflate = false}}), zone_text, "",
       zone_records},
      {"first.kmz",
       make_zip({{.name = "a/first.kml", .content = zone}, {.name = "doc.kml", .content = "<coordinates>1,2</coordinates>"}}),
       zone_text, "", zone_records,
       "предупреждение: из архива прочитан только первый файл KML, ещё 1 не прочитан: «doc.kml»\n"},
      {"mismatch.kmz", make_zip({{.name = "doc.kml", .content = "<a></b>"}}), "",
       "Ошибка: XML ошибка: Expecting </a> found </b>", ""},
      {"plain.kmz", zone, "", "Ошибка: файл не является архивом KMZ или повреждён", ""},
      {"crc.kmz", make_zip({{.name = "doc.kml", .content = zone, .crc = 1}}), "",
       "Ошибка: архив KMZ повреждён: контрольная сумма файла KML не совпадает", ""},
      {"locked.kmz", make_zip({{.name = "doc.kml", .content = zone, .encrypted_flag = true}}), "",
       "Ошибка: файл KML в архиве KMZ зашифрован", ""},
      {"bzip2.kmz", make_zip({{.name = "doc.kml", .content = zone, .deflate = false, .method = 12}}), "",
       "Ошибка: файл KML в архиве KMZ сжат неподдерживаемым способом", ""},
      {"photos.kmz", make_zip({{.name = "photo.png", .content = "png"}}), "", "Ошибка: в архиве KMZ нет файла KML", ""},
  };
  for (const ConvertCase& c : cases) expect_conversion(c);
}

TEST(ConvertKmz, RealArchiveInACyrillicFolder) {
  // The archive is opened by its UTF-8 path through the converter's own file functions.
  WorkingScratchDir dir;
  const std::filesystem::path folder(u8"зоны Google Earth");
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(std::string(QUORVELA_KMZ_FIXTURES) + "/screenoverlay-continents.kmz",
                             folder / std::filesystem::path(u8"континенты.kmz"));
  write_file("doc.kml", read_file(std::string(QUORVELA_KMZ_FIXTURES) + "/screenoverlay-continents.doc.kml"));
  const CliRun from_kml = run_cli({"convert", "doc.kml"});
  // The KML run is the reference for everything below, so a failure here ends the test.
  ASSERT_EQ(from_kml.exit_status, 0) << from_kml.err;
  const std::string kml_output = read_file("CE0001.INT");
  // Without this the final comparison could pass on the file the first run left behind.
  std::filesystem::remove("CE0001.INT");
  const CliRun from_kmz = run_cli({"convert", "зоны Google Earth/континенты.kmz"});
  EXPECT_EQ(from_kmz.exit_status, 0) << from_kmz.err;
  EXPECT_EQ(from_kmz.out, from_kml.out);
  // Equality with the first run would also hold if both were wrong, so the text is fixed too: 20
  // records of 8 bytes are 160.
  EXPECT_EQ(from_kmz.out, "Успешно: 20 точек записано, 0 ошибок, 160 байт -> CE0001.INT\n");
  EXPECT_EQ(hex(read_file("CE0001.INT")), hex(kml_output));
}

// Saved as "Unicode" by a Windows editor: the same status text and bytes as the UTF-8 file; a
// damaged one fails and keeps the previous file.
TEST(Convert, Utf16FilesConvertAsTheirUtf8Form) {
  using namespace std::string_literals;
  const std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml><Placemark><name>Зона</name>"
                          "<coordinates>37.6,55.7 name 1,2,3</coordinates></Placemark></kml>";
  // The second line has 38 characters: 7 for the Cyrillic element, 23 for the Zone and 8 for the
  // closing tag. A bad unit after it is therefore reported at column 39, which counts characters
  // and not bytes.
  const std::string zones = "<Zones><Zone lat=\"1\" lon=\"2\"/>\n<Зона/><Zone lat=\"3\" lon=\"4\"/></Zones>";
  const std::string kml_records = file_of_records({{55700000, 37600000}, {2000000, 1000000}});
  const std::string kml_warned = "предупреждение: отброшено координат: 1 (строка 2 «name»)\n";
  // The damaged copies differ in kind. One extra byte makes the length of cut.kml odd, which fails
  // the file. The two bytes DC 00 added to cut.xml are, in big-endian order, a low surrogate with
  // no high one before it, and the zones already read are kept. The s suffix keeps the zero byte,
  // at which a plain literal would end.
  const ConvertCase cases[] = {
      {"zone-le.kml", utf16_copy(kml, Utf16Order::little_endian),
       "Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", "", kml_records, kml_warned},
      {"zone-be.kml", utf16_copy(kml, Utf16Order::big_endian),
       "Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", "", kml_records, kml_warned},
      {"zone.kmz", make_zip({{.name = "doc.kml", .content = utf16_copy(kml, Utf16Order::little_endian)}}),
       "Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", "", kml_records, kml_warned},
      {"zones.xml", utf16_copy(zones, Utf16Order::little_endian), "Успешно: 2 точек записано, 16 байт -> CE0001.INT", "",
       file_of_records({{1000000, 2000000}, {3000000, 4000000}})},
      {"cut.kml", utf16_copy(kml, Utf16Order::little_endian) + "\n"s, "",
       "Ошибка: XML ошибка: неверный UTF-16: последний символ оборван (нечётное число байт)", ""},
      {"cut.xml", utf16_copy(zones, Utf16Order::big_endian) + "\xDC\x00"s, "Успешно: 2 точек записано, 16 байт -> CE0001.INT", "",
       file_of_records({{1000000, 2000000}, {3000000, 4000000}}),
       "предупреждение: чтение прервано на строке 2, столбце 39: записаны только зоны до неё (неверный UTF-16: суррогат DC00 "
       "без пары)\n"},
  };
  for (const ConvertCase& c : cases) expect_conversion(c);
}

// The input must be found unreadable before the output is touched, whichever reader the extension
// picks.
TEST(Convert, MissingInputKeepsThePreviousFile) {
  for (const char* name : {"missing.kml", "missing.kmz", "missing.txt", "missing.xml"}) {
    WorkingScratchDir dir;
    write_file("CE0001.INT", previous_output);
    const CliRun run = run_cli({"convert", name});
    EXPECT_EQ(run.exit_status, 1) << name;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, missing_file_text + "\n");
    EXPECT_EQ(read_file("CE0001.INT"), previous_output);
  }
}

TEST(Convert, UnwritableOutputIsAFailure) {
  WorkingScratchDir dir;
  // A folder occupying the output's name makes the write fail while the input is valid, so the
  // error can come from the output side alone.
  std::filesystem::create_directory("CE0001.INT");
  write_file("pairs.txt", "30.5,60.25\n");
  const CliRun run = run_cli({"convert", "pairs.txt"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Ошибка: " + os_error_text({folder_error_code}) + "\n");
}

TEST(Convert, FormatFromTheExtensionInAnyCaseOrFromTheOption) {
  // Each input reads differently in each form, so the status text shows which reader ran.
  const std::string kml = "<coordinates>30.5,60.25</coordinates>";
  const std::string txt = "30.5,60.25\n";
  const std::string xml = "<Zone lat='60.25' lon='30.5'/>";
  // The three wordings tell the readers apart: points and errors for KML, bytes alone for TXT,
  // points without errors for XML. KMZ and GeoJSON report in the KML wording.
  const std::string kml_out = "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT\n";
  const std::string txt_out = "Успешно: 8 байт записано -> CE0001.INT\n";
  const std::string xml_out = "Успешно: 1 точек записано, 8 байт -> CE0001.INT\n";
  const std::string geojson = R"({"type":"Point","coordinates":[30.5,60.25]})";
  // The option outranks the extension: "zones.kml" with --format xml is read as XML. It is also
  // what makes an unknown extension or none usable.
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
  } cases[] = {
      {{"convert", "ZONE.KML"}, kml, kml_out},
      {{"convert", "zone.Kml"}, kml, kml_out},
      {{"convert", "PAIRS.TXT"}, txt, txt_out},
      {{"convert", "zones.xMl"}, xml, xml_out},
      {{"convert", "--format", "txt", "pairs.csv"}, txt, txt_out},
      {{"convert", "--format", "kml", "no-extension"}, kml, kml_out},
      {{"convert", "--format", "xml", "zones.kml"}, xml, xml_out},
      {{"convert", "--format=kml", "zone.xml"}, kml, kml_out},
      {{"convert", "--format", "kmz", "zone.zip"}, make_zip({{.name = "doc.kml", .content = kml}}), kml_out},
      {{"convert", "ZONE.KmZ"}, make_zip({{.name = "doc.kml", .content = kml}}), kml_out},
      {{"convert", "ZONE.GEOJSON"}, geojson, kml_out},
      {{"convert", "zone.Json"}, geojson, kml_out},
      {{"convert", "--format", "geojson", "zone.txt"}, geojson, kml_out},
      {{"convert", "--format=geojson", "no-extension"}, geojson, kml_out},
  };
  for (const auto& c : cases) {
    WorkingScratchDir dir;
    // The input's name is taken from the end of the arguments, so each row must put it last.
    write_file(c.arguments.back(), c.input);
    const CliRun run = run_cli(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.arguments.back();
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
    EXPECT_EQ(run.err, "") << c.arguments.back();
    // Every input holds the same point, so one value serves all rows: latitude 60.25 is 60250000 =
    // 0x03975790 and longitude 30.5 is 30500000 = 0x01D164A0, each stored low byte first.
    EXPECT_EQ(hex(read_file("CE0001.INT")), "90 57 97 03 A0 64 D1 01") << c.arguments.back();
  }
}

// The option moves the output alone. If the input were looked up from the new folder,
// "in/pairs.txt" would be sought under "out" and the conversion would fail.
TEST(Convert, DirectoryOptionWritesThereAndNamesTheInputFromTheStart) {
  // Covers the short and long spelling, the option after the input, and a folder given with a
  // trailing slash.
  const std::vector<std::string> cases[] = {
      {"convert", "-C", "out", "in/pairs.txt"},
      {"convert", "--directory", "out", "in/pairs.txt"},
      {"convert", "in/pairs.txt", "-C", "out/"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    WorkingScratchDir dir;
    std::filesystem::create_directory("in");
    std::filesystem::create_directory("out");
    write_file("in/pairs.txt", "30.5,60.25\n");
    const CliRun run = run_cli(arguments);
    EXPECT_EQ(run.exit_status, 0) << arguments[1];
    EXPECT_EQ(run.out, "Успешно: 8 байт записано -> CE0001.INT\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(hex(read_file("out/CE0001.INT")), "90 57 97 03 A0 64 D1 01");
    // Neither the starting folder nor the input's own folder may receive a copy.
    EXPECT_FALSE(std::filesystem::exists("CE0001.INT"));
    EXPECT_FALSE(std::filesystem::exists("in/CE0001.INT"));
  }
}

// An absolute input must not be joined to the output folder. The error text shows that it was
// opened and read, and the failure has to preserve the previous file in "out", not one in the
// starting folder.
TEST(Convert, DirectoryOptionWithAnAbsoluteInputAndAFailure) {
  WorkingScratchDir dir;
  std::filesystem::create_directory("out");
  write_file("out/CE0001.INT", previous_output);
  write_file("header.txt", "lon,lat\n");
  const std::string absolute = (dir.path() / "header.txt").string();
  const CliRun run = run_cli({"convert", "-C", "out", absolute});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Ошибка: invalid float literal\n");
  EXPECT_EQ(read_file("out/CE0001.INT"), previous_output);
}

TEST(Convert, InputWithACyrillicName) {
  // Windows passes main its arguments in the ANSI code page; the name must arrive whole.
  WorkingScratchDir dir;
  // The u8 path gives the file its true name on disk whatever the system's code page, so a garbled
  // argument would name no file and the run would exit with 1.
  write_file(std::filesystem::path(u8"точки зоны.txt"), "30.5,60.25\n");
  const CliRun run = run_cli({"convert", "точки зоны.txt"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "Успешно: 8 байт записано -> CE0001.INT\n");
  EXPECT_EQ(read_file("CE0001.INT"), file_of_records({{60250000, 30500000}}));
}

}  // namespace
}  // namespace quorvela::testing
