// Byte counts with SSE2 add the compare results into byte counters and fold them into 64-bit
// sums every 255 blocks, before a counter could wrap; elsewhere a plain loop does.
#include "convert/text/line_feeds.h"

#include <algorithm>
#include <bit>

#include "convert/text/byte_scan.h"

namespace quorvela {
namespace {

#if QUORVELA_SCAN_SSE2
// The bytes of text (a whole number of blocks) for which marks(block) sets a byte to 0xFF.
template <class Marks>
std::uint64_t count_marked(std::string_view text, Marks marks) {
  const char* p = text.data();
  std::size_t blocks_left = text.size() / scan::block_size;
  std::uint64_t total = 0;
  const auto at = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  while (blocks_left != 0) {
    // Four blocks a step into two counters, so that the adds do not wait on each other; a
    // counter takes at most 2 * 127 marks before the fold.
    const std::size_t steps = std::min<std::size_t>(blocks_left / 4, 127);
    __m128i a = _mm_setzero_si128();
    __m128i b = _mm_setzero_si128();
    for (std::size_t i = 0; i < steps; ++i, p += 4 * scan::block_size) {
      a = _mm_sub_epi8(a, _mm_add_epi8(marks(at(p)), marks(at(p + scan::block_size))));
      b = _mm_sub_epi8(b, _mm_add_epi8(marks(at(p + 2 * scan::block_size)), marks(at(p + 3 * scan::block_size))));
    }
    std::size_t done = 4 * steps;
    if (steps == 0) {  // fewer than four blocks left
      for (; done != blocks_left; ++done, p += scan::block_size) a = _mm_sub_epi8(a, marks(at(p)));
    }
    const __m128i sums = _mm_add_epi64(_mm_sad_epu8(a, _mm_setzero_si128()), _mm_sad_epu8(b, _mm_setzero_si128()));
    total += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    blocks_left -= done;
  }
  return total;
}
#endif

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::uint64_t count_line_feeds(std::string_view text) {
  std::size_t head = 0;
  std::uint64_t total = 0;
#if QUORVELA_SCAN_SSE2
  head = text.size() - text.size() % scan::block_size;
  total = count_marked(text.substr(0, head), [](__m128i b) { return _mm_cmpeq_epi8(b, _mm_set1_epi8('\n')); });
#endif
  return total + static_cast<std::uint64_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(head), text.end(), '\n'));
}

std::size_t after_last_line_feed(std::string_view text) {
  std::size_t end = text.size();
  // Lines are short next to a window, so the search from the end seldom goes far; a line
  // without end goes a block at a time.
  while (end >= scan::block_size) {
    const scan::Mask lf = scan::equal(scan::load(text.data() + end - scan::block_size), '\n');
    if (lf != 0) return end - scan::block_size + (31 - static_cast<std::size_t>(std::countl_zero(lf))) + 1;
    end -= scan::block_size;
  }
  while (end != 0) {
    if (text[end - 1] == '\n') return end;
    --end;
  }
  return std::string_view::npos;
}

std::uint64_t count_characters(std::string_view text) {
  std::size_t head = 0;
  std::uint64_t continuations = 0;
#if QUORVELA_SCAN_SSE2
  head = text.size() - text.size() % scan::block_size;
  // Continuation bytes 0x80..0xBF are the signed bytes below -64.
  continuations = count_marked(text.substr(0, head), [](__m128i b) { return _mm_cmplt_epi8(b, _mm_set1_epi8(-64)); });
#endif
  continuations += static_cast<std::uint64_t>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(head), text.end(), is_continuation));
  return text.size() - continuations;
}

TextPlace place_after(TextPlace start, std::string_view text) {
  const std::size_t after = after_last_line_feed(text);
  if (after == std::string_view::npos) return {start.line, start.column + count_characters(text)};
  return {start.line + count_line_feeds(text), 1 + count_characters(text.substr(after))};
}

}  // namespace quorvela
