// The checks of convert/text/byte_scan.h against plain byte-at-a-time scans, included by one test
// file that builds the SSE2 form and one that builds the portable form; the names resolve to
// the form that file was compiled with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "convert/text/byte_scan.h"

namespace quorvela::testing {
namespace {

using scan::Mask;

template <class Predicate>
Mask scalar_mask(const char* p, Predicate in_class) {
  Mask m = 0;
  for (unsigned i = 0; i < scan::block_size; ++i) {
    if (in_class(static_cast<unsigned char>(p[i]))) m |= Mask{1} << i;
  }
  return m;
}

bool is_markup_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every byte value at every position of a block, the block at every alignment: each mask must
// be the one a byte-at-a-time loop gives.
void check_masks_for_every_byte_at_every_position() {
  alignas(64) std::array<char, 64> buffer{};
  const char fill[] = {'a', ' ', '\x80', '\xFF', '0'};
  for (std::size_t align = 0; align < scan::block_size; ++align) {
    for (const char background : fill) {
      for (unsigned position = 0; position < scan::block_size; ++position) {
        for (int value = 0; value < 256; ++value) {
          buffer.fill(background);
          char* const p = buffer.data() + align;
          p[position] = static_cast<char>(value);
          const scan::Block block = scan::load(p);
          for (const char c : {'<', '>', '"', '\'', '&', ',', '\n', '\0', '\x80', '\xFF'}) {
            ASSERT_EQ(scan::equal(block, c), scalar_mask(p, [c](unsigned char b) { return b == static_cast<unsigned char>(c); }))
                << "byte " << value << " at " << position << ", alignment " << align << ", looking for " << int(c);
          }
          ASSERT_EQ(scan::non_ascii(block), scalar_mask(p, [](unsigned char b) { return b >= 0x80; }))
              << "byte " << value << " at " << position;
          ASSERT_EQ(scan::in_ascii_range(block, '\t', '\r'),
                    scalar_mask(p, [](unsigned char b) { return b >= 0x09 && b <= 0x0D; }))
              << "byte " << value << " at " << position;
          ASSERT_EQ(scan::in_ascii_range(block, '0', '9'), scalar_mask(p, [](unsigned char b) { return b >= '0' && b <= '9'; }))
              << "byte " << value << " at " << position;
          ASSERT_EQ(scan::xml_white_space(block), scalar_mask(p, is_markup_space)) << "byte " << value << " at " << position;
        }
      }
    }
  }
}

// The bounded scans (and the whole-buffer ASCII test), for every length up to six blocks (past
// the four-block step of the ASCII scan), every alignment, and the byte they stop at in every
// position (or nowhere).
void check_bounded_scans_at_every_position() {
  alignas(64) std::array<char, 128> buffer{};
  for (std::size_t align = 0; align < scan::block_size; ++align) {
    for (std::size_t size = 0; size <= 6 * scan::block_size; ++size) {
      for (std::size_t stop = 0; stop <= size; ++stop) {
        char* const p = buffer.data() + align;
        for (const char stopper : {'\x80', '\xD0', 'x', '<'}) {
          buffer.fill(stopper);  // bytes past the end must not count
          for (std::size_t i = 0; i < size; ++i) p[i] = i % 3 == 0 ? ' ' : (i % 3 == 1 ? '\n' : '\t');
          if (stop < size) p[stop] = stopper;
          for (std::size_t from = 0; from <= size; from += 5) {
            std::size_t expected_ascii = from;
            while (expected_ascii < size && static_cast<unsigned char>(p[expected_ascii]) < 0x80) ++expected_ascii;
            ASSERT_EQ(scan::end_of_ascii(p, size, from), expected_ascii)
                << "size " << size << ", stop " << stop << ", from " << from << ", alignment " << align;
            ASSERT_EQ(scan::all_ascii(p + from, size - from), expected_ascii == size)
                << "size " << size << ", stop " << stop << ", from " << from << ", alignment " << align;
            std::size_t expected_space = from;
            while (expected_space < size && is_markup_space(static_cast<unsigned char>(p[expected_space]))) {
              ++expected_space;
            }
            ASSERT_EQ(scan::skip_xml_white_space(p, size, from), expected_space)
                << "size " << size << ", stop " << stop << ", from " << from << ", alignment " << align;
          }
        }
      }
    }
  }
}

// The 64-byte span masks, for every byte value at every position of the span and the span at
// every alignment: each equals the byte-at-a-time mask, and the prefix parity of a mask equals
// a running count's.
void check_span_masks_at_every_position() {
  alignas(64) std::array<char, 160> buffer{};
  for (std::size_t align = 0; align < scan::block_size; ++align) {
    for (const char background : {'a', '"', '\x80'}) {
      for (unsigned position = 0; position < scan::span_size; ++position) {
        for (const char value : {'>', '"', '\'', ' ', '\n', '\0', '\xFF'}) {
          buffer.fill(background);
          char* const p = buffer.data() + align;
          p[position] = value;
          p[(position * 7 + 3) % scan::span_size] = '>';  // a second byte elsewhere
          const scan::Span span = scan::load_span(p);
          for (const char c : {'>', '"', '\'', '\xFF'}) {
            scan::SpanMask expected = 0;
            for (unsigned i = 0; i < scan::span_size; ++i) {
              if (p[i] == c) expected |= scan::SpanMask{1} << i;
            }
            ASSERT_EQ(scan::span_equal(span, c), expected)
                << "byte " << int(value) << " at " << position << ", alignment " << align << ", looking for " << int(c);
            ASSERT_EQ(scan::span_has(span, c), expected != 0) << "byte " << int(value) << " at " << position;
          }
        }
      }
    }
  }
  for (unsigned n = 0; n < scan::span_size; ++n) {
    ASSERT_EQ(scan::below(n), n == 0 ? 0 : ~scan::SpanMask{0} >> (scan::span_size - n)) << n;
  }
  std::uint64_t state = 0x9E3779B97F4A7C15ull;  // many masks, dense and sparse
  for (int round = 0; round < 4000; ++round) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const scan::SpanMask m = round % 4 == 0 ? state : (round % 4 == 1 ? state & (state >> 17) & (state >> 29)
                                                                        : scan::SpanMask{1} << (round % 64));
    scan::SpanMask expected = 0;
    bool parity = false;
    for (unsigned i = 0; i < scan::span_size; ++i) {
      parity ^= ((m >> i) & 1) != 0;
      if (parity) expected |= scan::SpanMask{1} << i;
    }
    ASSERT_EQ(scan::prefix_xor(m), expected) << std::hex << m;
  }
}

}  // namespace
}  // namespace quorvela::testing
