// A JSON (RFC 8259) pull reader over a byte source: one event per call, in document order, with
// the whole grammar checked as it goes. It is bounded by design: a string's text is kept only up
// to max_kept_bytes (the rest is checked and passed over), a number's up to max_number_bytes,
// and nesting is refused past max_depth; so memory does not grow with the input, whatever it
// holds. A UTF-8 byte order mark is skipped; UTF-16 (with a mark, or shown by the NUL bytes of
// its first ASCII characters) is read through its UTF-8 form.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/expected.h"
#include "convert/json/json_error.h"
#include "convert/number/fixed_point.h"
#include "convert/text/byte_scan.h"
#include "convert/utf16_source.h"

namespace quorvela {

enum class JsonEventKind : std::uint8_t {
  begin_object,
  end_object,
  begin_array,
  end_array,
  key,      // a member's name; its value is the next event
  string,
  number,
  true_value,
  false_value,
  null_value,
  end_of_input,  // after the document's value, with nothing but white space after it
};

struct JsonEvent {
  JsonEventKind kind = JsonEventKind::end_of_input;
  // key, string: the unescaped text (its first max_kept_bytes bytes); number: the text as
  // written (its first max_number_bytes bytes). Valid until the next call.
  std::string_view text;
  bool cut = false;  // the text is longer than what is kept
};

class JsonPullReader {
 public:
  static constexpr std::size_t max_depth = 10000;
  static constexpr std::size_t max_kept_bytes = 256;
  static constexpr std::size_t max_number_bytes = 1100;  // more than any binary64 needs to round right

  explicit JsonPullReader(ByteSource& source);

  Expected<JsonEvent, JsonError> next();

  // Just after a begin_array event: when the array holds only numbers, at least min_numbers of
  // them, and the whole of it through its "]" lies in the window on one line, reads it through
  // its "]" (no events) and returns how many numbers it held, the first two's texts in
  // first_two (valid until the next call). Otherwise reads nothing and returns 0, and the
  // events tell the rest. The hot path of coordinates: a position in one step.
  std::size_t read_flat_numbers(std::string_view (&first_two)[2], std::size_t min_numbers);
  // The same for the next element of an array, after a value of it: its "," and "[" and the
  // array of numbers after them, when all of that is in view on one line; otherwise 0, nothing read.
  std::size_t read_next_flat_numbers(std::string_view (&first_two)[2], std::size_t min_numbers);
  // After a value of an array, the elements that follow it while each is a tight pair, ",[a,b]"
  // with no white space and both numbers of a FixedPointDecimal's shape (an optional '-', one
  // to three digits, a point, one to eight digits), in view: take(a, b) gets each pair's
  // digits, and no events come for them. Returns how many it read, 0 when it read
  // nothing; where it stops, the events (or read_next_flat_numbers) tell the rest. The usual
  // run of a ring's positions, found from byte masks rather than a byte at a time, and its
  // numbers read in place once.
  template <class Take>
  std::size_t read_next_tight_pairs(Take&& take);

  // The open arrays and objects, after the last event.
  std::size_t depth() const { return open_.size(); }
  // The line the last event began on, counted from 1.
  std::uint64_t line() const { return event_line_; }

 private:
  enum class State : std::uint8_t { start, value, value_or_end_array, key_or_end_object, key, after_value, done };
  enum class Fill : std::uint8_t { more, end, failed };

  Fill ensure(std::size_t n);
  Fill fill_to(std::size_t n);
  Fill start_input();
  std::size_t available() const { return end_ - pos_; }

  // Skips white space; Fill::end when the input ends first.
  Fill skip_white_space();
  Expected<JsonEvent, JsonError> read_value(State after);
  Expected<JsonEvent, JsonError> open(JsonEventKind kind, bool object);
  Expected<JsonEvent, JsonError> close(JsonEventKind kind);
  Expected<JsonEvent, JsonError> read_key();
  Expected<std::monostate, JsonError> read_string(std::string& out);
  Expected<std::monostate, JsonError> read_escape(std::string& out);
  Expected<std::uint16_t, JsonError> read_hex_unit();
  Expected<std::monostate, JsonError> read_utf8_sequence(std::string& out);
  Expected<JsonEvent, JsonError> read_number();
  Expected<JsonEvent, JsonError> read_literal(std::string_view word, JsonEventKind kind);
  // A tight pair ",[a,b]" at p, which has tight_pair_view bytes in view: its length, with its
  // two numbers' digits, or 0 when the bytes there are no such pair.
  static constexpr std::size_t tight_pair_view = 2 * scan::block_size;  // a pair takes 30 at most
  static std::size_t tight_pair_at(const char* p, FixedPointDecimal& first, FixedPointDecimal& second);
  // The numbers from p through their "]": the end of the scan just past it, or nullptr.
  const char* scan_flat_numbers(const char* p, std::string_view (&first_two)[2], std::size_t& count) const;

  JsonError failure(JsonErrorKind kind) const;
  JsonError failure_at_byte(JsonErrorKind kind) const;  // with the byte at pos_
  JsonError end_or_io(Fill fill) const;                 // unexpected_end, or why the read failed
  void keep(std::string& out, std::string_view bytes);  // up to max_kept_bytes; notes a cut

  ByteSource* source_;
  std::unique_ptr<Utf16Source> utf16_;  // in front of the input when it is UTF-16
  std::unique_ptr<char[]> window_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool source_ended_ = false;
  platform::OsError last_os_error_{};

  // Where pos_ stands: the line, the input offset at which it began, and the UTF-8
  // continuation bytes since then (a column counts characters).
  std::uint64_t dropped_ = 0;  // input bytes before the window
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0;
  std::uint64_t line_continuations_ = 0;
  std::uint64_t event_line_ = 1;

  State state_ = State::start;
  std::vector<bool> open_;  // true for an object
  std::string text_;
  bool text_cut_ = false;
};

namespace json_detail {

// The bits of a 32-byte view below position n (n < 32).
constexpr std::uint32_t below(std::size_t n) { return (std::uint32_t{1} << n) - 1; }

// The bytes of 32 equal to c, as a mask (bit i for byte i).
inline std::uint32_t equal_in_two(const scan::Block& low, const scan::Block& high, char c) {
  return std::uint32_t{scan::equal(low, c)} | std::uint32_t{scan::equal(high, c)} << scan::block_size;
}

// A number of a tight pair, p[start, end) with its first point at `point`, as far as its place
// tells: its digit counts, which must be a FixedPointDecimal's, and its sign. Whether the other
// bytes are digits, its words tell.
struct TightNumber {
  std::size_t integer_digits = 0;
  std::size_t fraction_digits = 0;
  bool negative = false;
  bool fits = false;  // the counts fit, and there is no leading zero, which JSON forbids

  TightNumber(const char* p, std::size_t start, std::size_t point, std::size_t end)
      : negative(p[start] == '-') {
    integer_digits = point - start - (negative ? 1 : 0);  // point - integer_digits is start or after it
    fraction_digits = end - point - 1;
    // Without a branch: the count of integer digits varies from number to number.
    const bool leading_zero = (integer_digits > 1) & (p[point - integer_digits] == '0');
    fits = (integer_digits - 1 <= 2) & (fraction_digits - 1 <= 7) & !leading_zero;
  }
};

}  // namespace json_detail

// From the masks alone: the first comma after the "[" ends the first number, the first "]" the
// second, and the first point in each is its point. The bytes between are then read in place as
// the digit words read_fixed_point makes, and those words must hold only digits: so every byte
// between "[" and "]" is a digit but the two points, the comma and a '-' that starts a number.
inline std::size_t JsonPullReader::tight_pair_at(const char* p, FixedPointDecimal& first, FixedPointDecimal& second) {
  using namespace json_detail;
  const scan::Block low = scan::load(p);
  const scan::Block high = scan::load(p + scan::block_size);
  const std::uint32_t commas = equal_in_two(low, high, ',');
  const std::uint32_t closes = equal_in_two(low, high, ']');
  const std::uint32_t points = equal_in_two(low, high, '.');
  const std::uint32_t inner_commas = commas & ~std::uint32_t{1};
  const std::uint32_t first_points = points & ~below(2);
  if ((commas & 1) == 0 || p[1] != '[' || inner_commas == 0 || closes == 0 || first_points == 0) return 0;
  const auto comma = static_cast<std::size_t>(std::countr_zero(inner_commas));  // 2 or more
  const auto close = static_cast<std::size_t>(std::countr_zero(closes));
  const auto first_point = static_cast<std::size_t>(std::countr_zero(first_points));
  if (close < comma || first_point > comma) return 0;
  const std::uint32_t second_points = points & ~below(comma + 1);  // comma + 1 <= close < 32
  if (second_points == 0) return 0;
  const auto second_point = static_cast<std::size_t>(std::countr_zero(second_points));
  if (second_point > close) return 0;
  const TightNumber a(p, 2, first_point, comma);
  const TightNumber b(p, comma + 1, second_point, close);
  if (!(a.fits & b.fits)) return 0;
  const FixedPointWords a_words = fixed_point_words(p + 2, a.integer_digits, a.fraction_digits, a.negative);
  const FixedPointWords b_words = fixed_point_words(p + comma + 1, b.integer_digits, b.fraction_digits, b.negative);
  if (!all_digits(a_words, b_words)) return 0;
  first = fixed_point_of_words(a_words, a.negative);
  second = fixed_point_of_words(b_words, b.negative);
  return close + 1;
}

template <class Take>
std::size_t JsonPullReader::read_next_tight_pairs(Take&& take) {
  if (state_ != State::after_value || open_.empty() || open_.back() || open_.size() == max_depth) return 0;
  // In locals: take() stores records, which the compiler must otherwise assume may change them.
  const char* const window = window_.get();
  const std::size_t end = end_;
  std::size_t at = pos_;
  std::size_t count = 0;
  FixedPointDecimal first;
  FixedPointDecimal second;
  while (end - at >= tight_pair_view) {
    const std::size_t length = tight_pair_at(window + at, first, second);
    if (length == 0) break;
    take(first, second);
    at += length;
    ++count;
  }
  pos_ = at;  // the arrays opened and closed inside the one still open: the state stays
  return count;
}

}  // namespace quorvela
