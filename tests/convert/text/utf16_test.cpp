// UTF-16 as UTF-8: which starts show UTF-16, the transcoding of whole characters into outputs of
// any size, and the source that serves the UTF-8 form at every read size, with its faults after
// the good bytes before them.
#include "convert/text/utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "convert/text/utf8.h"
#include "convert/utf16_source.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sources.h"
#include "tests/support/utf16_copy.h"

namespace quorvela {
namespace {

using testing::ByteOrderMark;
using testing::utf16_copy;
using Fault = Utf16Source::Fault;

constexpr auto le = Utf16Order::little_endian;
constexpr auto be = Utf16Order::big_endian;

TEST(Utf16OrderAtStart, AByteOrderMarkOrALessThanSignInTwoByteUnits) {
  using namespace std::string_literals;
  const struct {
    std::string start;
    std::optional<Utf16Order> order;
  } cases[] = {
      {"\xFF\xFE", le},
      {"\xFE\xFF", be},
      {"\xFF\xFE<\0"s, le},
      {"\xFE\xFF\0<"s, be},
      {"\xFF\xFE\0\0"s, le},  // UTF-32's mark reads as UTF-16's and a NUL
      {"<\0?\0"s, le},
      {"\0<\0?"s, be},
      {"<\0k\0"s, le},
      {"\0<\0!"s, be},
      {"<\0"s, std::nullopt},        // too short to tell
      {"<\0 \0"s, std::nullopt},     // not a name, "?" or "!" after the "<"
      {"<\0\0\0"s, std::nullopt},    // UTF-32
      {"<\0\xD0\0"s, std::nullopt},  // not ASCII
      {"<?xm", std::nullopt},
      {"\xEF\xBB\xBF<", std::nullopt},
      {"\xFF", std::nullopt},
      {"", std::nullopt},
      {"\0\0\xFE\xFF"s, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16_order_at_start(c.start), c.order) << testing::hex(c.start);
}

// The UTF-8 of `in` by calls of utf16_to_utf8 with outputs of `room` bytes, each of which must
// write whole characters; "fault XXXX at N" where it stops at an unpaired surrogate.
std::string transcoded(const std::string& in, Utf16Order order, std::size_t room) {
  std::string out;
  std::vector<char> buffer(room);
  std::size_t at = 0;
  for (;;) {
    const Utf16Transcoded done = utf16_to_utf8(std::string_view(in).substr(at), order, buffer);
    const std::string piece(buffer.data(), done.written);
    EXPECT_TRUE(is_valid_utf8(piece)) << "a character split at room " << room;
    out += piece;
    at += done.read;
    if (done.stop == Utf16Stop::unpaired_surrogate) {
      return out + " fault " + std::to_string(done.unit) + " at " + std::to_string(at);
    }
    if (done.written == 0) break;
  }
  return out + " left " + std::to_string(in.size() - at);
}

TEST(Utf16ToUtf8, WholeCharactersIntoOutputsOfAnySize) {
  const std::string ascii_run = "<coordinates>37.617778,55.755826,0 30.5,60.25</coordinates>";
  const std::string texts[] = {
      "A", "é", "€", "𝄞", "\xEF\xBB\xBF" "x", ascii_run, "Зона «Север» 𝄞 " + ascii_run + " ё", std::string("a\0b", 3),
      std::string(100, 'x') + "я" + std::string(33, 'y'),
  };
  for (const std::string& text : texts) {
    for (const Utf16Order order : {le, be}) {
      const std::string in = utf16_copy(text, order, ByteOrderMark::without);
      for (const std::size_t room : {4u, 5u, 7u, 8u, 9u, 16u, 17u, 4096u}) {
        EXPECT_EQ(transcoded(in, order, room), text + " left 0") << text << " room " << room;
      }
    }
  }
}

// Below 4 bytes of room a character that does not fit stops the call with nothing of it written.
TEST(Utf16ToUtf8, ACharacterLongerThanTheRoomIsNotWritten) {
  const struct {
    std::string text;
    std::size_t room;
    std::string expected;
  } cases[] = {
      {"ab", 1, "ab left 0"},
      {"aé", 1, "a left 2"},
      {"éé", 2, "éé left 0"},
      {"€", 2, " left 2"},
      {"a€", 3, "a€ left 0"},
      {"𝄞", 3, " left 4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(transcoded(utf16_copy(c.text, le, ByteOrderMark::without), le, c.room), c.expected) << c.text;
  }
}

TEST(Utf16ToUtf8, SurrogatesOutOfPairsStopItAndPairsCutOffWait) {
  using namespace std::string_literals;
  const struct {
    std::string in;  // little-endian units
    std::string expected;
  } cases[] = {
      {"a\0\x00\xDC"s, "a fault 56320 at 2"},             // a low surrogate alone
      {"a\0\x3D\xD8" "b\0"s, "a fault 55357 at 2"},       // a high one before another unit
      {"a\0\x3D\xD8\x3D\xD8\x1E\xDD"s, "a fault 55357 at 2"},  // two high ones
      {"a\0\x34\xD8"s, "a left 2"},                       // a high one last: its low one may follow
      {"a\0\x34\xD8\x1E"s, "a left 3"},
      {"a\0b"s, "a left 1"},                              // half a unit
      {"\x34\xD8\x1E\xDD"s, "𝄞 left 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(transcoded(c.in, le, 64), c.expected) << testing::hex(c.in);
}

// A source over `raw` served in chunks of `chunk`, read `read_size` bytes at a time: the bytes
// it served, then "| end", "| fault F unit U" or "| os error N".
std::string served(std::string_view raw, std::size_t chunk, std::size_t read_size) {
  const std::size_t first = std::min<std::size_t>(raw.size(), 4);
  const std::string started(raw.substr(0, first));
  testing::EndsOnceSource rest(raw.substr(first), chunk);  // asked again after its end, it fails
  const auto order = utf16_order_at_start(raw).value_or(le);
  Utf16Source source(rest, order, started, false);
  std::string out;
  std::vector<std::byte> buffer(read_size);
  for (std::size_t reads = 0; reads <= raw.size() * 4 + 8; ++reads) {
    auto got = source.read(buffer);
    if (!got) {
      if (source.fault() == Fault::none) return out + "| os error " + std::to_string(got.error().code);
      return out + "| fault " + std::to_string(static_cast<int>(source.fault())) + " unit " +
             std::to_string(source.fault_unit());
    }
    if (*got == 0) return out + "| end";
    out.append(reinterpret_cast<const char*>(buffer.data()), *got);
  }
  return out + "| no end";
}

TEST(Utf16Source, ServesTheUtf8FormAtEveryReadSizeAndTheFaultAfterIt) {
  using namespace std::string_literals;
  const std::string long_text = "<a>" + std::string(9000, ' ') + "Зона 𝄞 <b/>" + std::string(9000, 'x') + "</a>";
  const struct {
    std::string raw;
    std::string expected;
  } cases[] = {
      {utf16_copy("<a>Зона 𝄞</a>", le), "\xEF\xBB\xBF<a>Зона 𝄞</a>| end"},
      {utf16_copy("<a>Зона 𝄞</a>", be), "\xEF\xBB\xBF<a>Зона 𝄞</a>| end"},
      {utf16_copy("<a>Зона 𝄞</a>", le, ByteOrderMark::without), "<a>Зона 𝄞</a>| end"},
      {utf16_copy(long_text, be), "\xEF\xBB\xBF" + long_text + "| end"},
      {"\xFF\xFE"s, "\xEF\xBB\xBF| end"},
      {"\xFF\xFE<\0a\0>"s, "\xEF\xBB\xBF<a| fault 2 unit 0"},
      {"\xFF\xFE<\0a\0\x00\xDC>\0"s, "\xEF\xBB\xBF<a| fault 1 unit 56320"},
      {"\xFE\xFF\0<\0a\xD8\x3D\0>"s, "\xEF\xBB\xBF<a| fault 1 unit 55357"},
      {"\xFF\xFE<\0a\0\x3D\xD8"s, "\xEF\xBB\xBF<a| fault 1 unit 55357"},
      {"\xFF\xFE<\0a\0\x3D\xD8\x1E"s, "\xEF\xBB\xBF<a| fault 1 unit 55357"},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {1u, 2u, 3u, 7u, 8192u}) {
      for (const std::size_t read_size : {1u, 2u, 3u, 4u, 7u, 8192u}) {
        EXPECT_EQ(served(c.raw, chunk, read_size), c.expected)
            << testing::hex(c.raw.substr(0, 16)) << " chunk " << chunk << " read " << read_size;
      }
    }
  }
}

TEST(Utf16Source, AFailedReadOfTheInputIsPassedOnAsItIs) {
  using namespace std::string_literals;
  const std::string rest = "b\0"s;
  testing::FailingSource raw(rest, EIO);
  Utf16Source source(raw, le, "\xFF\xFE" "a\0"s, false);
  std::byte buffer[64];
  auto got = source.read(buffer);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), *got), "\xEF\xBB\xBF" "a");
  got = source.read(buffer);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), *got), "b");
  got = source.read(buffer);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().code, EIO);
  EXPECT_EQ(source.fault(), Fault::none);
}

}  // namespace
}  // namespace quorvela
