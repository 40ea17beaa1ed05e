/*
 * Checks KML reading at two levels: read_kml on documents held in memory, and convert() with
 * kml_format from a file on disk to CE0001.INT. The in-memory results are flattened to one string,
 * so a case is just an input and the text it must give. Tuples come in as longitude,latitude and
 * go out as latitude,longitude in millionths, which is why expected pairs look swapped. A bad
 * tuple only raises the error count, while bad markup, an unknown escape, invalid UTF-8 or a
 * failed read turns the whole result into an error. The tuple split is also compared with a
 * separate model.
 */
#include "convert/account/account_recorder.h"
#include "convert/readers/kml_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/status_text.h"
#include "fuzz/tuple_model.h"
#include "tests/support/sources.h"
#include "tests/support/os_text.h"
#include "tests/support/read_sweep.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/summary_counts.h"

namespace quorvela {
namespace {

using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// "records | errors=E", or "fail: <display text>"; the same at every read size.
std::string kml(std::string_view document, std::uint64_t size_hint = 0) {
  return testing::read_at_every_size(document, read_kml, true, size_hint);
}

// The element stands alone, without a kml root or a Placemark, because the reader asks for
// neither.
std::string in_coordinates(std::string_view text) { return "<coordinates>" + std::string(text) + "</coordinates>"; }

struct KmlCase {
  // A std::string rather than a C string, since the UTF-16 case holds zero bytes and is built with
  // an explicit length.
  std::string input;
  std::string expected;
};

// A tuple needs two leading numbers; whatever follows the second comma is ignored, even "abc". So
// "37,6,55,7" is longitude 37 and latitude 6, not two decimal-comma numbers. A space after the
// comma splits the pair into two tuples that each fail, hence errors=2 for "37.617778, 55.755826".
TEST(KmlReader, Tuples) {
  // Halves round away from zero: 0.0000005 is 0.5 millionths and becomes 1, 0.0000025 becomes 3.
  // NaN becomes 0 and infinity saturates at 2147483647. Escapes are decoded before the split, so
  // &#44; separates numbers and &#32; separates tuples. Failure offsets count from the start of
  // the element's text: in "30.5,60.25 &nbsp;" the ampersand is byte 11, so the name spans 12..16.
  const std::vector<KmlCase> cases = {
      {"37.617778,55.755826", "55755826,37617778 | errors=0"},
      {"37.617778,55.755826,0", "55755826,37617778 | errors=0"},
      {"37.617778,55.755826,abc", "55755826,37617778 | errors=0"},
      {"37.617778,55.755826,", "55755826,37617778 | errors=0"},
      {"37.617778", " | errors=1"},
      {"37.617778;55.755826", " | errors=1"},
      {",55.755826", " | errors=1"},
      {"37.617778,", " | errors=1"},
      {"37,6,55,7", "6000000,37000000 | errors=0"},
      {"1e1,-.5", "-500000,10000000 | errors=0"},
      {"nan,inf", "2147483647,0 | errors=0"},
      {"0.0000005,0.0000025", "3,1 | errors=0"},
      {"37.617778, 55.755826", " | errors=2"},
      {"37.6,55.7 name 1,2,3", "55700000,37600000;2000000,1000000 | errors=1"},
      {"+1,-2 1,,2 a,b", "-2000000,1000000 | errors=2"},
      {"0.261327,-30.1234567", "-30123457,261327 | errors=0"},
      {"1,2\xC2\xA0" "3,4\xE3\x80\x80" "5,6\xC2\x85" "7,8\xE2\x80\xA9" "9,10\x0B" "11,12", "2000000,1000000;4000000,3000000;6000000,5000000;8000000,7000000;10000000,9000000;12000000,11000000 | errors=0"},
      {"1,2\xE2\x80\x8B" "3,4", " | errors=1"},
      {"1,2\xEF\xBB\xBF", " | errors=1"},
      {"30.5&#44;60.25", "60250000,30500000 | errors=0"},
      {"1,2&#32;3,4 &amp; x", "2000000,1000000;4000000,3000000 | errors=2"},
      {"30.5,60.25 &nbsp;",
       "fail: Error while escaping character at range 12..16: Unrecognized escape symbol: \"nbsp\""},
      {"37.6,\xC0" "5", "fail: Malformed UTF-8 input: invalid utf-8 sequence of 1 bytes from index 5"},
      {"\n   37.6,55.7\n   ", "55700000,37600000 | errors=0"},
  };
  for (const auto& c : cases) EXPECT_EQ(kml(in_coordinates(c.input)), c.expected) << c.input;
}

// The tuple split against a byte-at-a-time model of the rule (tuples at white space, pieces at
// commas): a comma, ASCII and multi-byte white space, and non-ASCII bytes that are no white
// space, each at every position of the tuples, the text at every alignment to the 16-byte
// blocks and the 64-byte windows (the white space before it, which may also fill whole
// windows). The tuples span several windows, with one longer than a window, and hold the usual
// coordinates, which go the fixed-point way.
std::string model_text(std::string_view text) {
  // The model gets the raw text while the reader gets it inside an element, so the two agree only
  // for text without '&' or '<', which the reader would decode or take as markup. The inserts
  // below keep to that.
  const fuzz::ModelTuples model = fuzz::model_of_tuples(text);
  return testing::records_text(model.points.bytes()) + " | errors=" + std::to_string(model.errors);
}

TEST(KmlReader, TupleSplitAtEveryPositionAndAlignment) {
  // The run from 1 to 30 is one tuple of 80 bytes, the one longer than a 64-byte window. The rest
  // mix tabs, newlines, double spaces, signs and more digits than the six decimals kept.
  const std::string tuples =
      "1.5,2.25,0 -3.125,4.5\n\t5,6 7.75,8.5,9,10  11.5,12.5,0 -37.6177785,55.7558265,0\n    "
      "-149.299073,61.218056 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30 "
      "179.9999995,-89.99999995,100";
  // White space and other characters are paired on shared leading bytes: C2 A0 separates tuples
  // but C2 A9 does not, E2 80 A8 does but E2 80 8B does not. A scan that decided on the first byte
  // alone would fail here. Each insert is a whole UTF-8 sequence placed between ASCII bytes, so
  // the text stays valid and no case ends in an encoding failure.
  const char* const inserts[] = {",", " ", "\n", "\x0B", "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\xA8",
                                 "\xD0\x96", "\xC2\xA9", "\xE2\x80\x8B", "\xE1\x9A\x80", "x"};
  std::vector<std::size_t> leads;
  for (std::size_t lead = 0; lead < 64; ++lead) leads.push_back(lead);
  for (const std::size_t lead : {64u, 65u, 127u, 128u, 129u}) leads.push_back(lead);  // windows of white space only
  for (const std::size_t lead : leads) {
    // The end position is included, so each insert is also tried after the last tuple.
    for (std::size_t at = 0; at <= tuples.size(); ++at) {
      for (const char* insert : inserts) {
        const std::string text = std::string(lead, ' ') + tuples.substr(0, at) + insert + tuples.substr(at);
        const std::string document = in_coordinates(text);
        // One plain read per document instead of the sweep over read sizes: the three loops
        // already make well over a hundred thousand documents.
        MemorySource source(document);
        EXPECT_EQ(testing::records(read_with_account(read_kml, source), true), model_text(text))
            << "lead " << lead << ", at " << at << ": " << ::testing::PrintToString(text);
      }
    }
  }
}

// A start tag whose name ends in "coordinates", case-sensitively, makes the reader take the next
// text that is not just white space, wherever it stands. That is why "Gate" in a later name
// element counts as a bad tuple after an empty coordinates element, while a self-closing tag takes
// nothing. Only one text is taken per start tag: after a comment or a nested element has split the
// content, "3,4" is dropped.
TEST(KmlReader, WhichTextIsTaken) {
  // CDATA is passed over and does not use up the wait for text. Text that is not taken is not
  // decoded either, so &nbsp; and a stray 0xC0 in a description do no harm. Markup is still
  // checked to the end, yet a document that merely stops inside open elements succeeds with what
  // it had.
  const std::vector<KmlCase> cases = {
      {"<kml><Placemark><kml:coordinates>1,2</kml:coordinates></Placemark></kml>", "2000000,1000000 | errors=0"},
      {"<xcoordinates a='1'>1,2</xcoordinates>", "2000000,1000000 | errors=0"},
      {"<Coordinates>1,2</Coordinates>", " | errors=0"},
      {"<coordinatesX>1,2</coordinatesX>", " | errors=0"},
      {"<coordinates/><name>1,2</name>", " | errors=0"},
      {"<coordinates></coordinates><coordinates/><name>Gate</name>", " | errors=1"},
      {"<coordinates>\n  </coordinates><description>3,4 x</description>", "4000000,3000000 | errors=1"},
      {"<coordinates><coordinates>1,2</coordinates>3,4</coordinates>", "2000000,1000000 | errors=0"},
      {"<coordinates>1,2<!-- c -->3,4</coordinates>", "2000000,1000000 | errors=0"},
      {"<coordinates><!-- c -->1,2</coordinates>", "2000000,1000000 | errors=0"},
      {"<coordinates><![CDATA[1,2]]></coordinates><name>x</name>", " | errors=1"},
      {"<coordinates><b>1,2</b>3,4</coordinates>", "2000000,1000000 | errors=0"},
      {"<name>1,2</name><coordinates>3,4</coordinates>", "4000000,3000000 | errors=0"},
      {"<description>&nbsp; \xC0</description><coordinates>3,4</coordinates>", "4000000,3000000 | errors=0"},
      {"<coordinates>1,2</coordinates><a></b>", "fail: XML ошибка: Expecting </a> found </b>"},
      {"<coordinates>1,2</coordinates><!-- end", "fail: XML ошибка: Unexpected EOF during reading Comment"},
      {"</coordinates>", "fail: XML ошибка: Expecting </> found </coordinates>"},
      {"<kml><Placemark><coordinates>1,2 3,4", "2000000,1000000;4000000,3000000 | errors=0"},
      {"", " | errors=0"},
      {"just some words, no markup", " | errors=0"},
      {"\xEF\xBB\xBF<coordinates>1,2</coordinates>", "2000000,1000000 | errors=0"},
      {std::string("\xFF\xFE<\0c\0o\0o\0r\0d\0i\0n\0a\0t\0e\0s\0>\0" "1\0,\0" "2\0", 34), "2000000,1000000 | errors=0"},  // UTF-16
  };
  for (const auto& c : cases) EXPECT_EQ(kml(c.input), c.expected) << c.input;
}

TEST(KmlReader, ARingOfFiveTuplesOnePerLine) {
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
      "  <Placemark><Polygon><outerBoundaryIs><LinearRing>\n    <coordinates>\n"
      "      37.61,55.75,0\n      37.62,55.75,0\n      37.62,55.76,0\n      37.61,55.76,0\n      37.61,55.75,0\n"
      "    </coordinates>\n  </LinearRing></outerBoundaryIs></Polygon></Placemark>\n</kml>\n";
  // The closing tuple repeats the first and is kept, so a ring of four corners gives five records.
  EXPECT_EQ(kml(doc), "55750000,37610000;55750000,37620000;55760000,37620000;55760000,37610000;55750000,37610000 | errors=0");
}

// The document runs to roughly a quarter of a megabyte, so tags, names and numbers fall across
// many different chunk borders.
TEST(KmlReader, TheSameResultWhateverTheChunks) {
  std::string doc = "<kml>";
  for (int i = 0; i < 3000; ++i) {
    doc += "<Placemark><name>n" + std::to_string(i) + "</name><coordinates>" + std::to_string(i % 180) + "." +
           std::to_string(i) + "," + std::to_string(i % 90) + ".5,0 bad</coordinates></Placemark>\n";
  }
  doc += "</kml>";
  const std::string whole = kml(doc);
  // Each placemark carries one "bad" tuple. Without this check, the comparisons below would also
  // pass if every read failed in the same way.
  EXPECT_NE(whole.find("errors=3000"), std::string::npos);
  // The input-size hint only sizes the record buffer.
  for (const std::uint64_t hint : {std::uint64_t{1}, std::uint64_t{doc.size()}, std::uint64_t{1} << 40}) {
    EXPECT_EQ(kml(doc, hint), whole) << hint;
  }
}

// The sweep compares the account too: parts, names and rejected tuples far past the first read
// buffer, a name cut at the cap, a part whose Placemark is named after its geometry.
TEST(KmlReader, TheAccountAfterManyRefillsIsTheSameAtEveryReadSize) {
  std::string doc = "<kml>\n";
  for (int i = 0; i < 300; ++i) {
    doc += "<Placemark><name>" + std::string(70, static_cast<char>('a' + i % 26)) + "</name><LineString><coordinates>\n";
    // Placemarks 99, 199 and 299 get a rejected tuple between two good ones, so each line still
    // yields two records.
    doc += i % 100 == 99 ? "1,2 bad 3,4\n" : "1,2 3,4\n";
    doc += "</coordinates></LineString></Placemark>\n";
  }
  doc += "<Placemark><Point><coordinates>5,6</coordinates></Point><name>Поздно</name></Placemark></kml>";
  const std::string records = kml(doc);
  EXPECT_TRUE(records.ends_with(" | errors=3")) << records.substr(records.size() - 20);
  MemorySource whole(doc);
  const auto read = read_with_account(read_kml, whole);
  ASSERT_TRUE(read);
  const ConversionAccount& account = read->account;
  // Fatal on a mismatch, because the checks below index up to part 300.
  ASSERT_EQ(account.parts.size(), 301u);
  // Two records per placemark put the first record of part 99 at 198.
  EXPECT_EQ(account.parts[99], (RecordPart{198, 2, 1, PartShape::line_string, 99}));
  // 99 % 26 is 21, the letter 'v'. The 70-byte name is cut to 61 letters plus the three-byte
  // ellipsis, 64 bytes in all.
  EXPECT_EQ(account.name_of(account.parts[99]), std::string(61, 'v') + "…");
  EXPECT_EQ(account.parts[300], (RecordPart{600, 1, 0, PartShape::point, 300}));
  EXPECT_EQ(account.name_of(account.parts[300]), "Поздно");
  const std::string fields = testing::account_fields(account);
  EXPECT_EQ(fields.substr(fields.find("passed:"), fields.find("\nline_count:") - fields.find("passed:")),
            "passed: kind 0 count 3 [300:bad] [600:bad] [900:bad]");
}

// The same 5 given to the source must come back as the system error in the text. The kind is
// xml_io, apart from the plain xml of a markup error, although both texts start with the same
// prefix.
TEST(KmlReader, AReadFailureIsAnXmlIoError) {
  testing::FailingSource source("<coordinates>1,2</coordinates>", 5);
  auto read = read_with_account(read_kml, source);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().display_text(), "XML ошибка: I/O error: " + os_error_text(platform::OsError{5}));
  EXPECT_EQ(read.error().kind(), ConversionError::Kind::xml_io);
}

TEST(ConvertKml, WritesTheRecordsAndReports) {
  ScratchDir dir;
  write_file(dir.path() / "zone.kml", "<kml><coordinates>37.617778,55.755826,0</coordinates></kml>");
  // The old file is far longer than the new content, so leftover bytes would show if it were
  // overwritten without being cut.
  write_file(dir.path() / "CE0001.INT", std::string(800, 'x'));
  auto result = convert(kml_format, dir.at("zone.kml"), dir.directory());
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(testing::counts_of(*result), (testing::SummaryCounts{1, 0, 8}));
  EXPECT_EQ(kml_success_text(*result), "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT");
  // Two little-endian 32-bit integers, latitude first: 0x0352C432 is 55755826 and 0x023E0072 is
  // 37617778.
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), "32 C4 52 03 72 00 3E 02");
}

// Finding no coordinates is a success, even for text that is not XML, and it replaces the previous
// output with an empty file.
TEST(ConvertKml, NoCoordinatesStillWritesAnEmptyFile) {
  for (const std::string doc : {"", "plain text", "<kml><Document/></kml>"}) {
    ScratchDir dir;
    write_file(dir.path() / "zone.kml", doc);
    write_file(dir.path() / "CE0001.INT", "old");
    auto result = convert(kml_format, dir.at("zone.kml"), dir.directory());
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(kml_success_text(*result), "Успешно: 0 точек записано, 0 ошибок, 0 байт -> CE0001.INT");
    EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "");
  }
}

// Every input has a good tuple before the fault, so output written while reading would already
// have changed the file. The old content must survive instead.
TEST(ConvertKml, AFaultAfterGoodCoordinatesWritesNothing) {
  using Kind = ConversionError::Kind;
  const struct {
    std::string input;
    Kind kind;
    std::string expected;
  } cases[] = {
      {"<a><coordinates>1,2</coordinates></b>", Kind::xml, "Ошибка: XML ошибка: Expecting </a> found </b>"},
      {"<coordinates>1,2</coordinates><!-- x", Kind::xml, "Ошибка: XML ошибка: Unexpected EOF during reading Comment"},
      {"<coordinates>1,2</coordinates><coordinates>3,&bad;</coordinates>", Kind::unescape,
       "Ошибка: Error while escaping character at range 3..6: Unrecognized escape symbol: \"bad\""},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case, so no case sees the output of an earlier one.
    ScratchDir dir;
    write_file(dir.path() / "zone.kml", c.input);
    write_file(dir.path() / "CE0001.INT", "previous");
    auto result = convert(kml_format, dir.at("zone.kml"), dir.directory());
    ASSERT_FALSE(result) << c.input;
    EXPECT_EQ(result.error().kind(), c.kind) << c.input;
    EXPECT_EQ(failure_text(result.error()), c.expected);
    EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous");
  }
}

}  // namespace
}  // namespace quorvela
