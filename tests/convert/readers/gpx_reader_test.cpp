#include "convert/readers/gpx_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "tests/support/read_sweep.h"

namespace quorvela {
namespace {

// The records as "lat,lon;..." with " | errors=E", or "fail: <display text>"; the same at every
// read size.
std::string points(std::string_view document) { return testing::read_at_every_size(document, read_gpx, true); }

struct GpxCase {
  std::string input;
  std::string expected;
};

void expect_all(const std::vector<GpxCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(points(c.input), c.expected) << c.input;
}

TEST(GpxReader, PointsCountOnlyAtTheirPlaces) {
  expect_all({
      {"<gpx><wpt lat='1' lon='2'/></gpx>", "1000000,2000000 | errors=0"},
      {"<gpx><rte><rtept lat='1' lon='2'/></rte></gpx>", "1000000,2000000 | errors=0"},
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'></trkpt></trkseg></trk></gpx>", "1000000,2000000 | errors=0"},
      // Document order across the three kinds.
      {"<gpx><trk><trkseg><trkpt lat='1' lon='1'/></trkseg></trk><wpt lat='2' lon='2'/>"
       "<rte><rtept lat='3' lon='3'/></rte></gpx>",
       "1000000,1000000;2000000,2000000;3000000,3000000 | errors=0"},
      // Prefixed names count by their local part; the namespace is not asked.
      {"<g:gpx xmlns:g='http://www.topografix.com/GPX/1/0'><g:wpt lat='1' lon='2'/></g:gpx>",
       "1000000,2000000 | errors=0"},
      // Elsewhere the same names are no points: in extensions, at another depth, outside gpx.
      {"<gpx><wpt lat='1' lon='2'><extensions><wpt lat='3' lon='4'/></extensions></wpt></gpx>",
       "1000000,2000000 | errors=0"},
      {"<gpx><rte><rtept lat='1' lon='2'><extensions><rtept lat='3' lon='4'/></extensions></rtept></rte></gpx>",
       "1000000,2000000 | errors=0"},
      {"<gpx><trk><trkpt lat='1' lon='2'/><extensions><trkseg><trkpt lat='3' lon='4'/></trkseg></extensions>"
       "</trk><rtept lat='5' lon='6'/><trkpt lat='7' lon='8'/></gpx>",
       " | errors=0"},
      {"<gpx><rte><trkseg><trkpt lat='1' lon='2'/></trkseg></rte><trk><rtept lat='1' lon='2'/></trk></gpx>",
       " | errors=0"},
      {"<kml><wpt lat='1' lon='2'/></kml>", " | errors=0"},
      {"<wpt lat='1' lon='2'/>", " | errors=0"},
      {"<gpx><metadata><wpt lat='1' lon='2'/></metadata></gpx>", " | errors=0"},
      {"", " | errors=0"},
  });
}

TEST(GpxReader, ValuesAreScaledRoundedAndBadOnesAreErrors) {
  expect_all({
      {"<gpx><wpt lon='-37.6173' lat='55.7558'/></gpx>", "55755800,-37617300 | errors=0"},
      {"<gpx><wpt lat='0.0000015' lon='-0.0000015'/></gpx>", "2,-2 | errors=0"},
      {"<gpx><wpt lat='1e1' lon='+2.5E0'/></gpx>", "10000000,2500000 | errors=0"},
      {"<gpx><wpt lat='95' lon='200'/></gpx>", "95000000,200000000 | errors=0"},
      {"<gpx><wpt lat='&#52;5' lon='1&#x30;'/></gpx>", "45000000,10000000 | errors=0"},
      // The first of a repeated attribute counts, as the attribute scan reads it.
      {"<gpx><wpt lat='1' lon='2' lat='3'/></gpx>", "1000000,2000000 | errors=0"},
      {"<gpx><wpt lon='2'/><wpt lat='1'/><wpt/></gpx>", " | errors=3"},
      {"<gpx><wpt lat='' lon='2'/><wpt lat='1,5' lon='2'/><wpt lat=' 1' lon='2'/><wpt lat='1' lon='x'/></gpx>",
       " | errors=4"},
      {"<gpx><wpt lat='&bogus;' lon='2'/><wpt lat=1 lon='2'/></gpx>", " | errors=2"},
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'/><trkpt lat='a' lon='2'/><trkpt lat='3' lon='4'/></trkseg></trk></gpx>",
       "1000000,2000000;3000000,4000000 | errors=1"},
  });
}

TEST(GpxReader, MalformedMarkupFailsTheWholeDocument) {
  expect_all({
      {"<gpx><wpt lat='1' lon='2'/><trk><trkseg></trk></gpx>",
       "fail: XML ошибка: Expecting </trkseg> found </trk>"},
      {"<gpx><wpt lat='1' lon='2'></gpx>", "fail: XML ошибка: Expecting </wpt> found </gpx>"},
      // Inside a point, where nothing counts, the markup is checked all the same.
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'><ele>1</time></trkpt></trkseg></trk></gpx>",
       "fail: XML ошибка: Expecting </ele> found </time>"},
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'><ele>1</ele><!- x --></trkpt></trkseg></trk></gpx>",
       "fail: XML ошибка: Unexpected EOF during reading Comment"},
      {"<gpx><wpt lat='1' lon='2'><name>a</name><ele>1</ele></gpx>", "fail: XML ошибка: Expecting </wpt> found </gpx>"},
  });
}

TEST(GpxReader, WhatAPointHoldsCountsForNothingWhateverItIs) {
  expect_all({
      {"<gpx><trk><trkseg><trkpt lat='1' lon='2'><ele>1</ele><!-- c --><?p?><![CDATA[<trkpt lat='5' lon='5'/>]]>"
       "<time>t</time><trkpt lat='3' lon='4'/></trkpt><trkpt lat='5' lon='6'>\n  <ele>2</ele>\n</trkpt>"
       "</trkseg></trk></gpx>",
       "1000000,2000000;5000000,6000000 | errors=0"},
      {"<gpx><rte><rtept lat='1' lon='2'><name>n</name><rtept lat='3' lon='4'/></rtept></rte></gpx>",
       "1000000,2000000 | errors=0"},
  });
}

// The account's parts: kind, records, rejected points and name, one line each.
std::string parts(std::string_view document) {
  MemorySource source(document);
  const auto read = read_with_account(read_gpx, source);
  if (!read) return "fail";
  std::string text;
  for (const RecordPart& part : read->account.parts) {
    text += std::string(part.shape == PartShape::point ? "points" : part.shape == PartShape::line_string ? "line" : "?") +
            " " + std::to_string(part.first) + "+" + std::to_string(part.count) + " rejected " +
            std::to_string(part.rejected) + " '" + std::string(read->account.name_of(part)) + "'\n";
  }
  return text + "total " + std::to_string(read->account.part_total);
}

TEST(GpxReader, PartsAreWaypointRunsRoutesAndTrackSegments) {
  const std::vector<GpxCase> cases{
      {"<gpx><wpt lat='1' lon='1'/><wpt lat='x' lon='1'/><wpt lat='2' lon='2'/>"
       "<rte><name>R</name><rtept lat='3' lon='3'/></rte>"
       "<trk><name>T &amp; U</name><trkseg><trkpt lat='4' lon='4'/></trkseg><trkseg><trkpt lat='5' lon='5'/>"
       "<trkpt lat='5' lon='y'/></trkseg></trk></gpx>",
       "points 0+2 rejected 1 ''\nline 2+1 rejected 0 'R'\nline 3+1 rejected 0 'T & U'\n"
       "line 4+1 rejected 1 'T & U'\ntotal 4"},
      // Waypoints apart make two runs; a name after the segments still names them; CDATA names.
      {"<gpx><wpt lat='1' lon='1'/><metadata/><wpt lat='2' lon='2'/>"
       "<trk><trkseg><trkpt lat='3' lon='3'/></trkseg><name>late</name><name>second</name></trk>"
       "<rte><name><![CDATA[Путь]]></name><rtept lat='4' lon='4'/></rte></gpx>",
       "points 0+1 rejected 0 ''\npoints 1+1 rejected 0 ''\nline 2+1 rejected 0 'late'\n"
       "line 3+1 rejected 0 'Путь'\ntotal 4"},
      // A waypoint's, a point's or the metadata's name names no part; a route's without one stays
      // unnamed; parts without records are none, their rejections stay theirs.
      {"<gpx><metadata><name>M</name></metadata><wpt lat='1' lon='1'><name>W</name></wpt>"
       "<rte><rtept lat='2' lon='2'><name>P</name></rtept></rte><rte><rtept lat='z' lon='2'/></rte>"
       "<trk><trkseg/><trkseg></trkseg></trk></gpx>",
       "points 0+1 rejected 0 ''\nline 1+1 rejected 0 ''\ntotal 2"},
      // A document cut short after a whole tag ends its part where it ends.
      {"<gpx><trk><name>cut</name><trkseg><trkpt lat='1' lon='1'/>", "line 0+1 rejected 0 'cut'\ntotal 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(parts(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace quorvela
