/*
 * Runs small GeoJSON documents through read_geojson and compares what comes out with expected
 * text. Most tests go through records(), which reads a document at every read size and gives its
 * records, error count or failure message as one string. The others go through account_of(), which
 * reads once from memory and returns the account with its parts, rejected positions and unknown
 * types. GeoJSON writes longitude first, but the expected records put latitude first, both in
 * millionths of a degree. Faulty positions only raise the error count, while broken JSON, an
 * unsupported coordinate system or too deep nesting replaces the whole result with a failure.
 */
#include "convert/readers/geojson_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/account/account_text.h"
#include "convert/json/pull_reader.h"
#include "tests/support/read_sweep.h"

namespace quorvela {
namespace {

// The records as "lat,lon;... | errors=E", or "fail: <display text>"; the same at every read size.
std::string records(std::string_view document) { return testing::read_at_every_size(document, read_geojson, true); }

// The input is also the label printed on a mismatch, so a case needs no name of its own.
struct Case {
  std::string input;
  std::string expected;
};

// EXPECT rather than ASSERT lets the remaining cases of the table run after one has failed.
void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(records(c.input), c.expected) << c.input;
}

ConversionAccount account_of(std::string_view document) {
  MemorySource source(document);
  auto read = read_with_account(read_geojson, source);
  // ASSERT cannot be used in a function that returns a value, so a failed read is reported here
  // and an empty account goes back to the caller.
  EXPECT_TRUE(read.has_value()) << document;
  return read ? read->account : ConversionAccount{};
}

// The parts as "shape name first+count", one after another.
std::string parts_of(std::string_view document) {
  const ConversionAccount account = account_of(document);
  std::string out;
  for (const RecordPart& part : account.parts) {
    // The separator goes before each part but the first, so a document without parts gives an
    // empty string.
    if (!out.empty()) out += "; ";
    out += std::string(part_shape_text(part.shape)) + " «" + std::string(account.name_of(part)) + "» " +
           std::to_string(part.first) + "+" + std::to_string(part.count);
  }
  return out;
}

// In the first case [2.5,1.25] is longitude 2.5 and latitude 1.25 and becomes 1250000,2500000.
// Numbers after the second are ignored, a ring's closing position is written like the others, and
// a null geometry or an empty list gives no records and no error.
TEST(GeoJsonReader, EveryPositionOfEveryGeometryInFileOrder) {
  expect_all({
      {R"({"type":"Point","coordinates":[2.5,1.25]})", "1250000,2500000 | errors=0"},
      {R"({"type":"Point","coordinates":[2,1,100,7]})", "1000000,2000000 | errors=0"},
      {R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})", "2000000,1000000;4000000,3000000 | errors=0"},
      {R"({"type":"LineString","coordinates":[[1,2],[3,4]]})", "2000000,1000000;4000000,3000000 | errors=0"},
      {R"({"type":"MultiLineString","coordinates":[[[1,2]],[[3,4],[5,6]]]})",
       "2000000,1000000;4000000,3000000;6000000,5000000 | errors=0"},
      {R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]],[[0.5,0.5],[0.6,0.5],[0.5,0.5]]]})",
       "0,0;0,1000000;1000000,1000000;0,0;500000,500000;500000,600000;500000,500000 | errors=0"},
      {R"({"type":"MultiPolygon","coordinates":[[[[1,2],[3,4],[1,2]]],[[[5,6],[7,8],[5,6]]]]})",
       "2000000,1000000;4000000,3000000;2000000,1000000;6000000,5000000;8000000,7000000;6000000,5000000 | errors=0"},
      {R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1,2]},
          {"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[3,4]}]}]})",
       "2000000,1000000;4000000,3000000 | errors=0"},
      {R"({"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]},"properties":null})",
       "2000000,1000000 | errors=0"},
      {R"({"type":"Feature","geometry":null})", " | errors=0"},
      {R"({"type":"FeatureCollection","features":[
          {"type":"Feature","geometry":{"type":"Point","coordinates":[1,2]}},
          {"type":"Feature","geometry":null},
          {"type":"Feature","geometry":{"type":"Point","coordinates":[3,4]}}]})",
       "2000000,1000000;4000000,3000000 | errors=0"},
      {R"({"type":"FeatureCollection","features":[]})", " | errors=0"},
      {R"({"type":"LineString","coordinates":[]})", " | errors=0"},
  });
}

// Halves go away from zero: 0.0000005 scales to 0.5 and gives 1, and -89.9999995 scales to
// -89999999.5 and gives -90000000. 179.9999994 scales to 179999999.4 and goes down. 1e400 is
// beyond a double and ends at the limit of the 32-bit range instead of being an error.
TEST(GeoJsonReader, RoundsAsKmlDoes) {
  expect_all({
      {R"({"type":"Point","coordinates":[0.0000005,-0.0000005]})", "-1,1 | errors=0"},
      {R"({"type":"Point","coordinates":[179.9999994,-89.9999995]})", "-90000000,179999999 | errors=0"},
      {R"({"type":"Point","coordinates":[1e400,-1e400]})", "-2147483648,2147483647 | errors=0"},
      {R"({"type":"Point","coordinates":[-0.0,0e10]})", "0,0 | errors=0"},
      {"{\"type\":\"Point\",\"coordinates\":[0." + std::string(400, '3') + ",1E-400]}", "0,333333 | errors=0"},
  });
}

// A ring's positions after its first are read a run at a time when written tight (no white
// space, numbers of at most three integer and eight fraction digits); each gives the record
// it gives when read alone, at every read size (records() reads small ones too, where no run
// is in view), and a position that is not of that shape ends the run without being lost.
TEST(GeoJsonReader, TightPositionsReadAsEachAlone) {
  // The first line holds 12345678.5 and 12345677.5 after scaling, giving 12345679 and 12345678;
  // rounding halves to even would give 12345678 for both. In the second, a third number, an
  // exponent, four integer digits, a space and nine fraction digits each leave the tight shape yet
  // still give a record, so the string is the one error. In the third, column 55 is the digit
  // after the leading zero, which JSON does not allow.
  expect_all({
      {R"({"type":"LineString","coordinates":[[0,0],[1.5,-2.25],[0.0000005,-0.0000005],[179.9999994,-89.9999995],)"
       R"([12.34567850,-12.34567850],[12.34567750,-12.34567750],[0.5,-0.0000015],[999.99999999,-999.99999950]]})",
       "0,0;-2250000,1500000;-1,1;-90000000,179999999;-12345679,12345679;-12345678,12345678;-2,500000;"
       "-1000000000,1000000000 | errors=0"},
      {R"({"type":"LineString","coordinates":[[0,0],[1.5,2.5],[1.5,2.5,7.5],[1.5e1,2.5],[1234.5,2.5],[1.5, 2.5],)"
       R"([1.5,"x"],[1.123456789,2.5],[1.5,2.5]]})",
       "0,0;2500000,1500000;2500000,1500000;2500000,15000000;2500000,1234500000;2500000,1500000;2500000,1123457;"
       "2500000,1500000 | errors=1"},
      {R"({"type":"LineString","coordinates":[[0,0],[1.5,2.5],[01.5,2.5]]})",
       "fail: JSON: строка 1, столбец 55: неверное число"},
  });
}

// In the first line [1], [], [1,"2"], [1,null], [[1,2]], the object and the 5 make the seven
// errors, and the two good positions around them still give records. A number in quotes is not
// taken as a number. In the polygon, a 5 in place of a ring costs one error and the next ring is
// read. A number of 2000 digits spoils its position, although the one of 402 characters in
// RoundsAsKmlDoes is read.
TEST(GeoJsonReader, APositionThatIsNoArrayOfTwoNumbersIsOneError) {
  expect_all({
      {R"({"type":"LineString","coordinates":[[1],[1,2],[],[1,"2"],[1,null],[[1,2]],{"a":1},5,[3,4]]})",
       "2000000,1000000;4000000,3000000 | errors=7"},
      {R"({"type":"Point","coordinates":[[1,2]]})", " | errors=1"},
      {R"({"type":"Point","coordinates":null})", " | errors=1"},
      {R"({"type":"Polygon","coordinates":[5,[[1,2]]]})", "2000000,1000000 | errors=1"},
      {"{\"type\":\"Point\",\"coordinates\":[" + std::string(2000, '1') + ",2]}", " | errors=1"},
  });
}

// The name "coordinates" alone is not enough: the object must be a geometry type that has
// coordinates and must be reached through the members that hold geometries. Things skipped for
// this reason are not errors, so the count stays at zero.
TEST(GeoJsonReader, CoordinatesOutsideAGeometryAreNotRead) {
  expect_all({
      {R"({"type":"Feature","properties":{"coordinates":[1,2]},"geometry":null})", " | errors=0"},
      {R"({"type":"Feature","extra":{"type":"Point","coordinates":[1,2]},"geometry":null})", " | errors=0"},
      {R"({"type":"Point","coordinates":[1,2],"extra":{"type":"Point","coordinates":[3,4]}})", "2000000,1000000 | errors=0"},
      {R"({"type":"FeatureCollection","features":[],"coordinates":[1,2]})", " | errors=0"},
      {R"({"type":"Topology","coordinates":[1,2]})", " | errors=0"},
      {R"({"type":"GeometryCollection","coordinates":[1,2],"geometries":[]})", " | errors=0"},
  });
}

// JSON leaves the order of members open, so coordinates that come first cannot yet be judged:
// [1,2] is a position in a Point but two errors' worth of non-positions in a LineString. In the
// second case the late type yields one record and two errors, for [3] and "x"; without a fitting
// type nothing is counted at all.
TEST(GeoJsonReader, ATypeAfterTheCoordinatesStillDecides) {
  expect_all({
      {R"({"coordinates":[[[0,0],[1,0],[0,0]]],"type":"Polygon"})", "0,0;0,1000000;0,0 | errors=0"},
      {R"({"coordinates":[[1,2],[3],"x"],"type":"LineString"})", "2000000,1000000 | errors=2"},
      {R"({"coordinates":[1,2],"type":"Topology"})", " | errors=0"},
      {R"({"coordinates":[1,2]})", " | errors=0"},
      {R"({"geometry":{"coordinates":[1,2],"type":"Point"},"type":"Feature"})", "2000000,1000000 | errors=0"},
      // An object's kept coordinates are its own: a geometry read among its members before its
      // type keeps its own, and neither is lost nor written twice.
      {R"({"coordinates":[[1,2]],"geometries":[{"coordinates":[[3,4]],"type":"MultiPoint"}],"type":"MultiPoint"})",
       "4000000,3000000;2000000,1000000 | errors=0"},
  });
}

// Coordinates kept until the type comes give the records and errors that the same coordinates
// read after their type give, whatever their shape: plain positions at the wrong level, long
// ones, ones over several lines, and what is no position at all.
TEST(GeoJsonReader, KeptCoordinatesReadAsTheSameCoordinatesAfterTheType) {
  // The finished position has 302 numbers in 605 bytes, so keeping coordinates is also tried with
  // one far longer than the usual pair.
  std::string long_position = "[1,2";
  for (int i = 0; i < 300; ++i) long_position += ",7";
  long_position += "]";
  // No expected records are listed, because the same object with its type first serves as the
  // expectation. The table can thus hold any shape, including ones at the wrong depth for their
  // type.
  const struct {
    const char* type;
    std::string coordinates;
  } cases[] = {
      {"Point", "[1,2]"}, {"Point", "[1,2,3]"}, {"Point", "[[1,2]]"}, {"Point", "[1]"}, {"Point", "5"},
      {"Point", "[1,{\"a\":[3,4]},2]"}, {"Point", "[ 1 ,\n 2 ]"},
      {"MultiPoint", "[[1,2],[3,4,5]]"}, {"MultiPoint", "[1,2]"}, {"MultiPoint", "[[1,2],[[3,4]],[5,6]]"},
      {"MultiPoint", "[" + long_position + ",[3,4]]"},
      {"LineString", "[[1,2],[3],\"x\",[5,6],null,[1e400,-1e400]]"},
      {"LineString", "[\n[\n1,\n2\n],\n[3,\n4]\n]"},
      {"Polygon", "[[[0,0],[1,0],[0,0]],[[2,2],[3,3]]]"}, {"Polygon", "[[1,2],[3,4]]"},
      {"Polygon", "[[" + long_position + "]]"}, {"Polygon", "[" + long_position + "]"},
      {"MultiPolygon", "[[[[1,2],[3,4]]],[[[5,6]]]]"}, {"MultiPolygon", "[[1,2]]"}, {"MultiPolygon", "[]"},
      {"Topology", "[[1,2]]"},
  };
  for (const auto& c : cases) {
    const std::string type = std::string("\"type\":\"") + c.type + "\"";
    const std::string coordinates = "\"coordinates\":" + c.coordinates;
    // The two documents differ only in the order of the two members, so any difference in the
    // result comes from keeping the coordinates.
    const std::string before = "{" + type + "," + coordinates + "}";
    const std::string after = "{" + coordinates + "," + type + "}";
    EXPECT_EQ(records(after), records(before)) << after;
    // Inside a Feature of a collection, between others, as files with sorted keys have them.
    const std::string feature_before = R"({"type":"FeatureCollection","features":[{"geometry":)" + before +
                                       R"(},{"geometry":{"type":"Point","coordinates":[8,9]}}]})";
    // Here the collection's own type comes last as well, so its features are read before it is
    // known. The second point, 8,9, would show coordinates or errors left over from the first
    // geometry.
    const std::string feature_after = R"({"features":[{"geometry":)" + after +
                                      R"(},{"geometry":{"coordinates":[8,9],"type":"Point"}}],"type":"FeatureCollection"})";
    EXPECT_EQ(records(feature_after), records(feature_before)) << feature_after;
  }
}

// Kept coordinates are written when their type arrives, so records may come in another order than
// the coordinates stand in the file: in the first case 5,6 is written before 1,2 and 3,4. The case
// with an array at the top gives nothing, even for the well-formed Point inside it.
TEST(GeoJsonReader, KeptCoordinatesMakeWayForOtherRecordsAndGoWhenNoTypeReadsThem) {
  expect_all({
      // Another geometry's records come first: this object's are read once its type comes.
      {R"({"coordinates":[[1,2],[3,4]],"geometries":[{"type":"Point","coordinates":[5,6]}],"type":"MultiPoint"})",
       "6000000,5000000;2000000,1000000;4000000,3000000 | errors=0"},
      // The last "coordinates" counts.
      {R"({"coordinates":[[1,2]],"coordinates":[[3,4]],"type":"MultiPoint"})", "4000000,3000000 | errors=0"},
      // A Feature's own coordinates are no geometry's; nor are a Topology's; nor are ones without a type.
      {R"({"coordinates":[1,2],"type":"Feature","geometry":{"type":"Point","coordinates":[3,4]}})",
       "4000000,3000000 | errors=0"},
      {R"([{"coordinates":[1,2]},{"coordinates":[3,4],"type":"Topology"},{"type":"Point","coordinates":[5,6]}])",
       " | errors=0"},
      {R"({"type":"GeometryCollection","geometries":[{"coordinates":[1,2]},{"coordinates":[3,4],"type":"Point"}]})",
       "4000000,3000000 | errors=0"},
  });
}

// EPSG:4326 is accepted under two spellings, and its positions are still read longitude first:
// [1,2] gives 2000000,1000000 just as CRS84 does.
TEST(GeoJsonReader, OnlyWgs84InLongitudeLatitudeOrderIsRead) {
  // The members come without the enclosing braces, so a crs member can be added after the
  // coordinates. The position has then been read before the system is known, and an unsupported
  // one must still fail the whole conversion.
  const std::string point = R"("type":"Point","coordinates":[1,2])";
  // Builds the "name" form of the member; the "link" and null forms are written out in the table.
  const auto crs = [&](std::string_view name) {
    return "{" + point + R"(,"crs":{"type":"name","properties":{"name":")" + std::string(name) + "\"}}}";
  };
  // The last two cases mark the limit of 80 bytes for the name shown. After 79 letters the
  // two-byte Ж would end at byte 81, so it is dropped whole and an ellipsis follows; after 78 it
  // ends exactly at byte 80 and the name stays complete.
  expect_all({
      {crs("urn:ogc:def:crs:OGC:1.3:CRS84"), "2000000,1000000 | errors=0"},
      {crs("EPSG:4326"), "2000000,1000000 | errors=0"},
      {crs("urn:ogc:def:crs:EPSG::4326"), "2000000,1000000 | errors=0"},
      {"{" + point + R"(,"crs":null})", "2000000,1000000 | errors=0"},
      {crs("EPSG:3857"), "fail: система координат «EPSG:3857» не поддерживается: нужна WGS 84 (долгота, широта)"},
      {crs("urn:ogc:def:crs:EPSG::3857"),
       "fail: система координат «urn:ogc:def:crs:EPSG::3857» не поддерживается: нужна WGS 84 (долгота, широта)"},
      {"{" + point + R"(,"crs":{"type":"link","properties":{"href":"x"}}})",
       "fail: система координат «link» не поддерживается: нужна WGS 84 (долгота, широта)"},
      {R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{)" + point +
           R"(}}],"crs":{"type":"name","properties":{"name":"EPSG:2056"}}})",
       "fail: система координат «EPSG:2056» не поддерживается: нужна WGS 84 (долгота, широта)"},
      // A long name is cut between letters, never inside one, and shows that it was cut.
      {crs(std::string(79, 'x') + "Жy"),
       "fail: система координат «" + std::string(79, 'x') + "…» не поддерживается: нужна WGS 84 (долгота, широта)"},
      {crs(std::string(78, 'x') + "Ж"),
       "fail: система координат «" + std::string(78, 'x') + "Ж» не поддерживается: нужна WGS 84 (долгота, широта)"},
  });
}

// In the first two cases a good position stands before the fault, but the result is the failure
// alone, with no records beside it.
TEST(GeoJsonReader, MalformedJsonFailsTheWholeConversion) {
  // Columns count from 1, and a line feed starts a new line. The cut-off document has 35
  // characters, so its error stands at column 36, just past the end. The brackets exceed the depth
  // limit by one, and that is reported at the bracket that passes it, before the missing ends
  // could matter.
  expect_all({
      {R"({"type":"Point","coordinates":[1,2]})" "\n,", "fail: JSON: строка 2, столбец 1: лишний текст после документа"},
      {R"({"type":"Point","coordinates":[1,2])", "fail: JSON: строка 1, столбец 36: файл оборван посреди значения"},
      {R"({"type":"Point","coordinates":[1,+2]})", "fail: JSON: строка 1, столбец 34: неожиданный символ «+»"},
      {"", "fail: JSON: строка 1, столбец 1: файл пуст"},
      {std::string(JsonPullReader::max_depth + 1, '['),
       "fail: JSON: строка 1, столбец 10001: массивы и объекты вложены глубже 10000 уровней"},
  });
  std::string nested = R"({"type":"Point","coordinates":[1,2]})";
  // Each turn adds an object and an array, so 70 turns reach a JSON depth of 142 with the point
  // itself. That is far below the JSON limit, which leaves the separate limit of 64 collections as
  // the one that fails.
  for (int i = 0; i < 70; ++i) nested = R"({"type":"GeometryCollection","geometries":[)" + nested + "]}";
  EXPECT_EQ(records(nested), "fail: строка 1: коллекции геометрий вложены глубже 64 уровней");
}

// The numbers after each name are the first record and the count, and the parts follow one another
// without gaps: 0+3, 3+3, 6+2, 8+1, 9+2, 11+3, 14+3. A polygon's first ring is the outer contour
// and its next the inner one, while all the points of a MultiPoint share one part.
TEST(GeoJsonReader, EachRingLineAndPointSetIsAPartNamedByItsFeature) {
  // "name" wins over "title", which serves only when there is no name, and properties work both
  // before and after the geometry. A name that is a number counts as none, so those points have an
  // empty name.
  EXPECT_EQ(parts_of(R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{"name":"Участок","title":"нет"},"geometry":{"type":"Polygon",
        "coordinates":[[[0,0],[1,0],[0,0]],[[0.1,0.1],[0.2,0.1],[0.1,0.1]]]}},
      {"type":"Feature","geometry":{"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6]]]},
        "properties":{"title":"Трасса"}},
      {"type":"Feature","geometry":{"type":"MultiPoint","coordinates":[[1,2],[3,4]]},"properties":{"name":5}},
      {"type":"Feature","geometry":{"type":"MultiPolygon","coordinates":[[[[1,2],[3,4],[1,2]]],[[[5,6],[7,8],[5,6]]]]}}]})"),
            "внешний контур «Участок» 0+3; внутренний контур «Участок» 3+3; линия «Трасса» 6+2; линия «Трасса» 8+1; "
            "точка «» 9+2; внешний контур «» 11+3; внешний контур «» 14+3");
  // A geometry outside any feature still makes a part, with an empty name.
  EXPECT_EQ(parts_of(R"({"type":"Point","coordinates":[1,2]})"), "точка «» 0+1");
}

TEST(GeoJsonReader, ObjectsOfUnknownTypesAreWarned) {
  const ConversionAccount account = account_of(R"({"type":"FeatureCollection","features":[
      {"type":"Feature","geometry":{"type":"Circle","coordinates":[1,2]}},
      {"type":"Feature","geometry":{"coordinates":[1,2]}},
      7]})");
  EXPECT_EQ(account.unknown_types.count, 3u);
  EXPECT_EQ(account.unknown_types.first_type, "Circle");
  EXPECT_EQ(account.unknown_types.first_line, 2u);
  const std::vector<std::string> warnings = account_warnings(account);
  // Guards back() below, which is undefined for an empty list.
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back(), "пропущено объектов неизвестного типа: 3 (первый: «Circle», строка 2)");
  EXPECT_EQ(account_of(R"({"type":"Point","coordinates":[1,2]})").unknown_types.count, 0u);
  // An array as the whole document counts once as an unknown object; its numbers are not counted
  // one by one.
  EXPECT_EQ(account_of("[1,2]").unknown_types.count, 1u);
}

TEST(GeoJsonReader, RejectedPositionsAreKeptWithTheirText) {
  const ConversionAccount account = account_of("{\"type\":\"LineString\",\n\"coordinates\":[[1],\n[1,\"x\"],null]}");
  // The checks below index three entries, so a shorter list has to end the test here.
  ASSERT_EQ(account.passed.first.size(), 3u);
  EXPECT_EQ(account.passed.first[0].text, "[1]");
  EXPECT_EQ(account.passed.first[0].line, 2u);
  EXPECT_EQ(account.passed.first[1].text, "[1,\"x\"]");
  EXPECT_EQ(account.passed.first[1].line, 3u);
  EXPECT_EQ(account.passed.first[2].text, "null");
}

TEST(GeoJsonReader, ARejectedPositionsTextIsCutBeforeACharacterNotInsideIt) {
  // The single-byte "a" shifts the two-byte letters by one. Without it the two characters before
  // them and 31 letters would make exactly 64 bytes, and the cut would fall between letters
  // anyway.
  std::string long_text = "a";
  for (int i = 0; i < 60; ++i) long_text += "ж";
  const ConversionAccount account = account_of(R"({"type":"MultiPoint","coordinates":[[")" + long_text + R"("]]})");
  // The bad position is one entry however long it is; only its stored text is shortened.
  ASSERT_EQ(account.passed.first.size(), 1u);
  // "[\"a" and 30 two-byte letters make 63 bytes: the 31st letter does not fit the 64.
  EXPECT_EQ(account.passed.first[0].text, "[\"a" + long_text.substr(1, 60));
}

}  // namespace
}  // namespace quorvela
