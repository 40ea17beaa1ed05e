// KMZ: the first .kml entry of the table of contents, read as the KML reader reads a file;
// each fault of the archive with its text, found also after the KML reader's own error; read
// errors of the file with the system's text; and real archives from libkml converting exactly
// as the doc.kml inside them.
#include "convert/account/account_recorder.h"
#include "convert/readers/kmz_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/byte_source.h"
#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/readers/kml_reader.h"
#include "convert/status_text.h"
#include "tests/support/os_text.h"
#include "tests/support/records.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/zip_builder.h"

namespace quorvela {
namespace {

using testing::hex;
using testing::make_zip;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;
using testing::ZipEntry;

const std::string fixtures = QUORVELA_KMZ_FIXTURES;

// The status text and records of a read, as the operator and CE0001.INT would see them.
struct Outcome {
  std::string status;
  std::string records;
};

Outcome outcome_of(const CollectedResult& read) {
  if (!read) return {failure_text(read.error()), ""};
  const auto bytes = read->points.bytes();
  const ConversionSummary summary{
      .point_count = read->point_count(), .file_size = read->points.byte_size(), .account = read->account};
  return {kml_success_text(summary),
          std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())};
}

Outcome read_archive(const std::string& archive) {
  RandomAccessMemory source(archive);
  return outcome_of(read_with_account(read_kmz, source));
}

Outcome read_document(const std::string& kml) {
  MemorySource source(kml);
  return outcome_of(read_with_account(read_kml, source));
}

const std::string zone = "<kml><Placemark><coordinates>37.617778,55.755826,0 30.5,60.25</coordinates></Placemark></kml>";
const std::string other_zone = "<kml><coordinates>1,2</coordinates></kml>";
const std::string mismatched = "<a><coordinates>1,2</coordinates></b>";
const std::string png = "\x89PNG\r\n\x1a\n not really";

using Kind = ConversionError::Kind;

// A fault of the archive: its kind and the status text the operator sees.
struct ArchiveFault {
  Kind kind;
  std::string status;
};

const ArchiveFault not_kmz{Kind::kmz_not_zip_or_damaged, "Ошибка: файл не является архивом KMZ или повреждён"};
const ArchiveFault crc_mismatch{Kind::kmz_crc_mismatch, "Ошибка: архив KMZ повреждён: контрольная сумма файла KML не совпадает"};
const ArchiveFault encrypted{Kind::kmz_encrypted, "Ошибка: файл KML в архиве KMZ зашифрован"};
const ArchiveFault unsupported{Kind::kmz_unsupported_method, "Ошибка: файл KML в архиве KMZ сжат неподдерживаемым способом"};
const ArchiveFault no_kml{Kind::kmz_no_kml, "Ошибка: в архиве KMZ нет файла KML"};

TEST(ReadKmz, TakesTheFirstKmlEntryOfTheTableOfContents) {
  const struct {
    const char* what;
    std::vector<ZipEntry> entries;
    std::string as_document;  // the KML the archive must read as
  } cases[] = {
      {"doc.kml at the root", {{.name = "doc.kml", .content = zone}}, zone},
      {"stored, not deflated", {{.name = "doc.kml", .content = zone, .deflate = false}}, zone},
      {"nested and in capitals", {{.name = "files/a.png", .content = png}, {.name = "Zones/North/ZONE.KML", .content = zone}}, zone},
      {"the first of several wins, doc.kml or not",
       {{.name = "b/first.kml", .content = other_zone}, {.name = "doc.kml", .content = zone}}, other_zone},
      {"names that only contain .kml do not count",
       {{.name = "doc.kml.bak", .content = mismatched}, {.name = "doc.kmlx", .content = mismatched},
        {.name = "kml/", .content = ""}, {.name = "z.Kml", .content = zone}},
       zone},
      {"an encrypted entry after the KML is not read", {{.name = "doc.kml", .content = zone}, {.name = "secret.kml", .content = png, .encrypted_flag = true}}, zone},
      {"an empty KML", {{.name = "doc.kml", .content = ""}}, ""},
      {"the KML reader's own error", {{.name = "doc.kml", .content = mismatched}}, mismatched},
  };
  for (const auto& c : cases) {
    const Outcome expected = read_document(c.as_document);
    const Outcome got = read_archive(make_zip(c.entries));
    EXPECT_EQ(got.status, expected.status) << c.what;
    EXPECT_EQ(hex(got.records), hex(expected.records)) << c.what;
  }
  EXPECT_EQ(read_archive(make_zip({{.name = "doc.kml", .content = zone}})).status,
            "Успешно: 2 точек записано, 0 ошибок, 16 байт -> CE0001.INT");
  EXPECT_EQ(read_archive(make_zip({{.name = "doc.kml", .content = mismatched}})).status,
            "Ошибка: XML ошибка: Expecting </a> found </b>");
}

TEST(ReadKmz, FaultsOfTheArchiveHaveTextsOfTheirOwn) {
  const std::string good = make_zip({{.name = "doc.kml", .content = zone}});
  const struct {
    const char* what;
    std::string archive;
    ArchiveFault fault;
  } cases[] = {
      {"an empty file", "", not_kmz},
      {"a KML document", zone, not_kmz},
      {"the archive cut short", good.substr(0, good.size() - 10), not_kmz},
      {"the archive's start cut off", good.substr(20), not_kmz},
      {"a wrong checksum", make_zip({{.name = "doc.kml", .content = zone, .crc = 0x12345678}}), crc_mismatch},
      {"a wrong checksum behind the KML reader's own error",
       make_zip({{.name = "doc.kml", .content = mismatched, .crc = 0x12345678}}), crc_mismatch},
      {"a declared length longer than the data",
       make_zip({{.name = "doc.kml", .content = zone, .declared_size = zone.size() + 10}}), not_kmz},
      {"data that does not inflate",
       make_zip({{.name = "doc.kml", .content = "\xFF\xFF\xFF\xFF", .deflate = false, .method = 8}}), not_kmz},
      {"an encrypted KML", make_zip({{.name = "doc.kml", .content = zone, .encrypted_flag = true}}), encrypted},
      {"an unknown method", make_zip({{.name = "doc.kml", .content = zone, .deflate = false, .method = 12}}), unsupported},
      {"no .kml entry", make_zip({{.name = "a.txt", .content = "1,2"}, {.name = "kml/", .content = ""}}), no_kml},
      // minizip takes a table of contents only after something: an empty archive, whose end
      // record is its first byte, does not open.
      {"no entry at all", make_zip({}), not_kmz},
  };
  for (const auto& c : cases) {
    RandomAccessMemory source(c.archive);
    const auto read = read_with_account(read_kmz, source);
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error().kind(), c.fault.kind) << c.what;
    EXPECT_EQ(failure_text(read.error()), c.fault.status) << c.what;
  }
}

// Fails every read that touches [from, to) with EIO.
class FailingRange final : public RandomAccessSource {
 public:
  FailingRange(std::string_view bytes, std::uint64_t from, std::uint64_t to) : inner_(bytes), from_(from), to_(to) {}
  std::uint64_t size() const override { return inner_.size(); }
  Expected<std::size_t, platform::OsError> read_at(std::uint64_t offset, std::span<std::byte> into) override {
    if (offset < to_ && offset + into.size() > from_) return unexpected(platform::OsError{EIO});
    return inner_.read_at(offset, into);
  }

 private:
  RandomAccessMemory inner_;
  std::uint64_t from_, to_;
};

TEST(ReadKmz, ReadErrorsOfTheFileAreTheSystems) {
  // Stored, with the data (from byte 37 on) longer than the 64 KiB at the end that minizip
  // searches for the table of contents and a Zip64 end, so that the data is read only as data.
  const std::string archive =
      make_zip({{.name = "doc.kml", .content = zone + std::string(70000, ' '), .deflate = false}});
  const std::string io = testing::expected_os_text(EIO, "Input/output error");
  FailingRange in_data(archive, 100, 101);
  const auto data = read_with_account(read_kmz, in_data);
  ASSERT_FALSE(data);
  EXPECT_EQ(data.error().kind(), Kind::xml_io);
  EXPECT_EQ(failure_text(data.error()), "Ошибка: XML ошибка: I/O error: " + io);
  FailingRange in_table(archive, archive.size() - 30, archive.size() - 29);
  const auto table = read_with_account(read_kmz, in_table);
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error().kind(), Kind::os);
  EXPECT_EQ(failure_text(table.error()), "Ошибка: " + io);
}

// Fails its Nth read with EIO and serves every other one, as a disk with one bad moment does.
class FailingOnce final : public RandomAccessSource {
 public:
  FailingOnce(std::string_view bytes, std::uint64_t failing) : inner_(bytes), failing_(failing) {}
  std::uint64_t size() const override { return inner_.size(); }
  Expected<std::size_t, platform::OsError> read_at(std::uint64_t offset, std::span<std::byte> into) override {
    if (++reads_ == failing_) return unexpected(platform::OsError{EIO});
    return inner_.read_at(offset, into);
  }
  std::uint64_t reads() const { return reads_; }

 private:
  RandomAccessMemory inner_;
  std::uint64_t failing_;
  std::uint64_t reads_ = 0;
};

// minizip passes over some failed reads (its search for a Zip64 end, the first entry it reads
// while opening) and reads the same bytes again; the failure must not vanish there. Whichever
// read fails, the archive fails with the system's error and gives no records.
TEST(ReadKmz, EveryFailedReadFailsTheArchive) {
  const std::string archive = make_zip({{.name = "files/readme.txt", .content = "Две части.\n"},
                                        {.name = "doc.kml", .content = zone + std::string(3000, ' ')}});
  FailingOnce clean(archive, 0);
  ASSERT_TRUE(read_with_account(read_kmz, clean));
  const std::string io = testing::expected_os_text(EIO, "Input/output error");
  for (std::uint64_t n = 1; n <= clean.reads(); ++n) {
    FailingOnce source(archive, n);
    const auto read = read_with_account(read_kmz, source);
    ASSERT_FALSE(read) << "read " << n << " of " << clean.reads() << " failed unseen";
    const std::string text = failure_text(read.error());
    EXPECT_TRUE(text == "Ошибка: " + io || text == "Ошибка: XML ошибка: I/O error: " + io) << "read " << n << ": " << text;
  }
}

TEST(IsKmlEntryName, EndsInDotKmlInAnyCase) {
  for (const char* name : {"doc.kml", "DOC.KML", "a/b/c.Kml", ".kml", "x.kMl"}) EXPECT_TRUE(is_kml_entry_name(name)) << name;
  for (const char* name : {"kml", "doc.kml/", "doc.kmz", "doc.kml.txt", "dockml", ""})
    EXPECT_FALSE(is_kml_entry_name(name)) << name;
}

// Real archives, converted as files into CE0001.INT; a failure keeps the previous file.
TEST(ConvertKmz, RealArchivesConvertAsTheirDocKml) {
  for (const char* name : {"screenoverlay-continents", "zermatt-photo-bad"}) {
    ScratchDir from_kmz;
    const auto kmz = convert(kmz_format, fixtures + "/" + name + ".kmz", from_kmz.directory());
    ScratchDir from_kml;
    const auto kml = convert(kml_format, fixtures + "/" + name + ".doc.kml", from_kml.directory());
    ASSERT_TRUE(kmz) << name << ": " << kmz.error().display_text();
    ASSERT_TRUE(kml) << name;
    EXPECT_EQ(*kmz, *kml) << name;
    EXPECT_NE(kmz->point_count, 0u) << name;
    EXPECT_EQ(hex(read_file(from_kmz.path() / "CE0001.INT")), hex(read_file(from_kml.path() / "CE0001.INT"))) << name;
  }
}

TEST(ConvertKmz, DamagedRealArchivesWriteNothing) {
  const struct {
    const char* name;
    ArchiveFault fault;
  } cases[] = {
      {"nokml.kmz", no_kml},
      {"bad-too-large.kmz", not_kmz},
      {"overflow_bad_offset.kmz", not_kmz},
      {"overflow_unzReadCurrentFile.kmz", not_kmz},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    write_file(dir.path() / "CE0001.INT", "previous");
    const auto result = convert(kmz_format, fixtures + "/" + c.name, dir.directory());
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().kind(), c.fault.kind) << c.name;
    EXPECT_EQ(failure_text(result.error()), c.fault.status) << c.name;
    EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous") << c.name;
  }
}

// A Zip64 local header with 0xFFFFFFFF in place of the sizes: zlib's own minizip takes the sizes
// from the table of contents, the standalone minizip 1.1 refuses the entry. Either way nothing
// but the archive's own point, or nothing at all, is written.
TEST(ConvertKmz, Zip64LocalHeaderDependsOnTheMinizip) {
  ScratchDir dir;
  write_file(dir.path() / "CE0001.INT", "previous");
  const auto result = convert(kmz_format, fixtures + "/bad-pk-data.kmz", dir.directory());
#if QUORVELA_MINIZIP_READS_ZIP64_LOCAL_HEADER
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(kml_success_text(*result), "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT");
  const std::string written = read_file(dir.path() / "CE0001.INT");
  EXPECT_EQ(testing::records_text(std::as_bytes(std::span(written))), "41404317,-99635521");
#else
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), not_kmz.kind);
  EXPECT_EQ(failure_text(result.error()), not_kmz.status);
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous");
#endif
}

}  // namespace
}  // namespace quorvela
