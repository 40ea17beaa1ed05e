/*
 * Checks a growable buffer of eight-byte records, latitude then longitude as little-endian 32-bit
 * integers, against bytes written out by hand. The tests append records and read them back through
 * bytes_of, then watch the capacity and the block's address to see when storage grows, stays put
 * or changes owner. Capacity is counted in bytes, so record counts are multiplied by
 * PointRecord::size before comparing.
 */
#include "convert/records/point_buffer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "convert/number/scale.h"

namespace quorvela {
namespace {

// Returns a copy, so the result stays valid when a later append moves the block.
std::vector<unsigned char> bytes_of(const PointBuffer& buffer) {
  std::vector<unsigned char> out;
  for (std::byte b : buffer.bytes()) out.push_back(static_cast<unsigned char>(b));
  return out;
}

TEST(PointBuffer, StoresLatitudeThenLongitudeLittleEndian) {
  PointBuffer buffer;
  buffer.append(55755826, 37617778);
  EXPECT_EQ(bytes_of(buffer), (std::vector<unsigned char>{0x32, 0xC4, 0x52, 0x03, 0x72, 0x00, 0x3E, 0x02}));
}

TEST(PointBuffer, TwoTruncatedRecordsInAppendOrder) {
  PointBuffer buffer;
  buffer.append(scale_truncated(60.25), scale_truncated(30.5));
  buffer.append(scale_truncated(-33.86882), scale_truncated(151.209296));
  // The negative latitude -33868820 is stored as 0xFDFB33EC, so EC 33 FB FD begins at offset 8,
  // right after the first record.
  EXPECT_EQ(bytes_of(buffer), (std::vector<unsigned char>{0x90, 0x57, 0x97, 0x03, 0xA0, 0x64, 0xD1, 0x01, 0xEC,
                                                          0x33, 0xFB, 0xFD, 0x50, 0x45, 0x03, 0x09}));
}

TEST(PointBuffer, GrowsByDoublingAndKeepsEveryRecord) {
  PointBuffer buffer;
  std::size_t last_capacity = 0;
  for (std::int32_t i = 0; i < 100000; ++i) {
    buffer.append(i, -i);
    if (buffer.capacity() != last_capacity) {
      if (last_capacity != 0) {
        EXPECT_EQ(buffer.capacity(), last_capacity * 2);
      }
      last_capacity = buffer.capacity();
    }
  }
  ASSERT_EQ(buffer.record_count(), 100000u);
  const auto bytes = bytes_of(buffer);
  // 512 records fill 4096 bytes, so 511 and 512 lie on either side of that boundary.
  for (std::int32_t i : {0, 1, 511, 512, 99999}) {
    const auto at = static_cast<std::size_t>(i) * 8;
    // The top byte is made unsigned before its shift, because 0x80 or more shifted by 24 does not
    // fit a signed int. The outer cast then brings back negative values, as lon needs.
    const auto lat = static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                               static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    const auto lon = static_cast<std::int32_t>(bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                                               static_cast<std::uint32_t>(bytes[at + 7]) << 24);
    EXPECT_EQ(lat, i);
    EXPECT_EQ(lon, -i);
  }
}

TEST(PointBuffer, ReserveMakesOneBlockThatAppendsFillWithoutMoving) {
  // 1,000 records stay in the heap; 600,000 take the large-block path with its huge-page hint.
  for (const std::size_t records : {std::size_t{1000}, std::size_t{600000}}) {
    PointBuffer buffer;
    buffer.reserve(records);
    ASSERT_EQ(buffer.capacity(), records * PointRecord::size);
    const std::byte* const block = buffer.bytes().data();
    for (std::size_t i = 0; i < records; ++i) buffer.append(static_cast<std::int32_t>(i), -1);
    // An unchanged address shows that no append within the reserved count reallocated.
    EXPECT_EQ(buffer.bytes().data(), block);
    EXPECT_EQ(buffer.capacity(), records * PointRecord::size);
    buffer.reserve(1);  // never shrinks
    EXPECT_EQ(buffer.capacity(), records * PointRecord::size);
    buffer.append(7, 8);  // and grows by doubling past it
    EXPECT_EQ(buffer.capacity(), 2 * records * PointRecord::size);
    const auto bytes = bytes_of(buffer);
    ASSERT_EQ(bytes.size(), (records + 1) * PointRecord::size);
    const std::size_t last = records - 1;
    // The tail starts at the last reserved record and so spans the point of growth. For 600,000
    // records last is 599999, or 0x0927BF, giving BF 27 09 00; the fourth byte is zero for both
    // counts.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(last * 8), bytes.end()),
              (std::vector<unsigned char>{static_cast<unsigned char>(last), static_cast<unsigned char>(last >> 8),
                                          static_cast<unsigned char>(last >> 16), 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0,
                                          0, 0, 8, 0, 0, 0}));
  }
}

TEST(PointBuffer, ReserveKeepsTheRecordsAlreadyAppended) {
  PointBuffer buffer;
  buffer.append(1, 2);
  buffer.reserve(5000);
  // The argument is a total that includes the record already there, not an addition to it.
  EXPECT_EQ(buffer.capacity(), 5000 * PointRecord::size);
  EXPECT_EQ(bytes_of(buffer), (std::vector<unsigned char>{1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(PointBuffer, MovingHandsOverTheRecordsAndEmptiesTheSource) {
  for (const std::size_t records : {std::size_t{0}, std::size_t{600000}}) {  // heap and large block
    PointBuffer source;
    source.reserve(records);
    source.append(1, 2);
    PointBuffer target(std::move(source));
    EXPECT_EQ(bytes_of(target), (std::vector<unsigned char>{1, 0, 0, 0, 2, 0, 0, 0}));
    // The moved-from state is the point here.
    EXPECT_EQ(source.byte_size(), 0u);
    EXPECT_EQ(source.capacity(), 0u);
    EXPECT_TRUE(source.bytes().empty());
    PointBuffer assigned;
    // The assignment target holds a record of its own, which must vanish rather than stay in front
    // of the moved one.
    assigned.append(9, 9);
    assigned = std::move(target);
    EXPECT_EQ(bytes_of(assigned), (std::vector<unsigned char>{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(target.capacity(), 0u);
    source.append(3, 4);  // a moved-from buffer is a usable empty one
    EXPECT_EQ(bytes_of(source), (std::vector<unsigned char>{3, 0, 0, 0, 4, 0, 0, 0}));
  }
}

TEST(PointBuffer, ExtremesAreTwosComplement) {
  PointBuffer buffer;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int.
  buffer.append(-2147483647 - 1, 2147483647);
  buffer.append(-1, 0);
  EXPECT_EQ(bytes_of(buffer), (std::vector<unsigned char>{0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace quorvela
