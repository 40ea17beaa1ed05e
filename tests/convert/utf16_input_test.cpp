// KML, KMZ entries and XML zones saved in UTF-16 read as their UTF-8 form: the same records,
// status text and account at every read size; places counted in the file's characters; a
// damaged UTF-16 text named, never a quiet success; TXT still strictly UTF-8; and a real KML
// saved in UTF-16 writing the very CE0001.INT of the original.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/text/utf8.h"
#include "tests/support/read_sweep.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/utf16_copy.h"
#include "tests/support/zip_builder.h"

namespace quorvela {
namespace {

using testing::ByteOrderMark;
using testing::utf16_copy;

constexpr auto le = Utf16Order::little_endian;
constexpr auto be = Utf16Order::big_endian;
constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

// What the operator and CE0001.INT see of a read, and the account beside it.
struct Outcome {
  std::string records;
  std::string status;
  std::string account;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << o.records << "\n" << o.status << "\n" << o.account;
}

Outcome outcome_of(const InputFormat& format, const CollectedResult& read) {
  if (!read) return {testing::records(read), failure_text(read.error()), ""};
  const ConversionSummary summary{.point_count = read->point_count(), .file_size = read->points.byte_size(), .account = read->account};
  return {testing::records(read, true), format.success_text(summary), testing::account_fields(read->account)};
}

Outcome read_bytes(const InputFormat& format, const std::string& bytes) {
  MemorySource source(bytes);
  return outcome_of(format, read_with_account(std::get<InputReader>(format.read), source));
}

// The outcome of a UTF-16 input, read also at every read size (which must all agree).
Outcome read_utf16(const InputFormat& format, const std::string& bytes) {
  testing::read_at_every_size(bytes, std::get<InputReader>(format.read), true);
  return read_bytes(format, bytes);
}

const std::string kml_zones =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>Зоны «Север» 𝄞</name>\n"
    "<Placemark><name>Участок № 1 — ёлки</name><Polygon><outerBoundaryIs><LinearRing><coordinates>\n"
    "  37.617778,55.755826,0 37.62,55.76,0 ошибка 37.63,55.77\n"
    "  37.617778&#44;55.755826 1;2\n"
    "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\n"
    "<Placemark><name><![CDATA[Точка 𝄞]]></name><Point><coordinates>30.5,60.25</coordinates></Point></Placemark>\n"
    "</Document></kml>\n";

// A coordinates text and names across many windows of the reader, with multi-byte characters
// cut by every block of the transcoding somewhere.
std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string long_kml() {
  std::string doc = "<kml>";
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    doc += "<Placemark><name>Зона " + n + " «𝄞»" + repeated("ё", i % 7) +
           "</name><LineString><coordinates>";
    for (int k = 0; k < 5; ++k) doc += n + "." + std::to_string(k) + ",5" + std::to_string(k) + ".25 ";
    doc += (i % 9 == 0 ? "плохо\n" : "\n");
    doc += "</coordinates></LineString></Placemark>\n";
  }
  return doc + "</kml>";
}

const std::string xml_zones =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Zones name=\"Зоны 𝄞\">\n"
    "  <Zone lat=\"55.7512449\" lon=\"-37.6184239\"/> <Zone lat=\"1\" lon=\"ё\"/>\n"
    "  <Группа><Zone lon='2' lat='3'/></Группа>\n"
    "</Zones>\n";

std::string long_xml_zones() {
  std::string doc = "<Zones>\n";
  for (int i = 0; i < 700; ++i) {
    const std::string n = std::to_string(i);
    doc += "<!-- зона " + n + " 𝄞 --><Zone lat=\"" + n + ".5\" lon=\"-" + n + ".25\" имя=\"Зона " + n + "\"/>\n";
  }
  return doc + "</Zones>";
}

struct Document {
  std::string name;
  const InputFormat* format;
  std::string utf8;
};

std::vector<Document> documents() {
  return {
      {"KML", &kml_format, kml_zones},
      {"long KML", &kml_format, long_kml()},
      {"KML with a mismatched end tag", &kml_format, "<kml><coordinates>1,2 3,4</coordinates>\n<ё></b></kml>"},
      {"KML with an unknown entity", &kml_format, "<kml><name>Зона</name><coordinates>30.5,60.25 &nbsp;</coordinates></kml>"},
      {"KML cut off in a comment", &kml_format, "<kml><coordinates>1,2</coordinates><!-- Зона"},
      {"empty KML", &kml_format, ""},
      {"XML zones", &xml_format, xml_zones},
      {"long XML zones", &xml_format, long_xml_zones()},
      {"XML zones cut short", &xml_format, "<Zones>\n <Zone lat=\"1\" lon=\"2\"/>\n <Зона>ё𝄞</Zones>"},
      {"empty XML", &xml_format, ""},
  };
}

TEST(Utf16Input, ReadsAsItsUtf8Form) {
  for (const Document& d : documents()) {
    ASSERT_TRUE(is_valid_utf8(d.utf8)) << d.name;
    const Outcome utf8_with_mark = read_bytes(*d.format, std::string(utf8_mark) + d.utf8);
    const Outcome utf8 = read_bytes(*d.format, d.utf8);
    for (const Utf16Order order : {le, be}) {
      const char* order_name = order == le ? " (UTF-16LE)" : " (UTF-16BE)";
      EXPECT_EQ(read_utf16(*d.format, utf16_copy(d.utf8, order)), utf8_with_mark) << d.name << order_name;
      if (d.utf8.starts_with("<")) {
        EXPECT_EQ(read_utf16(*d.format, utf16_copy(d.utf8, order, ByteOrderMark::without)), utf8)
            << d.name << order_name << " without a byte order mark";
      }
    }
  }
}

// What the table above compares is pinned here for a few, so that it does not compare two
// readings that both went wrong.
TEST(Utf16Input, GivesTheRecordsAndTextsOfTheDocument) {
  const Outcome kml = read_utf16(kml_format, utf16_copy(kml_zones, le));
  EXPECT_EQ(kml.status, "Успешно: 5 точек записано, 2 ошибок, 40 байт -> CE0001.INT");
  EXPECT_NE(kml.account.find("'Участок № 1 — ёлки'"), std::string::npos) << kml.account;
  EXPECT_NE(kml.account.find("'Точка 𝄞'"), std::string::npos) << kml.account;
  EXPECT_NE(kml.account.find("[4:ошибка] [5:1;2]"), std::string::npos) << kml.account;

  const Outcome zones = read_utf16(xml_format, utf16_copy(xml_zones, be));
  EXPECT_EQ(zones.records, "55751244,-37618423;3000000,2000000 | errors=0");
  EXPECT_EQ(zones.status, "Успешно: 2 точек записано, 16 байт -> CE0001.INT");

  EXPECT_EQ(read_utf16(kml_format, utf16_copy("<kml><coordinates>1,2</coordinates>\n<ё></b></kml>", le)).status,
            "Ошибка: XML ошибка: Expecting </ё> found </b>");
}

// The place where reading stopped counts characters: a Cyrillic letter or a character outside
// the Basic Multilingual Plane (two UTF-16 units) is one column, as an editor shows it.
TEST(Utf16Input, PlacesCountTheCharactersOfTheFile) {
  const std::string doc = "<Zones>\n <Zone lat=\"1\" lon=\"2\"/>\n  <ё𝄞>Зона 𝄞</Zones>";
  for (const Utf16Order order : {le, be}) {
    const Outcome got = read_utf16(xml_format, utf16_copy(doc, order, ByteOrderMark::without));
    // "  <ё𝄞>Зона 𝄞</" is 14 characters (25 bytes of UTF-8, 16 units of UTF-16); the end tag
    // that does not match is placed at its name.
    EXPECT_NE(got.account.find("stop: 3:15 Expecting </ё𝄞> found </Zones>"), std::string::npos) << got.account;
  }
}

// A UTF-16 text with a bad unit stops where it stands: the KML reader fails (and writes
// nothing), the XML zone reader keeps the zones before it and says where it stopped.
TEST(Utf16Input, ADamagedUtf16TextIsNamedWhereItIs) {
  using namespace std::string_literals;
  const std::string head = utf16_copy("<kml>\n<Zone lat='1' lon='2'/><coordinates>1,2</coordinates>\n ё𝄞x", le);
  const struct {
    std::string name;
    std::string tail;  // after head
    std::string kml_status;
    std::string zones_stop;
  } cases[] = {
      {"a low surrogate alone", "\x00\xDC" "a\0"s, "Ошибка: XML ошибка: неверный UTF-16: суррогат DC00 без пары",
       "stop: 3:5 неверный UTF-16: суррогат DC00 без пары"},
      {"a high surrogate before another unit", "\x3D\xD8" "a\0"s,
       "Ошибка: XML ошибка: неверный UTF-16: суррогат D83D без пары", "stop: 3:5 неверный UTF-16: суррогат D83D без пары"},
      {"a high surrogate last", "\x3D\xD8"s, "Ошибка: XML ошибка: неверный UTF-16: суррогат D83D без пары",
       "stop: 3:5 неверный UTF-16: суррогат D83D без пары"},
      {"a high surrogate and half a unit last", "\x3D\xD8\x1E"s,
       "Ошибка: XML ошибка: неверный UTF-16: суррогат D83D без пары", "stop: 3:5 неверный UTF-16: суррогат D83D без пары"},
      {"an odd last byte", "a"s, "Ошибка: XML ошибка: неверный UTF-16: последний символ оборван (нечётное число байт)",
       "stop: 3:5 неверный UTF-16: последний символ оборван (нечётное число байт)"},
  };
  for (const auto& c : cases) {
    const Outcome kml = read_utf16(kml_format, head + c.tail);
    EXPECT_EQ(kml.status, c.kml_status) << c.name;
    EXPECT_EQ(kml.records, "fail: " + c.kml_status.substr(std::string("Ошибка: ").size())) << c.name;
    const Outcome zones = read_utf16(xml_format, head + c.tail);
    EXPECT_EQ(zones.records, "1000000,2000000 | errors=0") << c.name;
    EXPECT_NE(zones.account.find(c.zones_stop), std::string::npos) << c.name << "\n" << zones.account;
  }
  // Right after the mark: the mark is a character, as a UTF-8 one is.
  const Outcome odd = read_utf16(xml_format, "\xFF\xFE<"s);
  EXPECT_NE(odd.account.find("stop: 1:2 неверный UTF-16"), std::string::npos) << odd.account;
  EXPECT_EQ(read_utf16(kml_format, "\xFE\xFF\xDC\x00"s).status,
            "Ошибка: XML ошибка: неверный UTF-16: суррогат DC00 без пары");
}

// A fault further on, in the same block of the transcoding, changes nothing before it: the
// places noted and an error of the document before it stand as in its UTF-8 form.
TEST(Utf16Input, AFaultFurtherOnLeavesWhatComesBeforeIt) {
  using namespace std::string_literals;
  const std::string doc = "<Zones>\n<Zone lat='x' lon='2'/>\n<Zone lat='1' lon='2'/></b>\n";
  const Outcome got = read_utf16(xml_format, utf16_copy(doc, le) + "\x00\xDC"s);
  EXPECT_EQ(got, read_bytes(xml_format, std::string(utf8_mark) + doc));
  EXPECT_NE(got.account.find("[2:<Zone lat='x' lon='2'/>]"), std::string::npos) << got.account;
  EXPECT_NE(got.account.find("stop: 3:26 Expecting </Zones> found </b>"), std::string::npos) << got.account;
}

// The mark decides: a declaration that says otherwise is not read, as no declaration is.
TEST(Utf16Input, TheByteOrderMarkDecidesWhateverTheDeclarationSays) {
  for (const char* declared : {"UTF-8", "windows-1251", "UTF-16BE"}) {
    const std::string doc = "<?xml version=\"1.0\" encoding=\"" + std::string(declared) + "\"?><kml><coordinates>1,2</coordinates></kml>";
    EXPECT_EQ(read_utf16(kml_format, utf16_copy(doc, le)).status, "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT")
        << declared;
  }
}

TEST(Utf16Input, AKmzEntryInUtf16ReadsAsItsUtf8Form) {
  for (const Utf16Order order : {le, be}) {
    for (const bool deflate : {true, false}) {
      const std::string archive =
          testing::make_zip({{.name = "doc.kml", .content = utf16_copy(kml_zones, order), .deflate = deflate}});
      RandomAccessMemory source(archive);
      EXPECT_EQ(outcome_of(kml_format, read_with_account(read_kmz, source)), read_bytes(kml_format, std::string(utf8_mark) + kml_zones))
          << (order == le ? "LE" : "BE") << (deflate ? " deflated" : " stored");
    }
  }
  using namespace std::string_literals;
  const std::string damaged = testing::make_zip({{.name = "doc.kml", .content = utf16_copy("<kml>", le) + "\x00\xDC"s}});
  RandomAccessMemory source(damaged);
  EXPECT_EQ(outcome_of(kml_format, read_with_account(read_kmz, source)).status, "Ошибка: XML ошибка: неверный UTF-16: суррогат DC00 без пары");
}

// TXT is UTF-8 only: a UTF-16 one fails as any text that is not UTF-8 does.
TEST(Utf16Input, TxtStaysUtf8Only) {
  for (const Utf16Order order : {le, be}) {
    const std::string copy = utf16_copy("37.617778,55.755826\n30.5,60.25\n", order);
    MemorySource source(copy);
    const CollectedResult read = read_with_account(read_txt, source);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind(), ConversionError::Kind::invalid_utf8);
    EXPECT_EQ(failure_text(read.error()), "Ошибка: stream did not contain valid UTF-8");
  }
}

// A real document from libkml's test data saved in UTF-16 writes the CE0001.INT of the original
// and reports the same summary; a damaged one leaves the previous CE0001.INT as it was.
TEST(Utf16Input, ARealKmlSavedInUtf16ConvertsAsTheOriginal) {
  const std::string original = std::string(QUORVELA_KML_FIXTURES) + "/kmlsamples.kml";
  const std::string utf8 = testing::read_file(original);
  ASSERT_TRUE(is_valid_utf8(utf8));
  testing::ScratchDir expected_dir;
  const auto expected = convert(kml_format, original, expected_dir.directory());
  ASSERT_TRUE(expected) << expected.error().display_text();
  ASSERT_NE(expected->point_count, 0u);
  const std::string expected_records = testing::read_file(expected_dir.path() / "CE0001.INT");
  for (const Utf16Order order : {le, be}) {
    testing::ScratchDir dir;
    testing::write_file(dir.path() / "CE0001.INT", "previous");
    const std::string copy = dir.at("kmlsamples-utf16.kml");
    testing::write_file(copy, utf16_copy(utf8, order));
    const auto got = convert(kml_format, copy, dir.directory());
    ASSERT_TRUE(got) << got.error().display_text();
    EXPECT_EQ(*got, *expected);
    EXPECT_EQ(testing::hex(testing::read_file(dir.path() / "CE0001.INT")), testing::hex(expected_records));

    using namespace std::string_literals;
    testing::write_file(dir.path() / "CE0001.INT", "previous");
    testing::write_file(copy, utf16_copy(utf8, order) + "\x3D"s);
    const auto damaged = convert(kml_format, copy, dir.directory());
    ASSERT_FALSE(damaged);
    EXPECT_EQ(failure_text(damaged.error()),
              "Ошибка: XML ошибка: неверный UTF-16: последний символ оборван (нечётное число байт)");
    EXPECT_EQ(testing::read_file(dir.path() / "CE0001.INT"), "previous");
  }
}

}  // namespace
}  // namespace quorvela
