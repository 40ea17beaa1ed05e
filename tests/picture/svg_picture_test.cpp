// The SVG form of a picture: the same shapes, sizes and colours as the window draws, and texts
// escaped for XML.
#include "picture/svg_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvela::picture {
namespace {

// Sets the numbers expected below: the drawing area is 70 px high, so a zone of 2° by 2° at the
// equator becomes a 70 px square about (100, 50), at 35 px a degree. Changing a size here changes
// the coordinates in the expected strings.
constexpr Layout small{200, 100, 10, 2, 1, 1000, 1};

TEST(SvgPicture, TheWholeDocumentOfASmallZone) {
  const std::vector<PointRecord> zone = {{1000000, -1000000}, {-1000000, 1000000}, {0, 500000}};
  // The third record, latitude 0 and longitude 0.5, lands at x = 100 + 0.5 * 35 = 117.5, y = 50.
  // Its 2 px dot is drawn from the upper left corner, hence 116.5, 49. A text's y is its baseline:
  // a label whose top is at 2 is written at 10. The comparison is exact, so attribute order and
  // line breaks matter too.
  EXPECT_EQ(svg_document(build_zone_picture(zone, small, 1)),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">\n"
            "<rect width=\"200\" height=\"100\" fill=\"#1a1a1e\"/>\n"
            "<rect x=\"65\" y=\"15\" width=\"70\" height=\"70\" fill=\"none\" stroke=\"#464650\" stroke-width=\"1\"/>\n"
            "<polyline fill=\"none\" stroke=\"#5aa0ff\" stroke-width=\"1\" stroke-linejoin=\"round\" "
            "points=\"65,15 135,85 117.5,50\"/>\n"
            "<path fill=\"#ffbe3c\" d=\"M64 14h2v2h-2zM134 84h2v2h-2zM116.5 49h2v2h-2z\"/>\n"
            "<text x=\"65\" y=\"10\" font-size=\"10\" font-family=\"DejaVu Sans, Segoe UI, sans-serif\" "
            "text-anchor=\"start\" fill=\"#aaaab4\">1.000000, -1.000000</text>\n"
            "<text x=\"135\" y=\"96\" font-size=\"10\" font-family=\"DejaVu Sans, Segoe UI, sans-serif\" "
            "text-anchor=\"end\" fill=\"#aaaab4\">-1.000000, 1.000000</text>\n"
            "</svg>\n");
}

TEST(SvgPicture, AnEmptyFileGivesTheBoxAndItsText) {
  // With no records there must be no box outline, line or dots, only the background and one
  // centred text.
  EXPECT_EQ(svg_document(build_zone_picture({}, small, 1)),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">\n"
            "<rect width=\"200\" height=\"100\" fill=\"#1a1a1e\"/>\n"
            "<text x=\"100\" y=\"53\" font-size=\"10\" font-family=\"DejaVu Sans, Segoe UI, sans-serif\" "
            "text-anchor=\"middle\" fill=\"#aaaab4\">Нет точек</text>\n"
            "</svg>\n");
}

TEST(SvgPicture, OnePointIsADotWithoutALine) {
  const std::vector<PointRecord> one = {{0, 0}};
  const std::string svg = svg_document(build_zone_picture(one, small, 1));
  EXPECT_EQ(svg.find("<polyline"), std::string::npos);
  // A lone record has no extent to scale, so it sits at the middle (100, 50), and its 2 px dot
  // starts at 99, 49.
  EXPECT_NE(svg.find("<path fill=\"#ffbe3c\" d=\"M99 49h2v2h-2z\"/>"), std::string::npos) << svg;
}

TEST(SvgPicture, PointsNotJoinedAreDotsOnly) {
  const std::vector<PointRecord> zone = {{1000000, -1000000}, {-1000000, 1000000}};
  ZonePicture p = build_zone_picture(zone, small, 1);
  // The builder joins these two records, so the flag is cleared by hand to show that the writer
  // obeys it and still writes the dots.
  p.joined = false;
  const std::string svg = svg_document(p);
  EXPECT_EQ(svg.find("<polyline"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path fill=\"#ffbe3c\" d=\"M64 14h2v2h-2zM134 84h2v2h-2z\"/>"), std::string::npos) << svg;
}

TEST(SvgPicture, TextsAndTranslucentColoursAreWrittenForXml) {
  ZonePicture p = build_zone_picture({}, small, 1);
  // The empty zone is only a base: its own label is replaced, leaving this as the single text. The
  // float 1.255f is stored slightly below 1.255, so two decimals give 1.25, not 1.26.
  p.labels = {{"a < b & c > d", {1.255f, 2}, Align::left}};
  // The alpha of 51 out of 255 is the 0.2 expected below; it goes into an attribute of its own,
  // beside the three channels in hex.
  p.palette.label = {255, 0, 128, 51};
  const std::string svg = svg_document(p);
  EXPECT_NE(svg.find("<text x=\"1.25\" y=\"10\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("fill=\"#ff0080\" fill-opacity=\"0.2\">a &lt; b &amp; c &gt; d</text>"), std::string::npos)
      << svg;
}

}  // namespace
}  // namespace quorvela::picture

namespace quorvela::picture {
namespace {

std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // The search resumes one character after the last hit, so overlapping matches count: "aa" occurs
  // twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SvgPicture, EachPartIsItsOwnLineAPointIsAMarkerAnInnerBoundaryItsColour) {
  // A line of two records, an inner boundary of three, a Point, then two records past the parts.
  const std::vector<PointRecord> zone = {{1000000, -1000000}, {0, -1000000}, {500000, 0},   {0, 0},
                                         {500000, 0},         {-1000000, 1000000},        {-1000000, 500000},
                                         {-500000, 500000}};
  // The parts cover records 0 to 5; records 6 and 7 belong to none and still have to be drawn, as
  // a line of their own.
  const std::vector<RecordPart> parts = {{0, 2, 0, PartShape::line_string, RecordPart::no_name},
                                         {2, 3, 0, PartShape::inner_boundary, RecordPart::no_name},
                                         {5, 1, 0, PartShape::point, RecordPart::no_name}};
  const std::string svg = svg_document(build_zone_picture(zone, parts, small, 1));
  EXPECT_EQ(count_of(svg, "<polyline"), 3u) << svg;  // the line, the inner boundary, the records after
  EXPECT_EQ(count_of(svg, "<polyline fill=\"none\" stroke=\"#5aa0ff\""), 2u) << svg;
  EXPECT_EQ(count_of(svg, "<polyline fill=\"none\" stroke=\"#cd78ff\""), 1u) << svg;
  // The Point: a circle of 2.5 dots (5 px) and no square dot; the others a square dot each.
  EXPECT_EQ(count_of(svg, "<path fill=\"#ff78c8\" d=\""), 1u) << svg;
  EXPECT_EQ(count_of(svg, "a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0z"), 1u) << svg;
  // Two records of the line, three of the inner boundary and two after the parts make seven. The
  // inner boundary begins and ends at the same place, and both records still get a square.
  EXPECT_EQ(count_of(svg, "h2v2h-2z"), 7u) << svg;
}

TEST(SvgPicture, TheWorldMapItsCoastsAndTheZonesMark) {
  // A hand-made map, so that the document can be read whole: its sea, one coast, one mark.
  const std::vector<PointRecord> zone = {{1000000, -1000000}, {-1000000, 1000000}};
  ZonePicture p = build_zone_picture(zone, small, 1);
  // The second list holds all coast points and the third the index where each coast starts: the
  // first owns points 0 to 2, the second only point 3, which must leave nothing in the path.
  p.inset = WorldInset{{{140, 0}, {200, 30}}, {{150, 10}, {160, 12.5f}, {150, 10}, {170, 20}}, {0, 3}, {{{168, 14}, {172, 18}}}};
  const std::string svg = svg_document(p);
  const std::string map =
      "<rect x=\"140\" y=\"0\" width=\"60\" height=\"30\" fill=\"#242834\"/>\n"
      "<path fill=\"none\" stroke=\"#606878\" stroke-width=\"1\" stroke-linejoin=\"round\" "
      "d=\"M150 10L160 12.5L150 10\"/>\n"  // a line of one point is no line
      "<rect x=\"168\" y=\"14\" width=\"4\" height=\"4\" fill=\"#ffeb96\" fill-opacity=\"0.38\" stroke=\"#ffeb96\" "
      "stroke-width=\"1\"/>\n";
  // Over the zone's dots, under its corner texts.
  EXPECT_NE(svg.find("h2v2h-2z\"/>\n" + map + "<text"), std::string::npos) << svg;
}

TEST(SvgPicture, AChukotkaSquareIsASquareWithItsMarkInTwoPieces) {
  // Builds a closed ring between latitudes 66° and 67°, in millionths of a degree. A west greater
  // than east makes it cross the 180th meridian.
  const auto square = [](double west, double east) {
    return std::vector<PointRecord>{{66'000'000, static_cast<std::int32_t>(west * 1e6)},
                                    {66'000'000, static_cast<std::int32_t>(east * 1e6)},
                                    {67'000'000, static_cast<std::int32_t>(east * 1e6)},
                                    {67'000'000, static_cast<std::int32_t>(west * 1e6)},
                                    {66'000'000, static_cast<std::int32_t>(west * 1e6)}};
  };
  const std::string chukotka = svg_document(build_zone_picture(square(179.5, -179.5), preview_layout, 1));
  // The same latitudes and the same width of 1° make the two drawings comparable, since a degree
  // of longitude shrinks with latitude.
  const std::string elsewhere = svg_document(build_zone_picture(square(30, 31), preview_layout, 1));
  const auto polyline_of = [](const std::string& svg) {
    // Cuts out the element up to its line break. substr throws if nothing was found, so the
    // presence of a polyline is asserted before the comparison.
    const std::size_t at = svg.find("<polyline");
    return svg.substr(at, svg.find('\n', at) - at);
  };
  ASSERT_NE(chukotka.find("<polyline"), std::string::npos);
  EXPECT_EQ(polyline_of(chukotka), polyline_of(elsewhere));
  // This opacity counts the marks on the world map: the one about 180° is split between the map's
  // right and left edges, the other stays whole.
  EXPECT_EQ(count_of(chukotka, "fill-opacity=\"0.38\""), 2u) << chukotka;
  EXPECT_EQ(count_of(elsewhere, "fill-opacity=\"0.38\""), 1u);
  // The north-west text keeps 179.5 as the west side although it is the larger number; sorting the
  // longitudes would swap the two texts.
  EXPECT_NE(chukotka.find(">67.000000, 179.500000</text>"), std::string::npos);
  EXPECT_NE(chukotka.find(">66.000000, -179.500000</text>"), std::string::npos);
}

}  // namespace
}  // namespace quorvela::picture
