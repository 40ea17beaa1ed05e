// Slips in the markup of XML zone files: every zone they cost is counted and warned, and where
// the reading stops is where the malformation begins, at the line and column expat gives for the
// same document (its 0-based column plus one; taken from expat's own run of each document).
// Where expat finds the slip and the reader goes on past it, the first lost zone stands on
// expat's line. The records are what the reader always gave. Each case is read at several read
// sizes: no place may depend on where the reads split the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/account/account_text.h"
#include "convert/byte_source.h"
#include "convert/readers/xml_zones_reader.h"
#include "tests/support/records.h"

namespace quorvela {
namespace {

constexpr std::size_t read_sizes[] = {1, 7, 8192};

// "<Zones>", then `count` zones one a line ("<Zone lat=\"i % 90\" lon=\"2\"/>" on line i + 1),
// the one on line `at` + 1 replaced by `slip`, then "</Zones>".
std::string zones_with(int count, int at, const std::string& slip) {
  std::string doc = "<Zones>\n";
  for (int i = 1; i <= count; ++i) {
    doc += i == at ? slip : "<Zone lat=\"" + std::to_string(i % 90) + "\" lon=\"2\"/>";
    doc += "\n";
  }
  return doc + "</Zones>\n";
}

struct SlipCase {
  std::string what;
  std::string input;
  std::uint64_t records;
  std::string first_records;  // "lat,lon;..." of the first few, as testing::records_text gives
  std::string expat;          // "line:column" where expat stops; "" when not compared (a
                              // well-formed document, or several slips)
  std::string lost;           // "count@first line", or ""
  std::string stop;           // "line:column reason", with " ->line" when reading went on past it
  std::string warnings;
};

std::string stop_of(const ConversionAccount& account) {
  if (!account.stop) return "";
  const ReadingStop& stop = *account.stop;
  std::string text = std::to_string(stop.line) + ":" + std::to_string(stop.column) + " " + stop.reason;
  if (stop.read_on_to_line != 0) text += " ->" + std::to_string(stop.read_on_to_line);
  return text;
}

std::string lost_of(const ConversionAccount& account) {
  const LostZones& lost = account.lost_in_markup;
  return lost.count == 0 ? "" : std::to_string(lost.count) + "@" + std::to_string(lost.first_line);
}

std::string warnings_of(const ConversionAccount& account) {
  std::string out;
  for (const std::string& warning : account_warnings(account)) out += warning + "\n";
  return out;
}

// Where the account points first: the stop, or else the first lost zone's line.
std::string first_place(const ConversionAccount& account) {
  if (account.stop) return std::to_string(account.stop->line) + ":" + std::to_string(account.stop->column);
  if (account.lost_in_markup.count != 0) return std::to_string(account.lost_in_markup.first_line);
  return "";
}

TEST(XmlZoneSlips, EveryZoneLostIsWarnedAndTheStopIsWhereExpatStops) {
  const std::string end_tag_mismatch = "Expecting </Zone> found </Zones>";
  const std::vector<SlipCase> cases = {
      {"a space between the slash and the end of a zone", "<Zones>\n<Zone lat=\"1\" lon=\"2\"/ >\n<Zone lat=\"3\" lon=\"4\"/>\n</Zones>\n",
       1, "3000000,4000000", "2:23", "1@2", "2:23 " + end_tag_mismatch + " ->4",
       "не записано зон с ошибками разметки: 1 (на строке 2)\n"
       "ошибка разметки на строке 2, столбце 23; чтение прервано на строке 4: записаны только зоны до неё "
       "(Expecting </Zone> found </Zones>)\n"},
      {"a zone left unclosed at the end", "<Zones>\n<Zone lat=\"1\" lon=\"2\"/>\n<Zone lat=\"3\" lon=\"4\"\n", 1,
       "1000000,2000000", "3:1", "", "3:1 Unexpected EOF during reading Element",
       "чтение прервано на строке 3, столбце 1: записаны только зоны до неё (Unexpected EOF during reading Element)\n"},
      {"a zone left unclosed runs into the next", "<Zones>\n<Zone lat=\"1\" lon=\"2\"\n<Zone lat=\"3\" lon=\"4\"/>\n</Zones>\n",
       1, "1000000,2000000", "3:1", "1@3", "", "не записано зон с ошибками разметки: 1 (на строке 3)\n"},
      {"a slash and a space before the next zone", "<Zones>\n<Zone lat=\"1\" lon=\"2\"/ <Zone lat=\"3\" lon=\"4\"/>\n<Zone lat=\"5\" lon=\"6\"/>\n</Zones>\n",
       2, "1000000,2000000;5000000,6000000", "2:23", "1@2", "", "не записано зон с ошибками разметки: 1 (на строке 2)\n"},
      {"a zone written with its own end tag (well-formed: expat has no place)",
       "<Zones>\n<Zone lat=\"1\" lon=\"2\"></Zone>\n<Zone lat=\"3\" lon=\"4\"/>\n</Zones>\n", 1, "3000000,4000000", "",
       "1@2", "", "не записано зон с ошибками разметки: 1 (на строке 2)\n"},
      {"zones of several slips, two run into by one unclosed tag",
       "<Zones>\n<Zone lat=\"1\" lon=\"2\">\n</Zone>\n<Group id=\"1\"\n<Zone lat=\"3\" lon=\"4\"/>\n<Zone lat=\"5\" lon=\"6\"/ <Zone/>\n</Zones>\n",
       1, "5000000,6000000", "", "3@2", "", "не записано зон с ошибками разметки: 3 (первая на строке 2)\n"},
      {"one slash and space among 10,000 zones", zones_with(10000, 5001, "<Zone lat=\"50\" lon=\"1\"/ <Zone lat=\"51\" lon=\"1\"/>"),
       10000, "1000000,2000000;2000000,2000000", "5002:24", "1@5002", "",
       "не записано зон с ошибками разметки: 1 (на строке 5002)\n"},
      {"a zone open from line 502, meant to close itself", zones_with(600, 501, "<Zone lat=\"50\" lon=\"1\"/ >"), 599,
       "1000000,2000000;2000000,2000000", "502:24", "1@502", "502:24 " + end_tag_mismatch + " ->602",
       "не записано зон с ошибками разметки: 1 (на строке 502)\n"
       "ошибка разметки на строке 502, столбце 24; чтение прервано на строке 602: записаны только зоны до неё "
       "(Expecting </Zone> found </Zones>)\n"},
      {"a zone open from line 502, its slash missing: expat stops at the end tag", zones_with(600, 501, "<Zone lat=\"50\" lon=\"1\">"),
       599, "1000000,2000000;2000000,2000000", "602:3", "1@502", "602:3 " + end_tag_mismatch,
       "не записано зон с ошибками разметки: 1 (на строке 502)\n"
       "чтение прервано на строке 602, столбце 3: записаны только зоны до неё (Expecting </Zone> found </Zones>)\n"},
      {"an element open from line 502: expat stops at the end tag", zones_with(600, 501, "<Group>"), 599,
       "1000000,2000000;2000000,2000000", "602:3", "", "602:3 Expecting </Group> found </Zones>",
       "чтение прервано на строке 602, столбце 3: записаны только зоны до неё (Expecting </Group> found </Zones>)\n"},
      {"a lone \"<\" at the end", "<Zones>\n<Zone lat=\"1\" lon=\"2\"/>\n<", 1, "1000000,2000000", "3:1", "",
       "3:1 Unexpected EOF during reading Element",
       "чтение прервано на строке 3, столбце 1: записаны только зоны до неё (Unexpected EOF during reading Element)\n"},
  };
  for (const SlipCase& c : cases) {
    for (const std::size_t size : read_sizes) {
      MemorySource source(c.input, size);
      const auto read = read_with_account(read_xml_zones, source);
      ASSERT_TRUE(read) << c.what;
      EXPECT_EQ(read->point_count(), c.records) << c.what << " / read size " << size;
      const std::string records = testing::records_text(read->points.bytes());
      EXPECT_EQ(records.substr(0, c.first_records.size()), c.first_records) << c.what << " / read size " << size;
      EXPECT_EQ(lost_of(read->account), c.lost) << c.what << " / read size " << size;
      EXPECT_EQ(stop_of(read->account), c.stop) << c.what << " / read size " << size;
      EXPECT_EQ(warnings_of(read->account), c.warnings) << c.what << " / read size " << size;
      if (!c.expat.empty()) {
        const std::string first = first_place(read->account);
        EXPECT_EQ(read->account.stop ? first : first + c.expat.substr(c.expat.find(':')), c.expat)
            << c.what << ": the first place named is not expat's / read size " << size;
      }
    }
  }
}

// A tag that ran into the next keeps giving the record it gave before: its first "lat" and
// first "lon", wherever in the tag they stand.
TEST(XmlZoneSlips, ATagThatRanIntoTheNextGivesItsFirstValues) {
  const std::string doc = "<Zones><Zone id=\"1\"\n<Zone lat=\"3\" lon=\"4\"/><Zone lat=\"5\"\n<Zone lon=\"6\" lat=\"7\"/></Zones>";
  MemorySource source(doc);
  const auto read = read_with_account(read_xml_zones, source);
  ASSERT_TRUE(read);
  EXPECT_EQ(testing::records_text(read->points.bytes()), "3000000,4000000;5000000,6000000");
  EXPECT_EQ(lost_of(read->account), "2@2");
}

}  // namespace
}  // namespace quorvela
