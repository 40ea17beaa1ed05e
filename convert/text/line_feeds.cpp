// Byte counts with SSE2 add the compare results into byte counters and fold them into 64-bit
// sums before a counter could wrap; elsewhere a plain loop does. The line feeds, which the XML
// reader counts over every byte it reads, go 32 bytes a compare where the processor has AVX2.
#include "convert/text/line_feeds.h"

#include <algorithm>
#include <bit>

#include "convert/text/byte_scan.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

#if QUORVELA_SCAN_AVX2
[[gnu::target("avx2")]] inline __m256i line_feed_marks(const char* q) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), _mm256_set1_epi8('\n'));
}

// The LF bytes in the first size / 32 * 32 bytes at p, as count_marked counts them.
[[gnu::target("avx2")]] std::uint64_t count_line_feeds_avx2(const char* p, std::size_t size) {
  constexpr std::size_t lane = 32;
  std::size_t lanes_left = size / lane;
  std::uint64_t total = 0;
  while (lanes_left != 0) {
    const std::size_t steps = std::min<std::size_t>(lanes_left / 4, 63);
    __m256i count = _mm256_setzero_si256();
    for (const char* const end = p + steps * 4 * lane; p != end; p += 4 * lane) {
      const __m256i low = _mm256_add_epi8(line_feed_marks(p), line_feed_marks(p + lane));
      const __m256i high = _mm256_add_epi8(line_feed_marks(p + 2 * lane), line_feed_marks(p + 3 * lane));
      count = _mm256_sub_epi8(count, _mm256_add_epi8(low, high));
    }
    std::size_t done = 4 * steps;
    if (steps == 0) {  // fewer than four lanes left
      for (; done != lanes_left; ++done, p += lane) count = _mm256_sub_epi8(count, line_feed_marks(p));
    }
    const __m256i sums = _mm256_sad_epu8(count, _mm256_setzero_si256());
    total += static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3));
    lanes_left -= done;
  }
  return total;
}
#endif

#if QUORVELA_SCAN_SSE2
// The bytes of text (a whole number of blocks) for which marks(block) sets a byte to 0xFF.
template <class Marks>
std::uint64_t count_marked(std::string_view text, Marks marks) {
  const char* p = text.data();
  std::size_t blocks_left = text.size() / scan::block_size;
  std::uint64_t total = 0;
  const auto at = [](const char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  while (blocks_left != 0) {
    // Four blocks a step, their marks added as a tree so that only one add a step waits on the
    // last; the counter takes at most 4 * 63 marks before the fold.
    const std::size_t steps = std::min<std::size_t>(blocks_left / 4, 63);
    __m128i count = _mm_setzero_si128();
    for (const char* const end = p + steps * 4 * scan::block_size; p != end; p += 4 * scan::block_size) {
      const __m128i low = _mm_add_epi8(marks(at(p)), marks(at(p + scan::block_size)));
      const __m128i high = _mm_add_epi8(marks(at(p + 2 * scan::block_size)), marks(at(p + 3 * scan::block_size)));
      count = _mm_sub_epi8(count, _mm_add_epi8(low, high));
    }
    std::size_t done = 4 * steps;
    if (steps == 0) {  // fewer than four blocks left
      for (; done != blocks_left; ++done, p += scan::block_size) count = _mm_sub_epi8(count, marks(at(p)));
    }
    const __m128i sums = _mm_sad_epu8(count, _mm_setzero_si128());
    total += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    blocks_left -= done;
  }
  return total;
}
#endif

}  // namespace

std::uint64_t count_line_feeds(std::string_view text) {
  std::uint64_t total = 0;
#if QUORVELA_SCAN_AVX2
  if (scan::has_avx2()) {
    const std::size_t lanes = text.size() - text.size() % 32;
    total += count_line_feeds_avx2(text.data(), lanes);
    text.remove_prefix(lanes);
  }
#endif
  std::size_t head = 0;
#if QUORVELA_SCAN_SSE2
  head = text.size() - text.size() % scan::block_size;
  total += count_marked(text.substr(0, head), [](__m128i b) { return _mm_cmpeq_epi8(b, _mm_set1_epi8('\n')); });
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
  const auto tail = text.substr(head);
  continuations += static_cast<std::uint64_t>(
      std::count_if(tail.begin(), tail.end(), [](char c) { return is_utf8_continuation(c); }));
  return text.size() - continuations;
}

// The count first: a text without LF (a long line) then needs no search for the last one.
TextPlace place_after(TextPlace start, std::string_view text) {
  const std::uint64_t line_feeds = count_line_feeds(text);
  if (line_feeds == 0) return {start.line, start.column + count_characters(text)};
  return {start.line + line_feeds, 1 + count_characters(text.substr(after_last_line_feed(text)))};
}

}  // namespace quorvela
