// Counting lines and characters over a stretch of bytes already read, for the places the
// readers report. Called once per refill or when something is noted, never per byte of a
// hot loop. Line feeds are counted four 32-byte lanes a step where the processor has AVX2,
// else four 16-byte SSE2 blocks a step, as characters are; the bytes left over one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvela {

// The number of LF bytes in text.
std::uint64_t count_line_feeds(std::string_view text);

// The offset just after the last LF in text, or npos when it holds none.
std::size_t after_last_line_feed(std::string_view text);

// The number of UTF-8 characters in text: its bytes that are not continuation bytes
// (10xxxxxx), so a malformed sequence counts each of its stray bytes at most once.
std::uint64_t count_characters(std::string_view text);

// Where something stands in a text: 1-based line, and 1-based column in characters.
struct TextPlace {
  std::uint64_t line = 1;
  std::uint64_t column = 1;

  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// The place just after `text` for a text that began at `start`.
TextPlace place_after(TextPlace start, std::string_view text);

}  // namespace quorvela
