// Documents declared windows-1251 or KOI8-R: the same records, status and account as their
// UTF-8 form, Placemark names in Russian, at every read size and inside a KMZ. Other declared
// encodings keep their names' ASCII with "?" for the rest; without a declaration, behind a byte
// order mark or in UTF-16, the bytes are read as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/account/account_text.h"
#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/text/single_byte.h"
#include "convert/text/utf8.h"
#include "tests/support/read_sweep.h"
#include "tests/support/utf16_copy.h"
#include "tests/support/zip_builder.h"

namespace quorvela {
namespace {

// What the operator and CE0001.INT see of a read, and the account beside it.
struct Outcome {
  std::string records;
  std::string status;
  std::string account;
  std::string contents;  // the window's line of what was written

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << o.records << "\n" << o.status << "\n" << o.account << o.contents;
}

Outcome outcome_of(const InputFormat& format, const CollectedResult& read) {
  if (!read) return {testing::records(read), failure_text(read.error()), "", ""};
  const ConversionSummary summary{.point_count = read->point_count(), .file_size = read->points.byte_size(), .account = read->account};
  return {testing::records(read, true), format.success_text(summary), testing::account_fields(read->account),
          contents_text(read->account, read->point_count())};
}

// The outcome, which every read size must give too.
Outcome read_bytes(const InputFormat& format, const std::string& bytes) {
  testing::read_at_every_size(bytes, std::get<InputReader>(format.read), true);
  MemorySource source(bytes);
  return outcome_of(format, read_with_account(std::get<InputReader>(format.read), source));
}

// `utf8` saved in a single-byte encoding, each character through the decoder's own chart (which
// SingleByte.ChartsAgreeWithIconvOnEveryHighByte holds to glibc's); every character must have a
// byte there.
std::string single_byte_copy(std::string_view utf8, TextEncoding encoding) {
  const HighHalf& high = high_half_of(encoding);
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) code_point = code_point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (code_point < 0x80) {
      out += static_cast<char>(code_point);
      continue;
    }
    std::size_t at = 0;
    while (at < high.size() && high[at] != code_point) ++at;
    EXPECT_LT(at, high.size()) << "U+" << std::hex << code_point << " has no byte";
    out += static_cast<char>(0x80 + at);
  }
  return out;
}

// Names of every kind: plain, with a reference (ASCII in any encoding, unescaped after the
// decoding), CDATA, one that the account cuts to 64 bytes, one after the geometry; a rejected
// tuple (ASCII: a coordinates text must be UTF-8 in any encoding), and a Placemark whose
// child's name is not its own.
std::string zones_kml(std::string_view encoding) {
  return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>Зоны хозяйства</name>\n"
         "<Placemark><name>Участок Ёлкино 1</name><Polygon><outerBoundaryIs><LinearRing><coordinates>\n"
         "  37.617778,55.755826,0 37.62,55.76,0 bad 37.63,55.77\n"
         "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\n"
         "<Placemark><name>поле &amp; луг &#1046;</name><LineString><coordinates>30.5,60.25 30.6,60.3</coordinates></LineString></Placemark>\n"
         "<Placemark><name><![CDATA[Точка <ё>]]></name><Point><coordinates>30.5,60.25</coordinates></Point></Placemark>\n"
         "<Placemark><name>Очень длинное название участка в Московской области, номер 12345</name>"
         "<Point><coordinates>31,61</coordinates></Point></Placemark>\n"
         "<Placemark><Point><coordinates>32,62</coordinates></Point><name>Имя после точки</name></Placemark>\n"
         "<Placemark><Folder><name>Чужое имя</name></Folder><Point><coordinates>33,63</coordinates></Point></Placemark>\n"
         "</Document></kml>\n";
}

TEST(SingleByteInput, CyrillicEncodingsReadAsTheirUtf8Form) {
  const Outcome utf8 = read_bytes(kml_format, zones_kml("UTF-8"));
  const struct {
    const char* declared;
    TextEncoding encoding;
  } cases[] = {
      {"windows-1251", TextEncoding::windows_1251},
      {"CP1251", TextEncoding::windows_1251},
      {"KOI8-R", TextEncoding::koi8_r},
      {"koi8r", TextEncoding::koi8_r},
  };
  for (const auto& c : cases) {
    const std::string copy = single_byte_copy(zones_kml(c.declared), c.encoding);
    ASSERT_FALSE(is_valid_utf8(copy)) << c.declared;  // so that the case shows the decoding
    EXPECT_EQ(read_bytes(kml_format, copy), utf8) << c.declared;
    for (const bool deflate : {true, false}) {
      const std::string archive = testing::make_zip({{.name = "doc.kml", .content = copy, .deflate = deflate}});
      RandomAccessMemory source(archive);
      EXPECT_EQ(outcome_of(kml_format, read_with_account(read_kmz, source)), utf8) << c.declared << " in a KMZ";
    }
  }
}

// What the table above compares is pinned here, so that it does not compare two readings that
// both went wrong.
TEST(SingleByteInput, NamesShowInRussian) {
  const Outcome got = read_bytes(kml_format, single_byte_copy(zones_kml("windows-1251"), TextEncoding::windows_1251));
  EXPECT_EQ(got.records,
            "55755826,37617778;55760000,37620000;55770000,37630000;60250000,30500000;60300000,30600000;"
            "60250000,30500000;61000000,31000000;62000000,32000000;63000000,33000000 | errors=1");
  EXPECT_EQ(got.status, "Успешно: 9 точек записано, 1 ошибок, 72 байт -> CE0001.INT");
  EXPECT_NE(got.account.find("parts: [0+3 r1 shape 2 'Участок Ёлкино 1'] [3+2 r0 shape 1 'поле & луг Ж'] "
                             "[5+1 r0 shape 0 'Точка <ё>'] [6+1 r0 shape 0 'Очень длинное название участка в …'] "
                             "[7+1 r0 shape 0 'Имя после точки'] [8+1 r0 shape 0 '']"),
            std::string::npos)
      << got.account;
  EXPECT_NE(got.account.find("passed: kind 0 count 1 [4:bad]"), std::string::npos) << got.account;
  EXPECT_NE(got.contents.find("внешний контур «Участок Ёлкино 1» (3 точки)"), std::string::npos) << got.contents;

  // The same name written as bytes here, not through the chart.
  const std::string koi8 =
      "<?xml version='1.0' encoding='koi8-r'?><kml><Placemark><name>\xF5\xDE\xC1\xD3\xD4\xCF\xCB \xB3\xCC\xCB\xC9\xCE\xCF</name>"
      "<Point><coordinates>30.5,60.25</coordinates></Point></Placemark></kml>";
  EXPECT_NE(read_bytes(kml_format, koi8).account.find("'Участок Ёлкино'"), std::string::npos);
}

// Any other encoding, single-byte or not: the ASCII of a name, "?" for each other byte; the
// records as ever.
TEST(SingleByteInput, OtherEncodingsKeepTheirAsciiAndShowQuestionMarks) {
  const std::string body =
      "<kml><Placemark><name>Caf\xE9 Ren\xE9 &#233;</name><Point><coordinates>30.5,60.25</coordinates></Point></Placemark>"
      "<Placemark><name>\xB1\xB1\xBE\xA9 zone</name><Point><coordinates>31,61 x</coordinates></Point></Placemark></kml>";
  const std::string expected_records = "60250000,30500000;61000000,31000000 | errors=1";
  for (const char* declared : {"ISO-8859-1", "latin1", "windows-1252", "GB2312", "Shift_JIS", "x-unknown"}) {
    const Outcome got = read_bytes(kml_format, "<?xml version=\"1.0\" encoding=\"" + std::string(declared) + "\"?>" + body);
    EXPECT_EQ(got.records, expected_records) << declared;
    EXPECT_NE(got.account.find("parts: [0+1 r0 shape 0 'Caf? Ren? é'] [1+1 r1 shape 0 '???? zone']"), std::string::npos)
        << declared << "\n" << got.account;
  }
}

// Without a declaration that comes first, or behind a byte order mark, the bytes are UTF-8 as
// before: a name that is not UTF-8 names nothing, and a Russian UTF-8 one is not decoded again.
TEST(SingleByteInput, TheMarkOrNoDeclarationKeepsUtf8) {
  const std::string cp1251_name = "\xD3\xF7\xE0\xF1\xF2\xEE\xEA";  // "Участок"
  const auto doc = [](std::string_view head, std::string_view name) {
    return std::string(head) + "<kml><Placemark><name>" + std::string(name) +
           "</name><Point><coordinates>30.5,60.25</coordinates></Point></Placemark></kml>";
  };
  const std::string declared = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  const struct {
    const char* name;
    std::string bytes;
    std::string expected_name;
  } cases[] = {
      {"no declaration", doc("", cp1251_name), ""},
      {"a declaration without an encoding", doc("<?xml version=\"1.0\"?>", cp1251_name), ""},
      {"a declaration after a comment", doc("<!-- c -->" + declared, cp1251_name), ""},
      {"a UTF-8 mark before the declaration", doc("\xEF\xBB\xBF" + declared, cp1251_name), ""},
      {"UTF-8 behind a UTF-8 mark", doc("\xEF\xBB\xBF" + declared, "Участок"), "Участок"},
      {"UTF-8 without a declaration", doc("", "Участок"), "Участок"},
      {"the declaration decides", doc(declared, cp1251_name), "Участок"},
  };
  for (const auto& c : cases) {
    const Outcome got = read_bytes(kml_format, c.bytes);
    EXPECT_EQ(got.records, "60250000,30500000 | errors=0") << c.name;
    EXPECT_NE(got.account.find("parts: [0+1 r0 shape 0 '" + c.expected_name + "']"), std::string::npos)
        << c.name << "\n" << got.account;
  }
}

// A UTF-16 file is transcoded from its own bytes: a declaration of windows-1251 in it does not
// decode the names a second time.
TEST(SingleByteInput, Utf16IsNotDecodedTwice) {
  const std::string doc = zones_kml("windows-1251");
  const Outcome utf8 = read_bytes(kml_format, "\xEF\xBB\xBF" + doc);
  EXPECT_NE(utf8.account.find("'Участок Ёлкино 1'"), std::string::npos) << utf8.account;
  for (const Utf16Order order : {Utf16Order::little_endian, Utf16Order::big_endian}) {
    EXPECT_EQ(read_bytes(kml_format, testing::utf16_copy(doc, order)), utf8);
    EXPECT_EQ(read_bytes(kml_format, testing::utf16_copy(doc, order, testing::ByteOrderMark::without)),
              read_bytes(kml_format, zones_kml("UTF-8")));
  }
}

// XML zones quote a passed zone's tag: in Russian too.
TEST(SingleByteInput, PassedXmlZonesShowInRussian) {
  const auto zones = [](std::string_view encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>\n<Зоны>\n"
           "  <Zone lat=\"55.75\" lon=\"37.61\" имя=\"Север\"/>\n  <Zone lat=\"север\" lon=\"2\" имя=\"Юг\"/>\n</Зоны>\n";
  };
  const Outcome utf8 = read_bytes(xml_format, zones("UTF-8"));
  EXPECT_EQ(utf8.records, "55750000,37610000 | errors=0");
  EXPECT_NE(utf8.account.find("[4:<Zone lat=\"север\" lon=\"2\" имя=\"Юг\"/>]"), std::string::npos) << utf8.account;
  EXPECT_EQ(read_bytes(xml_format, single_byte_copy(zones("windows-1251"), TextEncoding::windows_1251)), utf8);
  EXPECT_EQ(read_bytes(xml_format, single_byte_copy(zones("KOI8-R"), TextEncoding::koi8_r)), utf8);
}

// TXT has no declaration and stays strictly UTF-8.
TEST(SingleByteInput, TxtStaysUtf8Only) {
  const std::string text = single_byte_copy("37.617778,55.755826\nточка\n", TextEncoding::windows_1251);
  MemorySource source(text);
  const CollectedResult read = read_with_account(read_txt, source);
  ASSERT_FALSE(read);
  EXPECT_EQ(failure_text(read.error()), "Ошибка: stream did not contain valid UTF-8");
}

}  // namespace
}  // namespace quorvela
