/*
 * Pins down which zones read_xml_zones turns into records, and that markup it cannot follow ends
 * the reading without an error. The table tests pass through expect_all to zones, which reads each
 * document at several read sizes, so a row checks its rule and its independence from buffer splits
 * together. Tests that need the account or the error call read_with_account on a source of their
 * own. The ConvertXml tests run the whole conversion, from a file in a scratch folder to
 * CE0001.INT and its status text.
 */
#include "convert/account/account_recorder.h"
#include "convert/readers/xml_zones_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/status_text.h"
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

// The records as "lat,lon;...", or "fail: <display text>"; the same at every read size.
std::string zones(std::string_view document, std::uint64_t size_hint = 0) {
  return testing::read_at_every_size(document, read_xml_zones, false, size_hint);
}

// An empty `expected` means the reading succeeded and gave no record; a failed reading would show
// as "fail: ..." and not match it.
struct ZoneCase {
  std::string input;
  std::string expected;
};

void expect_all(const std::vector<ZoneCase>& cases) {
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the printed input
  // tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(zones(c.input), c.expected) << c.input;
}

// A zone gives a record at any depth, with or without a root, but only when it closes itself and
// is named exactly "Zone"; elements still open at the end take nothing back. The UTF-16 literal is
// split before its digits, since \01 would be read as one octal escape, and carries its length, 2
// + 23 * 2 = 48, because it holds zero bytes.
TEST(XmlZones, WhereZonesStand) {
  expect_all({
      {"<Zones><Zone lat=\"1\" lon=\"2\"/></Zones>", "1000000,2000000"},
      {"<Zone lat='1' lon='2'/><Other/><Zone lat='3' lon='4'/>", "1000000,2000000;3000000,4000000"},
      {"<a><b><c><Zone lat='1' lon='2'/></c></b></a>", "1000000,2000000"},
      {"<Zone><Zone lat='1' lon='2'/></Zone>", "1000000,2000000"},
      {"<Zone lat='1' lon='2'></Zone>", ""},
      {"<Zone lat='1' lon='2'>  </Zone><Zone lat='3' lon='4' />", "3000000,4000000"},
      {"<zone lat='1' lon='2'/><ZONE lat='1' lon='2'/><x:Zone lat='1' lon='2'/><Zone2 lat='1' lon='2'/>", ""},
      {"<!-- <Zone lat='1' lon='2'/> --><![CDATA[<Zone lat='3' lon='4'/>]]>", ""},
      {"<Zone lat='1' lon='2'/> text <Zone lat='3' lon='4'/>", "1000000,2000000;3000000,4000000"},
      {"<a><Zone lat='1' lon='2'/><b><Zone lat='3' lon='4'/>", "1000000,2000000;3000000,4000000"},
      {"\xEF\xBB\xBF<Zone lat='1' lon='2'/>", "1000000,2000000"},
      {std::string("\xFF\xFE<\0Z\0o\0n\0e\0 \0l\0a\0t\0=\0'\0" "1\0'\0 \0l\0o\0n\0=\0'\0" "2\0'\0/\0>\0", 48), "1000000,2000000"},  // UTF-16
      {"", ""},
      {"plain words, no markup", ""},
      {std::string("\x00\x01\x02\xFF\xFE binary \x89PNG", 17), ""},
  });
}

// Tags that the reading at the quotes takes on its own, and tags it must leave to the attribute
// scan (malformed gaps, more quotes than are kept, text after the values): all as the rule says.
TEST(XmlZones, TheOnePassAtTheQuotesAgreesWithTheScan) {
  // Nine quoted attributes ahead of lat and lon, so the values that matter come after many others.
  std::string many = "<Zone";
  for (int i = 0; i < 9; ++i) many += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
  // The first lat and the first lon decide: lat='1' lat='2' lon='3' lon='4' gives 1000000,3000000,
  // while lat='x' lat='1' gives nothing, as a bad first value is not replaced by a later good one.
  // Malformed pieces between attributes are passed over without costing the zone.
  expect_all({
      {"<Zone lat='1' lat='2' lon='3' lon='4'/>", "1000000,3000000"},
      {"<Zone lat='x' lat='1' lon='2'/>", ""},
      {"<Zone\tlat\n=\r'1'lon='2'/>", "1000000,2000000"},
      {"<Zone ='0' lat='1' lon='2'/>", "1000000,2000000"},
      {"<Zone a=1 lat='2' lon='3'/>", "2000000,3000000"},
      {"<Zone flag lat='1' lon='2'/>", "1000000,2000000"},
      {"<Zone a= lat='2' lon='3'/>", "2000000,3000000"},
      {"<Zone lat=x'5' lon='3'/>", ""},
      {"<Zone lat='1' lon='2' trailing words/>", "1000000,2000000"},
      {"<Zone lat='1' trailing lon='2'/>", "1000000,2000000"},
      {"<Zone lat='1' x='y' z/>", ""},
      {"<Zone a'b'='c' lat='1' lon='2'/>", "1000000,2000000"},
      {"<Zone lat=\"1'\" lon='2\"'/>", ""},
      {"<Zone lat=\">1\" lon='2'/>", ""},
      {many + " lat='1' lon='2'/>", "1000000,2000000"},
      {many + " lat='1' lon='2' lat=x/>", "1000000,2000000"},
      {"<Zone lon='2' k1='1' k2='2' k3='3' k4='4' k5='5' k6='6' k7='7' lat='1'/>", "1000000,2000000"},
      // The name before "=" runs back to white space, another "=" or the value before it.
      {"<Zone x=lat='1' lon='2'/>", "1000000,2000000"},
      {"<Zone a b c lat = '1' lon=\n'2'/>", "1000000,2000000"},
      {"<Zone lat='1'lon='2'/>", "1000000,2000000"},
      {"<Zone xlat='1' lon='2'/><Zone lat='1' alon='2'/><Zone lat='1' lon'='2'/>", ""},
      {"<Zone lat = = '1' lon='2'/><Zone lat= ='1' lon='2'/>", ""},
      {"<Zone lat='1' lon '2'/><Zone lat='1' lon='2' x '3'/><Zone lat='1' name='x'/>", "1000000,2000000"},
      {"<Zone = = lat='1' =lon='2'/>", "1000000,2000000"},
  });
}

TEST(XmlZones, AttributesAndValues) {
  expect_all({
      {"<Zone lon='2' lat='1'/>", "1000000,2000000"},
      {"<Zone\n   lat = '55.5'\r\n\tlon\t=\t\"37.25\"\n/>", "55500000,37250000"},
      {"<Zone id='7' lat='1' name='x' lon='2' extra=\"\"/>", "1000000,2000000"},
      {"<Zone LAT='1' lon='2'/><Zone lat='1' x:lon='2'/><Zone lat='1'/><Zone lon='2'/>", ""},
      {"<Zone lat='' lon='2'/>", ""},
      {"<Zone lat=' 1' lon='2'/><Zone lat='1 ' lon='2'/><Zone lat='1,5' lon='2'/>", ""},
      {"<Zone lat='1,000' lon='2'/><Zone lat='&#49;' lon='2'/><Zone lat='1&amp;' lon='2'/>", ""},
      {"<Zone lat='5e-1' lon='+.5'/><Zone lat='55.' lon='-1E2'/>", "500000,500000;55000000,-100000000"},
      {"<Zone lat='nan' lon='NaN'/><Zone lat='inf' lon='-inf'/><Zone lat='2148' lon='-2148'/>",
       "0,0;2147483647,-2147483648;2147483647,-2147483648"},
      {"<Zone lat='55.7512449' lon='-37.6184239'/>", "55751244,-37618423"},
      {"<Zone lat='200' lon='0.261327'/>", "200000000,261326"},
      {"<Zone lat='x' lat='1' lon='2'/><Zone lat='1' lon='2' lon='y'/>", "1000000,2000000"},
      {"<Zone lat='1' lon='x' lon='2'/>", ""},
      {"<Zone flag lat='1' bad=3 lon='2' lat='9'/>", "1000000,2000000"},
      {"<Zone a='1' a='2' lat='1' lon='2'/>", "1000000,2000000"},
      {"<Zone lat='1\xFF' lon='2'/><Zone lat='\xD0\x9C' lon='2'/>", ""},
      {"<Zone lat=\"1>2\" lon='2'/><Zone lat='3' lon='4'/>", "3000000,4000000"},
  });
}

// Zones before the malformed place are kept and those after it are lost, with no "fail:" in the
// text. A document that goes wrong before its first zone therefore gives an empty string.
TEST(XmlZones, AMalformedDocumentEndsTheReadingQuietly) {
  expect_all({
      {"<a><Zone lat='1' lon='2'/></b><Zone lat='3' lon='4'/>", "1000000,2000000"},
      {"<Zone lat='1' lon='2'/></a><Zone lat='3' lon='4'/>", "1000000,2000000"},
      {"<Zone lat='1' lon='2'/><!-- never closed <Zone lat='3' lon='4'/>", "1000000,2000000"},
      {"<Zone lat='1' lon='2'/><Zone lat='3' lon='4'", "1000000,2000000"},
      {"</a><Zone lat='1' lon='2'/>", ""},
      {"<!x><Zone lat='1' lon='2'/>", ""},
  });
}

TEST(XmlZones, TheInputSizeHintChangesNoRecord) {
  std::string doc = "<Zones>";
  for (int i = 0; i < 5000; ++i) doc += "<Zone lat='" + std::to_string(i % 90) + ".25' lon='-" + std::to_string(i) + "'/>";
  const std::string plain = zones(doc);
  // Counted first, because the comparisons below would also hold if every reading were equally
  // short. 5000 records have 4999 separators.
  ASSERT_EQ(std::count(plain.begin(), plain.end(), ';'), 4999);
  // A hint far too small, the exact size, and 1 TiB, which a reader could not simply reserve.
  for (const std::uint64_t hint : {std::uint64_t{1}, std::uint64_t{doc.size()}, std::uint64_t{1} << 40}) {
    EXPECT_EQ(zones(doc, hint), plain) << hint;
  }
}

// The sweep compares the account too: zones passed over and the place reading stopped at, far
// past the first read buffer.
TEST(XmlZones, PassedZonesAndTheStopAfterManyRefillsAreTheSameAtEveryReadSize) {
  std::string doc = "<Zones>\n";
  for (int i = 1; i <= 3000; ++i) doc += i % 1000 == 0 ? "<Zone lat='x'/>\n" : "<Zone lat='1' lon='2'/>\n";
  doc += "</Wrong>";
  const std::string records = zones(doc);
  EXPECT_EQ(std::count(records.begin(), records.end(), ';'), 2996);
  // zones returns only the records' text, so the account takes a reading of its own.
  MemorySource whole(doc);
  const auto read = read_with_account(read_xml_zones, whole);
  ASSERT_TRUE(read);
  const std::string fields = testing::account_fields(read->account);
  // Cuts out the fields from "passed:" up to "range:". The stop is at 3002:3, the name after "</"
  // on the line below the last zone.
  EXPECT_EQ(fields.substr(fields.find("passed:"), fields.find("\nrange:") - fields.find("passed:")),
            "passed: kind 2 count 3 [1001:<Zone lat='x'/>] [2001:<Zone lat='x'/>] [3001:<Zone lat='x'/>]\n"
            "line_count: 0\nstop: 3002:3 Expecting </Zones> found </Wrong>");
}

// Unlike malformed markup, a failed read makes the whole result an error, even though the source's
// text holds a complete zone.
TEST(XmlZones, AReadFailureFailsWithTheSystemText) {
  testing::FailingSource source("<Zone lat='1' lon='2'/>", 5, 3);
  auto read = read_with_account(read_xml_zones, source);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().display_text(), os_error_text(platform::OsError{5}));
  EXPECT_EQ(read.error().kind(), ConversionError::Kind::os);
}

TEST(ConvertXml, WritesTheRecordsAndReports) {
  ScratchDir dir;
  write_file(dir.path() / "zones.xml", "<?xml version=\"1.0\"?>\n<Zones>\n  <Zone lat=\"55.7512449\" lon=\"-37.6184239\"/>\n"
                          "  <Zone lat='60.25' lon='30.5'/>\n  <Zone lat='1' lon='2'/>\n</Zones>\n");
  write_file(dir.path() / "CE0001.INT", std::string(800, 'x'));
  auto result = convert(xml_format, dir.at("zones.xml"), dir.directory());
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(testing::counts_of(*result), (testing::SummaryCounts{3, 0, 24}));
  EXPECT_EQ(xml_success_text(*result), "Успешно: 3 точек записано, 24 байт -> CE0001.INT");
  // The first 8 bytes are the first record: lat 55751244, then lon -37618423, each a little-endian
  // 32-bit integer. 23 characters are 8 hex pairs and 7 spaces.
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")).substr(0, 23), "4C B2 52 03 09 FD C1 FD");
}

TEST(ConvertXml, MalformedAndEmptyInputsStillSucceed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Успешно: 0 точек записано, 0 байт -> CE0001.INT"},
      {"<a><Zone lat='1' lon='2'/></b><Zone lat='3' lon='4'/>", "Успешно: 1 точек записано, 8 байт -> CE0001.INT"},
  };
  for (const auto& [doc, status] : cases) {
    ScratchDir dir;
    write_file(dir.path() / "zones.xml", doc);
    // These 16 bytes are longer than either output, 0 or 8 bytes, so the size check at the end
    // would show any remainder of them.
    write_file(dir.path() / "CE0001.INT", "previous content");
    auto result = convert(xml_format, dir.at("zones.xml"), dir.directory());
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(xml_success_text(*result), status);
    EXPECT_EQ(read_file(dir.path() / "CE0001.INT").size(), result->file_size);
  }
}

}  // namespace
}  // namespace quorvela
