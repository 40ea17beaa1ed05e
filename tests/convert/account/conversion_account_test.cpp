// The account the readers keep beside the records, and its warnings' exact texts: the parts of
// a KML document with their geometry and Placemark name, what each form passes over, where an
// XML zone file stopped, and the records' range. Each case is read at several chunk sizes: the
// account must not depend on where the reads split the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/account/account_text.h"
#include "convert/byte_source.h"
#include "convert/readers/kml_reader.h"
#include "convert/readers/txt_reader.h"
#include "convert/readers/xml_zones_reader.h"
#include "convert/records/record_range.h"

namespace quorvela {
namespace {

// The tests feed documents held in memory to the KML, TXT and XML readers and compare the account
// that comes back as short strings. For most tables account_of does the reading: it runs the
// reader, adds the range of the records and checks the parts against them, and parts_of, passed_of
// and warnings_of then turn the result into text. Chunks of one byte split each tag, number and
// multi-byte character, chunks of seven split them at shifting places, and 8192 is longer than the
// inputs of those tables. The last two tests call the range and plural functions directly, with no
// reader.
constexpr std::size_t chunk_sizes[] = {1, 7, 8192};

// "shape name first+count rejected" for each kept part, joined with "; ".
std::string parts_of(const ConversionAccount& account) {
  // Indexed by the value of PartShape, so the order here must follow the enumerators; a new shape
  // needs its word here too, or the lookup runs past the array.
  static const char* const shapes[] = {"point", "line", "outer", "inner", "other"};
  std::string out;
  for (const RecordPart& part : account.parts) {
    if (!out.empty()) out += "; ";
    out += std::string(shapes[static_cast<int>(part.shape)]) + " '" + std::string(account.name_of(part)) + "' " +
           std::to_string(part.first) + "+" + std::to_string(part.count) + " r" + std::to_string(part.rejected);
  }
  // An account without parts gives "", which is what the tables expect when no element produced a
  // record.
  return out;
}

// The count and the kept items are shown apart because the count goes on after the list is full:
// "6 [3:a] [4:b,c] [6:d] [6:e] [6:f]" is six passed items with the first five kept.
std::string passed_of(const PassedItems& passed) {
  std::string out = std::to_string(passed.count);
  for (const PassedItem& item : passed.first) out += " [" + std::to_string(item.line) + ":" + item.text + "]";
  return out;
}

// Ending each warning with a line break lets one comparison check the texts, their number and
// their order; "" means no warnings.
std::string warnings_of(const ConversionAccount& account) {
  std::string out;
  for (const std::string& warning : account_warnings(account)) out += warning + "\n";
  return out;
}

// The account as the pipeline completes it, with the range of the records.
template <class Read>
ConversionAccount account_of(Read read, const std::string& input, std::size_t chunk) {
  MemorySource source(input, chunk);
  auto collected = read_with_account(read, source);
  // EXPECT and a separate return, since the ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(collected) << input;
  if (!collected) return {};
  ConversionAccount account = collected->account;
  // The warning about points beyond the limits depends on this range, so a table that expects that
  // warning has to read through this function.
  account.range = range_of_records(collected->points.bytes());
  // The parts never disagree with the records: in order, back to back, within them.
  std::uint64_t next = account.parts.empty() ? 0 : account.parts.front().first;
  // With the parts "outer 0+2" and "inner 2+1", next goes from 0 to 2 to 3; a gap or an overlap
  // would make the second part start somewhere other than 2.
  for (const RecordPart& part : account.parts) {
    EXPECT_EQ(part.first, next) << input;
    next = part.first + part.count;
  }
  // Not an equality: parts past the cap are counted but not kept, so the kept ones may end before
  // the last record, and an account without parts leaves next at 0.
  EXPECT_LE(next, collected->point_count()) << input;
  // Full cover is required only when all parts were kept and there is at least one, as TXT and XML
  // accounts have records but no parts. Together with the bound above, it also forces the first
  // part to start at record 0.
  if (account.parts.size() == account.part_total && !account.parts.empty()) {
    EXPECT_EQ(next - account.parts.front().first, collected->point_count()) << input;
  }
  return account;
}

// The parts and passed strings are in the formats of parts_of and passed_of, and warnings has one
// line for each warning; what serves only to label a failure.
struct KmlCase {
  const char* what;
  std::string input;
  std::string parts;
  std::string passed;
  std::string warnings;
};

// A part is an element that produced at least one record. In the CDATA case the Point holding "x"
// yields none, so its tuple appears among the passed items but in no part, and the next Point
// still starts at record 0 with r0. A name belongs to a part only as a direct child of the
// enclosing Placemark, whether it comes before or after the geometry.
TEST(KmlAccount, PartsTheirShapesNamesAndRejectedTuples) {
  // The closing point repeats the first one and is still a record of its own, so four tuples give
  // "0+4".
  const std::string polygon =
      "<kml><Placemark><name>Участок</name><Polygon><outerBoundaryIs><LinearRing><coordinates>\n"
      "1,2 3,4 5,6 1,2\n</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></kml>";
  // Names are limited to 64 bytes of UTF-8. Sixty "a" and two "Ж" of two bytes each make exactly
  // 64 and stay whole. A third "Ж" makes 66, and the ellipsis needs three bytes, which leaves room
  // for 61; cutting there would split the first "Ж", so the text ends after the 60th "a". In the
  // same case 200,95 breaks both limits but counts as one point, which with 10,-91 gives 2.
  const KmlCase cases[] = {
      {"one clean polygon", polygon, "outer 'Участок' 0+4 r0", "0", ""},
      {"a point, a path and a lone ring, unnamed",
       "<kml><Point><coordinates>1,2</coordinates></Point><LineString><coordinates>1,2 3,4</coordinates>"
       "</LineString><LinearRing><coordinates>5,6</coordinates></LinearRing></kml>",
       "point '' 0+1 r0; line '' 1+2 r0; other '' 3+1 r0", "0", "3 части записаны подряд в одну зону\n"},
      {"a hole, prefixed names, the name after the geometry",
       "<kml:kml><kml:Placemark><kml:Polygon><kml:outerBoundaryIs><kml:LinearRing><kml:coordinates>1,2 3,4"
       "</kml:coordinates></kml:LinearRing></kml:outerBoundaryIs><kml:innerBoundaryIs><kml:LinearRing>"
       "<kml:coordinates>5,6</kml:coordinates></kml:LinearRing></kml:innerBoundaryIs></kml:Polygon>"
       "<kml:name>Поздно</kml:name></kml:Placemark></kml:kml>",
       "outer 'Поздно' 0+2 r0; inner 'Поздно' 2+1 r0", "0",
       "2 части записаны подряд в одну зону\nвнутренний контур записан как часть зоны\n"},
      {"a child's name is not the Placemark's; CDATA names; only elements with records are parts",
       "<kml><Placemark><ExtendedData><name>не то</name></ExtendedData><name><![CDATA[Метка]]></name>"
       "<Point><coordinates>x</coordinates></Point><Point><coordinates>1,2</coordinates></Point></Placemark>"
       "<Placemark><Point><coordinates>3,4</coordinates></Point></Placemark></kml>",
       "point 'Метка' 0+1 r0; point '' 1+1 r0", "1 [1:x]",
       "2 части записаны подряд в одну зону\nотброшено координат: 1 (строка 1 «x»)\n"},
      {"rejected tuples keep their lines and texts, the first five",
       "<kml><LineString><coordinates>\n1,2\na\n3,4 b,c\n\nd e f g\n</coordinates></LineString></kml>",
       "line '' 0+2 r6", "6 [3:a] [4:b,c] [6:d] [6:e] [6:f]",
       "отброшено координат: 6 (первые: строка 3 «a», строка 4 «b,c», строка 6 «d», строка 6 «e», строка 6 «f»)\n"},
      {"a reference to a line break is no line of the file",
       "<kml><coordinates>a&#10;&#xA;&#10;b\n&amp;c&#10;d</coordinates>\n<coordinates>e</coordinates></kml>",
       "", "5 [1:a] [1:b] [2:&c] [2:d] [3:e]",
       "ни одной точки не записано: CE0001.INT пуст (все координаты отброшены)\n"
       "отброшено координат: 5 (строка 1 «a», строка 1 «b», строка 2 «&c», строка 2 «d», строка 3 «e»)\n"},
      {"two inner boundaries in a MultiGeometry",
       "<kml><Placemark><name>Два</name><MultiGeometry><Polygon><outerBoundaryIs><LinearRing><coordinates>1,2"
       "</coordinates></LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>3,4</coordinates>"
       "</LinearRing></innerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>5,6</coordinates></LinearRing>"
       "</innerBoundaryIs></Polygon></MultiGeometry></Placemark></kml>",
       "outer 'Два' 0+1 r0; inner 'Два' 1+1 r0; inner 'Два' 2+1 r0", "0",
       "3 части записаны подряд в одну зону\nвнутренние контуры записаны как часть зоны: 2\n"},
      {"a Point after its neighbour Placemark closed is no part of it; one in a Folder's Placemark is",
       "<kml><Document><Placemark><name>A</name></Placemark><Point><coordinates>1,2</coordinates></Point>"
       "<Folder><Placemark><name>B</name><Point><coordinates>3,4</coordinates></Point></Placemark></Folder>"
       "</Document></kml>",
       "point '' 0+1 r0; point 'B' 1+1 r0", "0", "2 части записаны подряд в одну зону\n"},
      {"a name after its Placemark closed names nothing",
       "<kml><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark><name>Не её</name></kml>",
       "point '' 0+1 r0", "0", ""},
      {"an element closed inside coordinates before the text leaves the text its own",
       "<kml><Point><coordinates><b></b>1,2</coordinates></Point></kml>", "point '' 0+1 r0", "0", ""},
      {"a name of 64 bytes is kept whole",
       "<kml><Placemark><name>" + std::string(60, 'a') + "ЖЖ</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>",
       "point '" + std::string(60, 'a') + "ЖЖ' 0+1 r0", "0", ""},
      {"out of range, a name cut on a character boundary to end in \"…\" within 64 bytes",
       "<kml><Placemark><name>" + std::string(60, 'a') + "ЖЖЖ</name><Point><coordinates>200,95 10,-91 1,2"
       "</coordinates></Point></Placemark></kml>",
       "point '" + std::string(60, 'a') + "…' 0+3 r0", "0",
       "точек за пределами ±90° широты или ±180° долготы: 2\n"},
  };
  for (const KmlCase& c : cases) {
    for (const std::size_t chunk : chunk_sizes) {
      // The reader itself is the argument, and account_of builds a new source for it, so no state
      // carries over from one chunk size to the next.
      const ConversionAccount account = account_of(read_kml, c.input, chunk);
      // The chunk size in the label matters: a case that fails at 1 or 7 but passes at 8192 points
      // to a token or a character split between two reads.
      EXPECT_EQ(parts_of(account), c.parts) << c.what << " / chunk " << chunk;
      EXPECT_EQ(passed_of(account.passed), c.passed) << c.what << " / chunk " << chunk;
      EXPECT_EQ(warnings_of(account), c.warnings) << c.what << " / chunk " << chunk;
    }
  }
}

// Three parts more than the cap separate the two kinds of bookkeeping: the lists of parts and
// names stop at the cap, while part_total and the count for each shape go on. The check in
// account_of that the parts cover all records is skipped here, because fewer parts are kept than
// counted.
TEST(KmlAccount, PartsPastTheKeptOnesAreCountedAndTheirNamesNotKept) {
  std::string input = "<kml>";
  for (std::size_t i = 0; i < ConversionAccount::max_kept_parts + 3; ++i) {
    // Each Placemark has the same name, yet as many names as parts are expected below: equal names
    // of different Placemarks are stored separately, not merged.
    input += "<Placemark><name>p</name><Point><coordinates>1,2</coordinates></Point></Placemark>";
  }
  input += "</kml>";
  const ConversionAccount account = account_of(read_kml, input, 8192);
  EXPECT_EQ(account.parts.size(), ConversionAccount::max_kept_parts);
  EXPECT_EQ(account.part_total, ConversionAccount::max_kept_parts + 3);
  EXPECT_EQ(account.parts_of(PartShape::point), ConversionAccount::max_kept_parts + 3);
  EXPECT_EQ(account.names.size(), ConversionAccount::max_kept_parts);
}

// The records field is the number of points the reader must still write, so a case checks the
// warning and the unchanged output together.
struct UnreadCase {
  const char* what;
  std::string input;
  std::uint64_t records;
  std::string warnings;
};

// What the reading rule writes in part or not at all, each said once with its count and first
// place; the records stay what the rule gives.
TEST(KmlAccount, WhatTheRuleReadsInPartOrNotAtAllIsWarned) {
  const std::string short_tuples(120, ' ');  // white space enough for the 64-byte windows
  // An empty coordinates element takes the next text, wherever it stands: the description "at 1,2
  // and 3,4" gives two records and two rejected words, and the child's "5,6" makes the third
  // record. A tuple of four or more numbers is still one record made of its first two, so "1,2,3,4
  // 5,6,7" and "8,9,10,11,12" give three records and a count of 2. In the last case "37.617778,
  // 55.755826" falls into two tuples at the space, both rejected; with the two halves of the next
  // pair and "3," that makes five, and only 1,2 is written.
  const UnreadCase cases[] = {
      {"a gx:Track in a Placemark named after it",
       "<kml><Placemark><gx:Track><when>t</when><gx:coord>1 2 3</gx:coord>\n<gx:coord>4 5 6</gx:coord></gx:Track>"
       "<name>Поздно</name></Placemark></kml>",
       0,
       "ни одной точки не записано: CE0001.INT пуст (в файле только треки gx:Track)\n"
       "точки gx:Track не записаны: 2 (строка 1, «Поздно»)\n"},
      {"a gx:MultiTrack of two Tracks beside a Point; a gx:coord outside a Track is no track point",
       "<kml><Placemark><name>Рейс</name><gx:MultiTrack>\n<gx:Track><gx:coord>1 2</gx:coord><gx:coord>3 4</gx:coord>"
       "</gx:Track>\n<gx:Track><gx:coord>5 6</gx:coord></gx:Track></gx:MultiTrack></Placemark><gx:coord>7 8</gx:coord>"
       "<Point><coordinates>1,2</coordinates></Point></kml>",
       1, "точки gx:Track не записаны: 3, треков: 2 (первый на строке 2, «Рейс»)\n"},
      {"NetworkLinks: the first one's href, not an icon's before it",
       "<kml><Style><Icon><href>icon.png</href></Icon></Style>\n<NetworkLink><name>n</name><Link>"
       "<href>http://example.org/zones.kml</href></Link></NetworkLink>\n<NetworkLink><Url><href>b.kml</href></Url>"
       "</NetworkLink></kml>",
       0,
       "ни одной точки не записано: CE0001.INT пуст (в файле только ссылки NetworkLink)\n"
       "ссылки NetworkLink не загружаются: 2 (первая на строке 2: «http://example.org/z…»)\n"},
      {"one NetworkLink, its href in CDATA",
       "<kml><NetworkLink><Link><href><![CDATA[a.kml]]></href></Link></NetworkLink><Point><coordinates>1,2"
       "</coordinates></Point></kml>",
       1, "ссылка NetworkLink не загружается (строка 1: «a.kml»)\n"},
      {"image overlays only",
       "<kml><GroundOverlay><Icon><href>map.png</href></Icon><LatLonBox><north>1</north></LatLonBox></GroundOverlay>"
       "<ScreenOverlay/><PhotoOverlay></PhotoOverlay></kml>",
       0, "ни одной точки не записано: CE0001.INT пуст (в файле только наложения изображений)\n"},
      {"tracks, links and overlays together",
       "<kml><gx:Track><gx:coord>1 2</gx:coord></gx:Track><NetworkLink></NetworkLink><GroundOverlay></GroundOverlay></kml>",
       0,
       "ни одной точки не записано: CE0001.INT пуст (в файле только треки gx:Track, ссылки NetworkLink и наложения "
       "изображений)\nточки gx:Track не записаны: 1 (строка 1)\nссылка NetworkLink не загружается (строка 1)\n"},
      {"an empty coordinates takes the next Placemark's name",
       "<kml><Placemark><Point><coordinates></coordinates></Point></Placemark>\n<Placemark><name>Gate</name>"
       "</Placemark></kml>",
       0,
       "ни одной точки не записано: CE0001.INT пуст (все координаты отброшены)\n"
       "пустой coordinates взял следующий текст (строка 2: «Gate»)\nотброшено координат: 1 (строка 2 «Gate»)\n"},
      {"empty coordinates take a description's pairs, and a child's text",
       "<kml><Point><coordinates> </coordinates></Point><description>\nat 1,2 and 3,4</description>"
       "<Point><coordinates><b>5,6</b></coordinates></Point></kml>",
       3,
       "2 части записаны подряд в одну зону\n"
       "пустые coordinates взяли следующий текст: 2 (первый на строке 2: «at 1,2 and 3,4»)\n"
       "отброшено координат: 2 (строка 2 «at», строка 2 «and»)\n"},
      {"a comment cuts a text short",
       "<kml><LineString><coordinates>1,2 <!-- c --> 3,4 5,6</coordinates></LineString></kml>", 1,
       "текст coordinates обрезан комментарием, CDATA или тегом (строка 1)\n"},
      {"the line of a text cut short is its first byte's, with line breaks after it",
       "<kml>\n<LineString><coordinates>1,2 <!-- c -->\n3,4\n\n</coordinates></LineString></kml>", 1,
       "текст coordinates обрезан комментарием, CDATA или тегом (строка 3)\n"},
      {"CDATA alone is never read",
       "<kml><LineString><coordinates><![CDATA[1,2 3,4]]><![CDATA[5,6]]></coordinates></LineString></kml>", 0,
       "ни одной точки не записано: CE0001.INT пуст (текст coordinates в CDATA или после комментария не читается)\n"
       "текст coordinates обрезан комментарием, CDATA или тегом (строка 1)\n"},
      {"text after CDATA or a child tag, in two elements",
       "<kml><coordinates>1,2<![CDATA[3,4]]></coordinates>\n<coordinates>\n5,6<b/>7,8</coordinates></kml>", 2,
       "2 части записаны подряд в одну зону\n"
       "тексты coordinates обрезаны комментарием, CDATA или тегом: 2 (первый на строке 1)\n"},
      {"text after a child element closed inside coordinates, and none after the element closed",
       "<kml><Point><coordinates>1,2<b></b>3,4</coordinates></Point><Point><coordinates>5,6</coordinates>"
       "</Point>7,8<Point></Point>9,10</kml>",
       2,
       "2 части записаны подряд в одну зону\n"
       "текст coordinates обрезан комментарием, CDATA или тегом (строка 1)\n"},
      {"a comment before the text cuts nothing",
       "<kml><coordinates><!-- c -->1,2 3,4</coordinates><coordinates>5,6<!-- c -->\n</coordinates></kml>", 3,
       "2 части записаны подряд в одну зону\n"},
      {"tuples of more than three numbers, a tuple at a time",
       "<kml><LineString><coordinates>1,2,3,4 5,6,7\n8,9,10,11,12</coordinates></LineString></kml>", 3,
       "координаты из более чем трёх чисел: 2, записаны только первые два числа (первая на строке 1: «1,2,3,4»)\n"},
      {"a tuple of four numbers among short ones, 64 bytes at a time",
       "<kml><coordinates>" + short_tuples + "1,2,0 3,4,0 5,6,0 7,8,0\n9,10,0,1 11,12,0" + short_tuples +
           "</coordinates></kml>",
       6, "координаты из более чем трёх чисел: 1, записаны только первые два числа (строка 2: «9,10,0,1»)\n"},
      {"a tuple of four numbers where no-break spaces send the split a tuple at a time",
       "<kml><coordinates>" + short_tuples + "1,2,0\u00A03,4,0\u00A0\n5,6,7,8\u00A0" + short_tuples +
           "</coordinates></kml>",
       3, "координаты из более чем трёх чисел: 1, записаны только первые два числа (строка 2: «5,6,7,8»)\n"},
      {"tuples of four numbers both 64 bytes and a tuple at a time, each told once",
       "<kml><coordinates>" + short_tuples + "1,2,3,4 5,6,0" + short_tuples + "7,8,0\u00A09,10,11,12\u00A0" +
           short_tuples + "</coordinates></kml>",
       4, "координаты из более чем трёх чисел: 2, записаны только первые два числа (первая на строке 1: «1,2,3,4»)\n"},
      {"a space after a comma splits each pair; a comma at the text's end is no such space",
       "<kml><coordinates>\n37.617778, 55.755826\n30.5, 60.25 1,2 3,</coordinates></kml>", 1,
       "отброшено координат: 5 (строка 2 «37.617778,», строка 2 «55.755826», строка 3 «30.5,», строка 3 «60.25», "
       "строка 3 «3,»); пробел после запятой на строке 2\n"},
  };
  for (const UnreadCase& c : cases) {
    for (const std::size_t chunk : chunk_sizes) {
      // Read without account_of, so the range is not filled in; the warnings expected here come
      // from what the reader noted, not from the limits.
      MemorySource source(c.input, chunk);
      const auto collected = read_with_account(read_kml, source);
      // ASSERT, because the lines below dereference the result.
      ASSERT_TRUE(collected) << c.what;
      EXPECT_EQ(collected->point_count(), c.records) << c.what << " / chunk " << chunk;
      // The number of records is kept twice, by the point buffer and by the account, and the two
      // must agree at each chunk size.
      EXPECT_EQ(collected->account.records, c.records) << c.what << " / chunk " << chunk;
      EXPECT_EQ(warnings_of(collected->account), c.warnings) << c.what << " / chunk " << chunk;
    }
  }
}

// A part of shape "other" is named by the element its coordinates stood in, as the file names it.
TEST(KmlAccount, PartsOfOtherShapesNameTheirElement) {
  // Four places that are neither a point, a line nor a polygon boundary: an overlay's quad, a
  // model's location, the root element itself and a ring outside any boundary.
  const std::string input =
      "<kml><GroundOverlay><gx:LatLonQuad><coordinates>1,2 3,4 5,6 7,8</coordinates></gx:LatLonQuad></GroundOverlay>"
      "<Placemark><name>М</name><Model><Location><coordinates>9,10</coordinates></Location></Model></Placemark>"
      "<coordinates>11,12</coordinates><LinearRing><coordinates>13,14</coordinates></LinearRing></kml>";
  const ConversionAccount account = account_of(read_kml, input, 8192);
  // ASSERT, since the parts are indexed below.
  ASSERT_EQ(account.parts.size(), 4u);
  // The name is kept as written in the file, with its prefix.
  EXPECT_EQ(account.element_of(account.parts[0]), "gx:LatLonQuad");
  EXPECT_EQ(account.element_of(account.parts[1]), "Location");
  EXPECT_EQ(account.element_of(account.parts[2]), "kml");
  EXPECT_EQ(account.element_of(account.parts[3]), "LinearRing");
  // The names are stored in the order of the parts here, one for each of the four different
  // elements.
  EXPECT_EQ(account.elements, (std::vector<std::string>{"gx:LatLonQuad", "Location", "kml", "LinearRing"}));
  // The element's name takes the place of the word for the shape. Four parts are more than the
  // list shows in full, so the first two are written out and the other two counted; 4, 1, 1 and 1
  // points make the total of 7.
  EXPECT_EQ(contents_text(account, 7), "4 части: gx:LatLonQuad (4 точки), Location «М» (1) и ещё 2");
  // A coordinates element with no element around it has no such name.
  const ConversionAccount bare = account_of(read_kml, "<coordinates>1,2</coordinates>", 8192);
  ASSERT_EQ(bare.parts.size(), 1u);
  // Without a name to show, the text falls back to the general word for the shape, as the next
  // check expects.
  EXPECT_EQ(bare.element_of(bare.parts[0]), "");
  EXPECT_EQ(contents_text(bare, 1), "1 часть: другое (1 точка)");
}

// The passed string lists only skipped lines that are not blank, while line_count takes in all
// lines: blank, skipped and converted.
struct LinesCase {
  const char* what;
  std::string input;
  std::string passed;
  std::uint64_t line_count;
  std::string warnings;
};

// A line is converted when it has exactly one comma, longitude first: "55.7;37.6" has none and
// "c,d,e" has two, so both are skipped. A final line break does not open another line, and a last
// line without one still counts.
TEST(TxtAccount, SkippedLinesAndTheLineCount) {
  // The hint about swapped coordinates needs each point beyond the limits to fit once swapped.
  // "10,95.5" has latitude 95.5, and swapped it is latitude 10 and longitude 95.5, so the hint
  // appears. With "43.1,131.9" and "181,95" only the first would fit, so the points are counted
  // without the hint. "55.75,37.61" is valid either way round and gives no warning at all.
  const LinesCase cases[] = {
      {"clean", "30.5,60.25\n1,2\n", "0", 2, ""},
      {"blank lines are not skipped ones; the last line needs no LF", "1,2\n\n  \r\n3,4", "0", 4, ""},
      {"a header and a \"lat;lon\" line", "lon lat\n1,2\n55.7;37.6\n", "2 [1:lon lat] [3:55.7;37.6]", 3,
       "пропущено строк: 2 (строки 1, 3)\n"},
      {"more than five: the first five are kept", "a\nb\n1,2\nc,d,e\nf\ng\nh\n",
       "6 [1:a] [2:b] [4:c,d,e] [5:f] [6:g]", 7, "пропущено строк: 6 (первые: 1, 2, 4, 5, 6)\n"},
      {"latitudes past 90 from a lat,lon file", "37.61,55.75\n10,95.5\n", "0", 2,
       "точек за пределами ±90° широты или ±180° долготы: 1; похоже, широта и долгота переставлены\n"},
      {"Vladivostok written lat,lon", "43.1,131.9\n43.12,131.88\n43.11,131.95\n", "0", 3,
       "точек за пределами ±90° широты или ±180° долготы: 3; похоже, широта и долгота переставлены\n"},
      {"Moscow written lat,lon stays within the limits", "55.75,37.61\n55.76,37.62\n", "0", 2, ""},
      {"one latitude past 90 that swapped would be a longitude past 180: no hint", "43.1,131.9\n181,95\n", "0", 2,
       "точек за пределами ±90° широты или ±180° долготы: 2\n"},
      {"longitudes past 180 alone: no hint", "190,10\n-200,-5\n", "0", 2,
       "точек за пределами ±90° широты или ±180° долготы: 2\n"},
      {"empty", "", "0", 0, "ни одной точки не записано: CE0001.INT пуст (файл пуст)\n"},
      {"blank lines only", "\n  \r\n", "0", 2, "ни одной точки не записано: CE0001.INT пуст (в файле только пустые строки)\n"},
      {"no line of one comma", "a\nb,c,d\n", "2 [1:a] [2:b,c,d]", 2,
       "ни одной точки не записано: CE0001.INT пуст (все строки пропущены)\nпропущено строк: 2 (строки 1, 2)\n"},
  };
  for (const LinesCase& c : cases) {
    for (const std::size_t chunk : chunk_sizes) {
      // The limit warnings in this table need the range that account_of adds. A TXT account has no
      // parts, so the part checks there have little to compare.
      const ConversionAccount account = account_of(read_txt, c.input, chunk);
      EXPECT_EQ(passed_of(account.passed), c.passed) << c.what << " / chunk " << chunk;
      EXPECT_EQ(account.line_count, c.line_count) << c.what << " / chunk " << chunk;
      EXPECT_EQ(warnings_of(account), c.warnings) << c.what << " / chunk " << chunk;
    }
  }
}

// A stop is not a failed read: the reader still returns the zones before it, and the account says
// where and why reading ended.
struct ZonesCase {
  const char* what;
  std::string input;
  std::string passed;
  std::string stop;  // "line:column reason", or "" when it read to the end
  std::string warnings;
};

// Element names are matched by case, so "zone" is not a Zone and is not counted as skipped either.
// A Zone that lacks a value or has one that does not parse is skipped with its tag's text, quotes
// and spaces as written. The limits themselves are within range: 90 and 180 raise no warning.
TEST(XmlAccount, SkippedZonesAndWhereReadingStopped) {
  // Columns count characters from 1. In "<Зона></Zones>" the name of the end tag starts at the
  // ninth character, so the stop is 3:9; counted in bytes it would be 13, as each Cyrillic letter
  // takes two. A comment cut off after the five characters "<!-- " stops at column 6, just past
  // the end of the input.
  const ZonesCase cases[] = {
      {"clean", "<Zones>\n<Zone lat=\"1\" lon=\"2\"/>\n</Zones>\n", "0", "", ""},
      {"zones without a value or with one that does not parse",
       "<Zones>\n<Zone lat=\"1\"/>\n<Zone lat=\"1\" lon=\"2\"/>\n<Zone lat='x' lon='2' />\n</Zones>",
       "2 [2:<Zone lat=\"1\"/>] [4:<Zone lat='x' lon='2' />]", "", "пропущено зон: 2 (на строках 2, 4)\n"},
      {"cut short by a mismatched end tag, its column counted in characters",
       "<Zones>\n<Zone lat=\"1\" lon=\"2\"/>\n<Зона></Zones>\n<Zone lat=\"3\" lon=\"4\"/>", "0",
       "3:9 Expecting </Зона> found </Zones>",
       "чтение прервано на строке 3, столбце 9: записаны только зоны до неё (Expecting </Зона> found </Zones>)\n"},
      {"cut short by the end of the input inside a comment", "<Zones><Zone lat=\"1\" lon=\"2\"/>\n<!-- ", "0",
       "2:6 Unexpected EOF during reading Comment",
       "чтение прервано на строке 2, столбце 6: записаны только зоны до неё (Unexpected EOF during reading Comment)\n"},
      {"beyond the range in both directions", "<Z><Zone lat=\"-90.5\" lon=\"0\"/><Zone lat=\"0\" lon=\"-180.1\"/>"
       "<Zone lat=\"90\" lon=\"180\"/></Z>", "0", "", "точек за пределами ±90° широты или ±180° долготы: 2\n"},
      {"no zone", "<Zones><zone lat=\"1\" lon=\"2\"/></Zones>", "0", "",
       "ни одной точки не записано: CE0001.INT пуст (в файле нет элементов Zone)\n"},
      {"every zone skipped", "<Zones><Zone lat=\"1\"/></Zones>", "1 [1:<Zone lat=\"1\"/>]", "",
       "ни одной точки не записано: CE0001.INT пуст (все зоны пропущены)\nпропущено зон: 1 (на строке 1)\n"},
      {"cut short before the first zone", "<a></b><Zone lat=\"1\" lon=\"2\"/>", "0", "1:6 Expecting </a> found </b>",
       "ни одной точки не записано: CE0001.INT пуст (чтение прервано до первой зоны)\n"
       "чтение прервано на строке 1, столбце 6: записаны только зоны до неё (Expecting </a> found </b>)\n"},
  };
  for (const ZonesCase& c : cases) {
    for (const std::size_t chunk : chunk_sizes) {
      const ConversionAccount account = account_of(read_xml_zones, c.input, chunk);
      EXPECT_EQ(passed_of(account.passed), c.passed) << c.what << " / chunk " << chunk;
      // Place and reason are folded into one string, so a stop that is missing, unexpected or
      // misplaced fails the same comparison.
      const std::string stop = account.stop ? std::to_string(account.stop->line) + ":" +
                                                  std::to_string(account.stop->column) + " " + account.stop->reason
                                            : "";
      EXPECT_EQ(stop, c.stop) << c.what << " / chunk " << chunk;
      EXPECT_EQ(warnings_of(account), c.warnings) << c.what << " / chunk " << chunk;
    }
  }
}

// Records hold latitude and then longitude in millionths of a degree, and the expected range lists
// the lowest and highest latitude, the lowest and highest longitude, the points beyond the limits,
// and how many of those would fit once swapped. No records give a default range.
TEST(RecordRange, BoxAndCountBeyondTheLimits) {
  struct Case {
    std::vector<PointRecord> records;
    RecordRange range;
  };
  // In the last case all four points are beyond the limits. The first two land exactly on them
  // when swapped and count as fitting; 180'000'001 would be too large as a longitude, and
  // 90'000'001 too large as a latitude, which gives 4 and 2. The lowest 32-bit value is written as
  // a subtraction because 2'147'483'648 alone does not fit a 32-bit int.
  const Case cases[] = {
      {{}, {}},
      {{{1, 2}}, {1, 1, 2, 2, 0}},
      // -180° and 180° are one meridian: the box runs from 6 millionths of a degree east to it.
      {{{90'000'000, 180'000'000}, {-90'000'000, -180'000'000}, {5, 6}},
       {-90'000'000, 90'000'000, 6, 180'000'000, 0}},
      // Swapped, only the first would be within: its longitude is a latitude, its latitude a longitude.
      {{{90'000'001, 0}, {0, -180'000'001}, {-2'147'483'647 - 1, 2'147'483'647}, {3, 4}, {5, 6}},
       {-2'147'483'647 - 1, 90'000'001, -180'000'001, 2'147'483'647, 3, 1}},
      // At the limits once swapped, and just past them.
      {{{180'000'000, -90'000'000}, {-180'000'000, 90'000'000}, {180'000'001, 0}, {100'000'000, 90'000'001}},
       {-180'000'000, 180'000'001, -90'000'000, 90'000'001, 4, 2}},
  };
  for (const Case& c : cases) {
    // A new buffer for each case, or the records of earlier cases would widen the box and raise
    // the counts.
    PointBuffer buffer;
    for (const PointRecord& r : c.records) buffer.append(r.latitude, r.longitude);
    // The cases have different numbers of records, so the number in the message is enough to tell
    // which one failed.
    EXPECT_EQ(range_of_records(buffer.bytes()), c.range) << c.records.size() << " records";
  }
}

TEST(AccountText, PluralsOfParts) {
  // The form follows the last digits: 1 takes the first, 2 to 4 the second and the rest the third,
  // except that numbers ending in 11 to 14 take the third. So 21 and 101 go with 1, while 11, 12
  // and 111 go with 5.
  const std::pair<std::uint64_t, std::string_view> cases[] = {
      {1, "часть"}, {2, "части"}, {4, "части"}, {5, "частей"}, {11, "частей"}, {12, "частей"},
      {21, "часть"}, {22, "части"}, {111, "частей"}, {101, "часть"},
  };
  for (const auto& [n, word] : cases) EXPECT_EQ(plural(n, "часть", "части", "частей"), word) << n;
}

}  // namespace
}  // namespace quorvela
