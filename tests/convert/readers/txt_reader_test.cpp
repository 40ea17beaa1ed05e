// The text pair reader: its lines, its data lines, its errors and their order, the same result
// whatever the read sizes, and its conversion end to end in a scratch directory.
#include "convert/account/account_recorder.h"
#include "convert/readers/text_line_reader.h"
#include "convert/readers/txt_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/formats.h"
#include "convert/status_text.h"
#include "tests/support/os_text.h"
#include "tests/support/read_sweep.h"
#include "tests/support/sources.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/summary_counts.h"

namespace quorvela {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::hex;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

// How many bytes the source hands over per read in the tests below. Size 1 puts a read boundary
// between every two bytes, so it parts CR from LF and cuts inside every multi-byte character; 8192
// delivers each of the short cases in a single read.
constexpr std::size_t chunk_sizes[] = {1, 2, 3, 7, 8192};

// Every line of the input, or "error: ..." in place of the line that failed.
std::vector<std::string> lines_of(ByteSource& source) {
  // next_line has three results, told apart in this order: a failed outer value is an error, an
  // empty inner optional is the end of the input, and anything else is a line, possibly an empty
  // one. The first error ends the list, so text after a bad line never appears in the
  // expectations.
  TextLineReader reader(source);
  std::vector<std::string> lines;
  for (;;) {
    auto line = reader.next_line();
    if (!line) {
      lines.push_back("error: " + to_conversion_error(line.error()).display_text());
      return lines;
    }
    if (!line->has_value()) return lines;
    // Copies the text into a string of its own, so the collected list does not depend on what the
    // next call does with the reader's storage.
    lines.emplace_back(**line);
  }
}

// The records as "lat,lon;lat,lon", or "fail: ..."; the same at every read size.
std::string outcome(std::string_view bytes) { return testing::read_at_every_size(bytes, read_txt); }

// An input and what lines_of must return for it; where the reader fails, the last element is the
// "error: ..." text.
struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(TextLineReader, SplitsAtLfAndDropsOneCrBeforeIt) {
  // Only the CR directly before an LF goes: "A\r\r\n" keeps its first CR, and "A\r" at the end of
  // the input keeps its only one. A final LF opens no further line, so "A\n" is one line and
  // "A\n\n" is two, while empty input has none.
  const LineCase cases[] = {
      {"", {}},
      {"A\n", {"A"}},
      {"A\r\n", {"A"}},
      {"A\n\n", {"A", ""}},
      {"A\r\r\n", {"A\r"}},
      {"A\r", {"A\r"}},
      {"A\rB\n", {"A\rB"}},
      {"A", {"A"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"\r", {"\r"}},
      {"one\ntwo\r\nthree", {"one", "two", "three"}},
      {"\xD0\x9A,\xE2\x82\xAC\n\xF0\x9F\x98\x80\n", {"\xD0\x9A,\xE2\x82\xAC", "\xF0\x9F\x98\x80"}},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk_size : chunk_sizes) {
      MemorySource source(c.bytes, chunk_size);
      EXPECT_EQ(lines_of(source), c.lines) << hex(c.bytes) << " in chunks of " << chunk_size;
    }
  }
}

TEST(TextLineReader, LinesLongerThanTheBufferComeWhole) {
  // The extra 17 bytes keep the length from being a multiple of the buffer, so the line spans
  // several full buffers and ends partway through another.
  const std::string long_line(3 * read_buffer_size + 17, 'x');
  const std::string just_fits(read_buffer_size - 1, 'y');  // with its LF it fills the buffer
  // The leading "a\n" shifts the long line off the start of the buffer. The last line has no LF
  // and ends in a two-byte character, so the end of the input has to complete it.
  const std::string bytes = "a\n" + long_line + "\r\n" + just_fits + "\n" + long_line + "\xD0\x9A";
  const std::vector<std::string> lines = {"a", long_line, just_fits, long_line + "\xD0\x9A"};
  for (std::size_t chunk_size : chunk_sizes) {
    MemorySource source(bytes, chunk_size);
    EXPECT_EQ(lines_of(source), lines) << "chunk size " << chunk_size;
  }
}

TEST(TextLineReader, RejectsEveryLineThatIsNotStrictUtf8) {
  // Each line is judged by itself: in "\xE2\x82\n\xAC\n" the byte after the LF cannot complete the
  // character before it. \xC0\xAF is an overlong form of "/", which strict UTF-8 forbids.
  const LineCase cases[] = {
      {"ok\n\xC0\xAF\nnever read\n", {"ok", "error: stream did not contain valid UTF-8"}},
      {"\xED\xA0\x80\n", {"error: stream did not contain valid UTF-8"}},  // a surrogate
      {"\xF4\x90\x80\x80", {"error: stream did not contain valid UTF-8"}},  // above U+10FFFF
      {"ok\n\xE2\x82", {"ok", "error: stream did not contain valid UTF-8"}},  // cut off at the end
      {"\xE2\x82\n\xAC\n", {"error: stream did not contain valid UTF-8"}},  // cut off by the LF
      {"caf\xE9\n", {"error: stream did not contain valid UTF-8"}},  // a single-byte code page
  };
  for (const auto& c : cases) {
    for (std::size_t chunk_size : chunk_sizes) {
      MemorySource source(c.bytes, chunk_size);
      EXPECT_EQ(lines_of(source), c.lines) << hex(c.bytes) << " in chunks of " << chunk_size;
    }
  }
}

TEST(TextLineReader, MultiByteCharactersAcrossRefillsAreWellFormed) {
  // Characters of two and three bytes cut at every place by the end of the first buffer.
  for (std::size_t pad = read_buffer_size - 6; pad <= read_buffer_size; ++pad) {
    // The two-byte character starts at offset pad + 2. With the smallest pad it starts 4 bytes
    // before the buffer's end, which leaves only the last byte of the three-byte character for the
    // next refill; each further step moves the cut one byte back, until both characters lie wholly
    // behind it.
    const std::string first = "x\n" + std::string(pad, 'a') + "\xD0\x9A\xE2\x82\xAC";
    const std::string bytes = first + "\r\n\xD0\x9A,\xE2\x82\xAC";
    MemorySource source(bytes);
    EXPECT_EQ(lines_of(source), (std::vector<std::string>{"x", first.substr(2), "\xD0\x9A,\xE2\x82\xAC"}))
        << "padding " << pad;
  }
}

TEST(TextLineReader, AReadErrorWinsOverInvalidUtf8InTheSameLine) {
  // The invalid bytes come in a line that never gets its LF, so the failed read must be reported
  // before the line is judged. The complete line before it is still delivered.
  testing::FailingSource source("good\n\xC0\xAF but the read fails before the line ends", EIO);
  EXPECT_EQ(lines_of(source),
            (std::vector<std::string>{"good", "error: " + testing::expected_os_text(EIO, "Input/output error")}));
}

TEST(ReadTxt, DataLinesBecomeLatitudeThenLongitude) {
  struct Case {
    std::string bytes;
    std::string records;
  };
  // Expected values are millionths of a degree, cut toward zero and not rounded: 1.005 gives
  // 1004999 and -0.0000009 gives 0. Infinity, also from 1e400, ends at the limits of a 32-bit
  // integer and NaN becomes 0. Degrees are not range-checked, so 200,100 passes, and the decimal
  // comma in "30,5" separates two numbers. Literals are split after some escapes because \x would
  // swallow the digits that follow.
  const Case cases[] = {
      {"30.5,60.25\n", "60250000,30500000"},
      {"30.5,60.25", "60250000,30500000"},
      {"30.5,60.25\r\n", "60250000,30500000"},
      {" \t30.5 \t, \t60.25\t \r\n", "60250000,30500000"},
      {"30.5,60.25\r", "60250000,30500000"},  // a CR kept in the line is white space
      {"\xC2\xA0" "30.5\xE3\x80\x80,60.25\xE2\x80\xAF", "60250000,30500000"},
      {"8.2,1.005\n", "1004999,8199999"},
      {"-30.1234567,-0.0000009\n", "0,-30123456"},
      {"+1e1,.5\n", "500000,10000000"},
      {"5.,2E0\n-0,+0\n", "2000000,5000000;0,0"},
      {"inf,NaN\n", "0,2147483647"},
      {"-Infinity,0\n", "0,-2147483648"},
      {"1e400,1e-400\n", "0,2147483647"},
      {"200,100\n", "100000000,200000000"},
      {"30,5\n", "5000000,30000000"},
      {"1,2\n3,4\n5,6", "2000000,1000000;4000000,3000000;6000000,5000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.bytes), c.records) << hex(c.bytes);
}

TEST(ReadTxt, LinesWithoutExactlyOneCommaAreIgnored) {
  // Commas are counted before any number is parsed, so a line with none or with several cannot
  // fail on its text, however unlike a number it is.
  const std::string ignored[] = {
      "",
      "\n\n\n",
      "   \n\t\r\n",
      "30.5;60.25\n",
      "30.5\t60.25\n",
      "1,2,3\n",
      "30,5,60,1\n",
      ",,\n",
      "lon;lat\n",
      "lon lat\n",
      "1,2\r3,4\r5,6\n",  // CR alone does not end a line
      "\xEF\xBB\xBF" "lon;lat\n",
      "\xD0\x94\xD0\xBE\xD0\xBB\xD0\xB3\xD0\xBE\xD1\x82\xD0\xB0;lat\n",  // Долгота
  };
  // An empty outcome is a success without records; a failure would begin with "fail:".
  for (const auto& bytes : ignored) EXPECT_EQ(outcome(bytes), "") << hex(bytes);
  EXPECT_EQ(outcome("lon;lat\n1,2\nheader, with, commas\n3,4\n"), "2000000,1000000;4000000,3000000");
  // A byte order mark does no harm in a line that is passed over, but it makes a data line fail,
  // as the next test shows.
  EXPECT_EQ(outcome("\xEF\xBB\xBF" "lon lat\n1,2\n"), "2000000,1000000");
}

// Exactly one comma commits a line to being data, so the header "lon,lat" is an error while
// "lon;lat" is passed over.
TEST(ReadTxt, TheFirstFailureEndsTheConversion) {
  using Kind = ConversionError::Kind;
  struct Failure {
    std::string text;
    Kind kind;
  };
  struct Case {
    std::string bytes;
    Failure error;
  };
  const Failure empty{"fail: cannot parse float from empty string", Kind::float_empty};
  const Failure invalid{"fail: invalid float literal", Kind::float_invalid};
  const Failure utf8{"fail: stream did not contain valid UTF-8", Kind::invalid_utf8};
  // The s suffix on the UTF-16 case keeps its embedded NUL bytes; without it the string would end
  // at the first of them.
  const Case cases[] = {
      {"lon,lat\n1,2\n", invalid},
      {"30.5,\n", empty},
      {"30.5, \n", empty},
      {",\n", empty},
      {"abc,\n", invalid},  // the first piece is parsed first
      {",abc\n", empty},
      {"30 .5,60\n", invalid},
      {"1_000,2\n", invalid},
      {"0x10,2\n", invalid},
      {"1e,2\n", invalid},
      {".,2\n", invalid},
      {"30.5x,60\n", invalid},
      {"infin,2\n", invalid},
      {"1,2\xE2\x80\x8B\n", invalid},  // U+200B is not white space
      {"\xEF\xBB\xBF" "30.5,60.25\n", invalid},  // a byte order mark is an ordinary character
      {"\xFF\xFE" "3\0" "0\0,\0" "5\0\n\0"s, utf8},  // UTF-16 with its byte order mark
      {"1,2\n\xC0\xAF;ignored\n", utf8},  // checked even in a line that would be ignored
      {"1,2\nx,\n\xC0\xAF\n", invalid},  // the earlier line fails first
      {"1,2\n\xC0\xAF\nx,\n", utf8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.bytes), c.error.text) << hex(c.bytes);
    // outcome gives only the text, so a second read from a fresh source is needed to check the
    // kind of the error.
    MemorySource source(c.bytes);
    const auto read = read_with_account(read_txt, source);
    ASSERT_FALSE(read) << hex(c.bytes);
    EXPECT_EQ(read.error().kind(), c.error.kind) << hex(c.bytes);
  }
}

TEST(ReadTxt, TheInputSizeHintChangesNoRecord) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += std::to_string(i) + ".25," + std::to_string(-i) + ".5\n";
  MemorySource plain_source(bytes, read_buffer_size);
  auto plain = read_with_account(read_txt, plain_source);
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->points.record_count(), 3000u);
  // Far too small, exact, and far too large (the reservation is capped) all give the same bytes.
  for (const std::uint64_t hint : {std::uint64_t{1}, std::uint64_t{bytes.size()}, std::uint64_t{1} << 40}) {
    // A new source for each hint, since reading uses one up.
    MemorySource source(bytes, read_buffer_size);
    auto points = read_with_account(read_txt, source, hint);
    ASSERT_TRUE(points);
    EXPECT_TRUE(std::ranges::equal(points->points.bytes(), plain->points.bytes())) << hint;
  }
}

TEST(ReadTxt, AReadErrorFailsWithTheSystemText) {
  // Both lines are complete and valid before the read fails, yet the result is an error and not
  // the two points.
  testing::FailingSource source("1,2\n3,4\n", EIO);
  auto points = read_with_account(read_txt, source);
  ASSERT_FALSE(points);
  EXPECT_EQ(points.error().display_text(), testing::expected_os_text(EIO, "Input/output error"));
  EXPECT_EQ(points.error().kind(), ConversionError::Kind::os);
}

TEST(ReadTxt, ADataLineLongerThanTheBufferIsConverted) {
  // 12.5000…0 with more zeros than the buffer holds, and 1000…0e-N with as many.
  const std::string zeros(2 * read_buffer_size, '0');
  // The values reduce to 12.5 and 1, because the exponent takes back exactly the zeros that were
  // added. A line cut at the buffer's end would lose that exponent. The short line after it shows
  // that reading resumes at the right byte.
  const std::string bytes = "12.5" + zeros + ",1" + zeros + "e-" + std::to_string(zeros.size()) + "\n7,8\n";
  EXPECT_EQ(outcome(bytes), "1000000,12500000;8000000,7000000");
}

TEST(ReadTxt, ManyLinesAcrossManyRefills) {
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string lon = std::to_string(i % 180) + ".25";
    // The extra -1 keeps every latitude negative, since std::to_string writes zero without a sign:
    // i = 0 gives "-1.5" and i = 1 gives "-2.5", matching -1500000 and -2500000 below. Quarters
    // and halves are exact in binary, so cutting toward zero cannot shift a record.
    const std::string lat = std::to_string(-(i % 90) - 1) + ".5";
    // The changing blanks and line ends vary the line lengths, so refills fall at different places
    // within the lines.
    bytes += (i % 3 == 0 ? " " : "") + lon + "," + lat + (i % 2 == 0 ? "\r\n" : "\n");
    if (i % 100 == 0) bytes += "ignored line; with a semicolon\n";
    if (!expected.empty()) expected += ";";
    expected += std::to_string(-(i % 90) * 1000000 - 1500000) + "," + std::to_string((i % 180) * 1000000 + 250000);
  }
  EXPECT_EQ(outcome(bytes), expected);
}

// The sweep compares the account too; lines passed over after several refills keep their numbers.
TEST(ReadTxt, PassedLinesAfterManyRefillsAreTheSameAtEveryReadSize) {
  std::string bytes;
  for (int i = 1; i <= 3000; ++i) bytes += i % 1000 == 0 ? "skip " + std::to_string(i) + "\n" : "1,2\n";
  bytes += "no comma at the end";
  const std::string records = outcome(bytes);
  EXPECT_EQ(std::count(records.begin(), records.end(), ';'), 2996);
  MemorySource whole(bytes);
  const auto read = read_with_account(read_txt, whole);
  ASSERT_TRUE(read);
  const std::string fields = testing::account_fields(read->account);
  // Compares the account from "passed:" onward. Should that label be absent, find returns npos and
  // substr throws, so the check cannot pass by accident.
  EXPECT_EQ(fields.substr(fields.find("passed:")),
            "passed: kind 1 count 4 [1000:skip 1000] [2000:skip 2000] [3000:skip 3000] [3001:no comma at the end]\n"
            "line_count: 3001\nstop:\nrange: 0..0 x 0..0 beyond 0\n");
}

// End to end through the file system, in a scratch directory.

TEST(ConvertTxt, WritesTheRecordAndReportsTheBytes) {
  ScratchDir dir;
  write_file(dir.path() / "points.txt", "30.5,60.25\n");
  const auto result = convert(txt_format, dir.at("points.txt"), dir.directory());
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(testing::counts_of(*result), (testing::SummaryCounts{1, 0, 8}));
  EXPECT_EQ(txt_success_text(*result), "Успешно: 8 байт записано -> CE0001.INT");
  // Latitude comes first, each value as a little-endian 32-bit integer: 60250000 is 0x03975790,
  // written 90 57 97 03, and 30500000 is 0x01D164A0, written A0 64 D1 01.
  EXPECT_EQ(hex(read_file(dir.path() / "CE0001.INT")), "90 57 97 03 A0 64 D1 01");
}

TEST(ConvertTxt, NoDataLinesCutsAnExistingOutputToZeroBytes) {
  ScratchDir dir;
  // The old output is longer than the new one, so any bytes left over from it would show in the
  // file size.
  write_file(dir.path() / "CE0001.INT", std::string(800, '\x11'));
  write_file(dir.path() / "points.txt", "lon;lat\n1,2,3\n\n");
  const auto result = convert(txt_format, dir.at("points.txt"), dir.directory());
  ASSERT_TRUE(result) << result.error().display_text();
  EXPECT_EQ(txt_success_text(*result), "Успешно: 0 байт записано -> CE0001.INT");
  EXPECT_TRUE(fs::exists(dir.path() / "CE0001.INT"));
  EXPECT_EQ(fs::file_size(dir.path() / "CE0001.INT"), 0u);
}

TEST(ConvertTxt, ABadLineAfterManyGoodOnesKeepsThePreviousOutput) {
  ScratchDir dir;
  std::string bytes;
  // These lines parse into 160000 bytes of records before the bad one is met, so output written
  // along the way would already have replaced the previous file.
  for (int i = 0; i < 20000; ++i) bytes += "37.617778,55.755826\n";
  write_file(dir.path() / "points.txt", bytes + "37.6,\n");
  write_file(dir.path() / "CE0001.INT", "previous");
  const auto result = convert(txt_format, dir.at("points.txt"), dir.directory());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ConversionError::Kind::float_empty);
  EXPECT_EQ(result.error().display_text(), "cannot parse float from empty string");
  EXPECT_EQ(read_file(dir.path() / "CE0001.INT"), "previous");

  write_file(dir.path() / "points.txt", bytes + "\xC0\xAF\n");
  // With no earlier output in place, the failure must not leave a new file behind either, not even
  // an empty one.
  fs::remove(dir.path() / "CE0001.INT");
  const auto bad_utf8 = convert(txt_format, dir.at("points.txt"), dir.directory());
  ASSERT_FALSE(bad_utf8);
  EXPECT_EQ(bad_utf8.error().kind(), ConversionError::Kind::invalid_utf8);
  EXPECT_EQ(bad_utf8.error().display_text(), "stream did not contain valid UTF-8");
  EXPECT_FALSE(fs::exists(dir.path() / "CE0001.INT"));
}

}  // namespace
}  // namespace quorvela
