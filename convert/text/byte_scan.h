// Byte-class scans 16 bytes at a time: a block of 16 bytes becomes a 16-bit mask (bit i for
// byte i) of the bytes in a class, so a scan tests a whole block with one branch. SSE2 on
// x86-64 (every such machine has it, Windows ones included); elsewhere, or with
// QUORVELA_SCAN_PORTABLE defined, two 64-bit words stand in for the 16-byte register. The two
// forms live in different inline namespaces, so a test can build both into one program.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/text/white_space.h"
#include "convert/text/word_load.h"

#if (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)) && !defined(QUORVELA_SCAN_PORTABLE)
#define QUORVELA_SCAN_SSE2 1
#include <emmintrin.h>
#else
#define QUORVELA_SCAN_SSE2 0
#endif

// 32-byte paths, chosen at run time where the processor has AVX2. Not on Windows: GCC there does
// not align the stack for the 32-byte registers it may spill.
#if QUORVELA_SCAN_SSE2 && defined(__GNUC__) && !defined(_WIN32)
#define QUORVELA_SCAN_AVX2 1
#include <immintrin.h>
#else
#define QUORVELA_SCAN_AVX2 0
#endif

namespace quorvela::scan {

#if QUORVELA_SCAN_AVX2
// Asked of the processor once.
inline bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

inline constexpr std::size_t block_size = 16;
using Mask = std::uint32_t;  // the low 16 bits are used

#if QUORVELA_SCAN_SSE2
inline namespace sse2 {

inline constexpr bool vectorised = true;

struct Block {
  __m128i bytes;
};

inline Block load(const char* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline Block either(Block a, Block b) { return {_mm_or_si128(a.bytes, b.bytes)}; }
// The bytes equal to c as marks, which `either` can join before one mask_of makes a mask of
// them all (a movemask is dearer than an OR).
inline Block marks_equal(Block b, char c) { return {_mm_cmpeq_epi8(b.bytes, _mm_set1_epi8(c))}; }
inline Mask mask_of(Block marks) { return static_cast<Mask>(_mm_movemask_epi8(marks.bytes)); }
inline Mask equal(Block b, char c) { return mask_of(marks_equal(b, c)); }
// Bytes at or above 0x80.
inline Mask non_ascii(Block b) { return static_cast<Mask>(_mm_movemask_epi8(b.bytes)); }
// Bytes from low to high, with 0 < low <= high < 0x7F.
inline Mask in_ascii_range(Block b, char low, char high) {
  // Signed compares: bytes at or above 0x80 are negative, so below any ASCII low bound.
  const __m128i above = _mm_cmpgt_epi8(b.bytes, _mm_set1_epi8(static_cast<char>(low - 1)));
  const __m128i below = _mm_cmplt_epi8(b.bytes, _mm_set1_epi8(static_cast<char>(high + 1)));
  return static_cast<Mask>(_mm_movemask_epi8(_mm_and_si128(above, below)));
}

#else
inline namespace portable {

inline constexpr bool vectorised = false;

// Bytes in memory order whatever the host: byte i of the block is bits 8i..8i+7 of the pair.
struct Block {
  std::uint64_t low;
  std::uint64_t high;
};

constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t high_bits = 0x8080808080808080ull;

inline Block load(const char* p) { return {load_word(p), load_word(p + 8)}; }
inline Block either(Block a, Block b) { return {a.low | b.low, a.high | b.high}; }

// 0x80 in each zero byte of w, exactly (no borrow reaches the next byte, unlike the shorter
// haszero trick, so every bit of the mask is right, not only the first).
constexpr std::uint64_t zero_bytes(std::uint64_t w) {
  const std::uint64_t low7 = ~high_bits;
  return ~(((w & low7) + low7) | w | low7);
}

// The high bits of the 8 bytes gathered into 8 bits, byte 0 lowest.
constexpr Mask gather(std::uint64_t marks) { return static_cast<Mask>(((marks >> 7) * 0x0102040810204080ull) >> 56); }

constexpr Mask combine(std::uint64_t low, std::uint64_t high) { return gather(low) | (gather(high) << 8); }

// The bytes equal to c as marks (0x80 in each such byte), which `either` can join before one
// mask_of makes a mask of them all.
inline Block marks_equal(Block b, char c) {
  const std::uint64_t pattern = ones * static_cast<unsigned char>(c);
  return {zero_bytes(b.low ^ pattern), zero_bytes(b.high ^ pattern)};
}
inline Mask mask_of(Block marks) { return combine(marks.low, marks.high); }
inline Mask equal(Block b, char c) { return mask_of(marks_equal(b, c)); }
inline Mask non_ascii(Block b) { return combine(b.low & high_bits, b.high & high_bits); }

// 0x80 in each byte of w that is below 0x80 and within [low, high].
constexpr std::uint64_t range_bytes(std::uint64_t w, unsigned char low, unsigned char high) {
  const std::uint64_t low7 = ~high_bits;
  const std::uint64_t seven = w & low7;
  // Per byte, 7-bit values: adding 0x80 - low sets the high bit when the byte is >= low, and
  // adding 0x7F - high sets it when the byte is > high; no carry crosses a byte.
  const std::uint64_t at_least_low = seven + ones * (0x80u - low);
  const std::uint64_t above_high = seven + ones * (0x7Fu - high);
  return at_least_low & ~above_high & ~w & high_bits;
}

inline Mask in_ascii_range(Block b, char low, char high) {
  const auto l = static_cast<unsigned char>(low);
  const auto h = static_cast<unsigned char>(high);
  return combine(range_bytes(b.low, l, h), range_bytes(b.high, l, h));
}

#endif

inline constexpr Mask full_mask = 0xFFFF;

inline unsigned first_bit(Mask m) { return static_cast<unsigned>(std::countr_zero(m)); }

// Masks of the white-space sets of convert/text/white_space.h. Markup white space: space,
// tab, CR and LF.
inline Mask xml_white_space(Block b) {
  return mask_of(either(either(marks_equal(b, ' '), marks_equal(b, '\t')), either(marks_equal(b, '\r'), marks_equal(b, '\n'))));
}

// Text white space's single-byte members: tab, LF, VT, FF, CR (one range) and space.
inline Mask ascii_white_space(Block b) { return in_ascii_range(b, '\t', '\r') | equal(b, ' '); }

// The offset of the first byte in [from, size) that is not ASCII, or size.
inline std::size_t end_of_ascii(const char* data, std::size_t size, std::size_t from) {
  std::size_t i = from;
  // Four blocks a test while all is ASCII, as nearly all input is; the block loop below then
  // finds the byte in the four that stopped it.
  for (; i + 4 * block_size <= size; i += 4 * block_size) {
    const Block any = either(either(load(data + i), load(data + i + block_size)),
                             either(load(data + i + 2 * block_size), load(data + i + 3 * block_size)));
    if (non_ascii(any) != 0) break;
  }
  for (; i + block_size <= size; i += block_size) {
    if (const Mask m = non_ascii(load(data + i))) return i + first_bit(m);
  }
  if (i == size || size < block_size) {
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
    return i;
  }
  // The last bytes in one block that ends with the text; its bytes before i were seen already.
  const std::size_t last = size - block_size;
  const Mask m = non_ascii(load(data + last)) & ~((Mask{1} << (i - last)) - 1);
  return m != 0 ? last + first_bit(m) : size;
}

// Whether every byte of [data, data + size) is below 0x80: the blocks are OR-ed together and
// tested once, which suits whole buffers that are nearly always ASCII.
inline bool all_ascii(const char* data, std::size_t size) {
  std::size_t i = 0;
  if (size >= block_size) {
    Block seen = load(data);
    for (i = block_size; i + block_size <= size; i += block_size) seen = either(seen, load(data + i));
    if (non_ascii(seen) != 0) return false;
  }
  unsigned char tail = 0;
  for (; i < size; ++i) tail |= static_cast<unsigned char>(data[i]);
  return tail < 0x80;
}

// The offset of the first byte in [from, size) that is not markup white space, or size.
inline std::size_t skip_xml_white_space(const char* data, std::size_t size, std::size_t from) {
  std::size_t i = from;
  for (; i + block_size <= size; i += block_size) {
    const Mask other = ~xml_white_space(load(data + i)) & full_mask;
    if (other != 0) return i + first_bit(other);
  }
  while (i < size && is_xml_white_space(data[i])) ++i;
  return i;
}

// Spans of 64 bytes, four blocks, classed into one 64-bit mask (bit i for byte i): a short tag
// fits in one, so its quotes, its end and its white space come out of a few masks at once.
inline constexpr std::size_t span_size = 4 * block_size;
using SpanMask = std::uint64_t;

struct Span {
  Block blocks[4];
};

inline Span load_span(const char* p) {
  return {{load(p), load(p + block_size), load(p + 2 * block_size), load(p + 3 * block_size)}};
}

// The 64-bit mask of a class given as a function from a block to its 16-bit mask.
template <class Classify>
inline SpanMask span_mask(const Span& span, Classify classify) {
  return SpanMask{classify(span.blocks[0])} | (SpanMask{classify(span.blocks[1])} << 16) |
         (SpanMask{classify(span.blocks[2])} << 32) | (SpanMask{classify(span.blocks[3])} << 48);
}

inline SpanMask span_equal(const Span& span, char c) {
  return span_mask(span, [c](Block b) { return equal(b, c); });
}

// Whether any byte of the span is c: one mask for the four blocks.
inline bool span_has(const Span& span, char c) {
  const Block marks = either(either(marks_equal(span.blocks[0], c), marks_equal(span.blocks[1], c)),
                             either(marks_equal(span.blocks[2], c), marks_equal(span.blocks[3], c)));
  return mask_of(marks) != 0;
}

// Bit i of the result is the parity of the bits of m at positions 0 to i: with m the quotes of
// a tag, the bytes from each opening quote up to (not including) its closing one.
constexpr SpanMask prefix_xor(SpanMask m) {
  m ^= m << 1;
  m ^= m << 2;
  m ^= m << 4;
  m ^= m << 8;
  m ^= m << 16;
  m ^= m << 32;
  return m;
}

// The bits of a span below position n (n < 64).
constexpr SpanMask below(unsigned n) { return (SpanMask{1} << n) - 1; }

inline unsigned first_span_bit(SpanMask m) { return static_cast<unsigned>(std::countr_zero(m)); }

}  // inline namespace sse2 or portable
}  // namespace quorvela::scan
