// The window holds window_size bytes of the input; a token is scanned in place where it lies
// in the window, and a string or a long number is taken across refills a piece at a time, so
// that no token ever needs the whole of itself in memory. Only the short look-aheads (a UTF-8
// sequence, a \u escape, a literal) move the unread tail to the front and refill.
#include "convert/json/pull_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "convert/text/utf16.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

constexpr std::size_t window_size = 64 * 1024;

constexpr bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes that end the plain run of a string: the quote, the backslash, control characters and
// every non-ASCII byte (checked as UTF-8).
struct StringStops {
  bool stop[256]{};
  constexpr StringStops() {
    for (int c = 0; c < 256; ++c) stop[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  }
};
constexpr StringStops string_stops;

// The end of the plain run of a string from `at`: ASCII that needs no look, and the two-byte
// UTF-8 characters (Cyrillic among them) whose both bytes are in view, taken without a call
// each; their continuation bytes are counted. It stops at anything else: the quote, a
// backslash, a control character, a longer sequence or a broken one, which the caller reads.
std::size_t plain_run_end(const char* window, std::size_t at, std::size_t end, std::uint64_t& continuations) {
  while (at < end) {
    const auto c = static_cast<unsigned char>(window[at]);
    if (!string_stops.stop[c]) {
      ++at;
    } else if (c >= 0xC2 && c <= 0xDF && end - at >= 2 && is_utf8_continuation(window[at + 1])) {
      at += 2;
      ++continuations;
    } else {
      break;
    }
  }
  return at;
}

// JSON's number grammar, a byte at a time: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
class NumberGrammar {
 public:
  enum class Step : std::uint8_t { taken, ended, invalid };

  Step take(char c) {
    switch (state_) {
      case State::start:
        if (c == '-') return go(State::minus);
        [[fallthrough]];
      case State::minus:
        if (c == '0') return go(State::zero);
        if (c >= '1' && c <= '9') return go(State::integer);
        return Step::invalid;
      case State::zero:
        if (is_digit(c)) return Step::invalid;  // no leading zeros
        return after_integer(c);
      case State::integer:
        if (is_digit(c)) return Step::taken;
        return after_integer(c);
      case State::point:
        if (is_digit(c)) return go(State::fraction);
        return Step::invalid;
      case State::fraction:
        if (is_digit(c)) return Step::taken;
        if (c == 'e' || c == 'E') return go(State::exponent_mark);
        return end_at(c);
      case State::exponent_mark:
        if (c == '+' || c == '-') return go(State::exponent_sign);
        [[fallthrough]];
      case State::exponent_sign:
        if (is_digit(c)) return go(State::exponent);
        return Step::invalid;
      case State::exponent:
        if (is_digit(c)) return Step::taken;
        return end_at(c);
    }
    return Step::invalid;
  }
  // Whether the number may end here.
  bool complete() const {
    return state_ == State::zero || state_ == State::integer || state_ == State::fraction || state_ == State::exponent;
  }

 private:
  enum class State : std::uint8_t { start, minus, zero, integer, point, fraction, exponent_mark, exponent_sign, exponent };
  Step go(State next) {
    state_ = next;
    return Step::taken;
  }
  Step after_integer(char c) {
    if (c == '.') return go(State::point);
    if (c == 'e' || c == 'E') return go(State::exponent_mark);
    return end_at(c);
  }
  // A byte that may only belong to a number cannot follow a finished one either.
  static Step end_at(char c) {
    return c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' || is_digit(c) ? Step::invalid : Step::ended;
  }
  State state_ = State::start;
};

// The end of the JSON number at p when it is valid and a byte that cannot continue it follows
// within [p, end); nullptr otherwise (the caller then takes the byte-at-a-time way).
const char* scan_number(const char* p, const char* end) {
  const auto digits = [&] {
    while (p != end && is_digit(*p)) ++p;
  };
  if (p != end && *p == '-') ++p;
  if (p == end) return nullptr;
  if (*p == '0') {
    ++p;
  } else if (*p >= '1' && *p <= '9') {
    digits();
  } else {
    return nullptr;
  }
  if (p != end && *p == '.') {
    ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    digits();
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    digits();
  }
  if (p == end) return nullptr;
  const char c = *p;
  if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' || is_digit(c)) return nullptr;
  return p;
}

// White space that starts no line.
constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The bytes of the UTF-8 sequence a lead byte starts (0 for a byte that starts none), and the
// range its second byte must lie in, which rules out overlong forms, surrogates and code points
// above U+10FFFF.
struct Utf8Lead {
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
};

Utf8Lead utf8_lead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 of an input that begins without a mark: JSON text begins with an ASCII character,
// which in UTF-16 has a NUL byte before it (big-endian) or after it (little-endian).
std::optional<Utf16Order> unmarked_utf16_order(std::string_view start) {
  if (start.size() < 2) return std::nullopt;
  if (start[0] == '\0' && start[1] != '\0') return Utf16Order::big_endian;
  if (start[0] != '\0' && start[1] == '\0') return Utf16Order::little_endian;
  return std::nullopt;
}

}  // namespace

JsonPullReader::JsonPullReader(ByteSource& source)
    : source_(&source), window_(std::make_unique<char[]>(window_size)) {}

JsonError JsonPullReader::failure(JsonErrorKind kind) const {
  JsonError error;
  error.kind = kind;
  error.line = line_;
  error.column = dropped_ + pos_ - line_start_ - line_continuations_ + 1;
  return error;
}

JsonError JsonPullReader::failure_at_byte(JsonErrorKind kind) const {
  JsonError error = failure(kind);
  if (pos_ < end_) error.byte = static_cast<unsigned char>(window_[pos_]);
  return error;
}

JsonError JsonPullReader::end_or_io(Fill fill) const {
  if (fill != Fill::failed) return failure(JsonErrorKind::unexpected_end);
  if (utf16_ && utf16_->fault() != Utf16Source::Fault::none) {
    const bool odd = utf16_->fault() == Utf16Source::Fault::odd_byte;
    JsonError error = failure(odd ? JsonErrorKind::utf16_odd_byte : JsonErrorKind::utf16_unpaired_surrogate);
    error.code_unit = utf16_->fault_unit();
    return error;
  }
  JsonError error = failure(JsonErrorKind::io);
  error.os_error = last_os_error_;
  return error;
}

JsonPullReader::Fill JsonPullReader::ensure(std::size_t n) { return available() >= n ? Fill::more : fill_to(n); }

JsonPullReader::Fill JsonPullReader::fill_to(std::size_t n) {
  while (available() < n) {
    if (source_ended_) return Fill::end;
    if (pos_ != 0) {
      dropped_ += pos_;
      std::memmove(window_.get(), window_.get() + pos_, available());
      end_ -= pos_;
      pos_ = 0;
    }
    // The first read is one read buffer at most, which is what a UTF-16 source takes over.
    const std::size_t room = utf16_ || dropped_ + end_ != 0 ? window_size - end_ : read_buffer_size;
    auto got = source_->read({reinterpret_cast<std::byte*>(window_.get()) + end_, room});
    if (!got) {
      last_os_error_ = got.error();
      return Fill::failed;
    }
    if (*got == 0) {
      source_ended_ = true;  // a source is not asked again once it has ended
      return Fill::end;
    }
    end_ += *got;
  }
  return Fill::more;
}

// Looks at the first bytes for UTF-16, and skips a UTF-8 byte order mark (the UTF-8 form of a
// UTF-16 input keeps its mark, so it is skipped alike).
JsonPullReader::Fill JsonPullReader::start_input() {
  Fill fill = fill_to(utf16_signature_size);
  if (fill == Fill::failed) return fill;
  const std::string_view start(window_.get(), end_);
  std::optional<Utf16Order> order = utf16_order_at_start(start);
  if (!order) order = unmarked_utf16_order(start);
  if (order) {
    utf16_ = std::make_unique<Utf16Source>(*source_, *order, start, source_ended_);
    source_ = utf16_.get();
    pos_ = end_ = 0;
    source_ended_ = false;
    fill = fill_to(3);
    if (fill == Fill::failed) return fill;
  }
  if (available() >= 3 && std::memcmp(window_.get() + pos_, "\xEF\xBB\xBF", 3) == 0) {
    pos_ += 3;
    line_start_ = 3;  // the mark is no column
  }
  return Fill::more;
}

JsonPullReader::Fill JsonPullReader::skip_white_space() {
  for (;;) {
    while (pos_ < end_) {
      const char c = window_[pos_];
      if (!is_white_space(c)) return Fill::more;
      ++pos_;
      if (c == '\n') {
        ++line_;
        line_start_ = dropped_ + pos_;
        line_continuations_ = 0;
      }
    }
    const Fill fill = fill_to(1);
    if (fill != Fill::more) return fill;
  }
}

Expected<JsonEvent, JsonError> JsonPullReader::next() {
  if (state_ == State::start) {
    if (start_input() == Fill::failed) return unexpected(end_or_io(Fill::failed));
    state_ = State::value;
  }
  for (;;) {
    const Fill fill = skip_white_space();
    event_line_ = line_;
    if (fill == Fill::failed) return unexpected(end_or_io(fill));
    if (fill == Fill::end) {
      if (state_ == State::done) return JsonEvent{};
      if (state_ == State::value && open_.empty()) return unexpected(failure(JsonErrorKind::empty));
      return unexpected(failure(JsonErrorKind::unexpected_end));
    }
    const char c = window_[pos_];
    switch (state_) {
      case State::start:
      case State::value: return read_value(State::after_value);
      case State::value_or_end_array:
        if (c == ']') return close(JsonEventKind::end_array);
        return read_value(State::after_value);
      case State::key_or_end_object:
        if (c == '}') return close(JsonEventKind::end_object);
        return read_key();
      case State::key: return read_key();
      case State::after_value:
        if (c == ',') {
          ++pos_;
          state_ = open_.back() ? State::key : State::value;
          continue;
        }
        if (c == ']' && !open_.back()) return close(JsonEventKind::end_array);
        if (c == '}' && open_.back()) return close(JsonEventKind::end_object);
        return unexpected(failure_at_byte(JsonErrorKind::unexpected_character));
      case State::done: return unexpected(failure_at_byte(JsonErrorKind::trailing_text));
    }
  }
}

Expected<JsonEvent, JsonError> JsonPullReader::open(JsonEventKind kind, bool object) {
  if (open_.size() == max_depth) return unexpected(failure(JsonErrorKind::too_deep));
  ++pos_;
  open_.push_back(object);
  state_ = object ? State::key_or_end_object : State::value_or_end_array;
  return JsonEvent{kind, {}, false};
}

Expected<JsonEvent, JsonError> JsonPullReader::close(JsonEventKind kind) {
  ++pos_;
  open_.pop_back();
  state_ = open_.empty() ? State::done : State::after_value;
  return JsonEvent{kind, {}, false};
}

Expected<JsonEvent, JsonError> JsonPullReader::read_value(State after) {
  const char c = window_[pos_];
  switch (c) {
    case '{': return open(JsonEventKind::begin_object, true);
    case '[': return open(JsonEventKind::begin_array, false);
    case '"': {
      ++pos_;
      auto read = read_string(text_);
      if (!read) return unexpected(std::move(read).error());
      state_ = open_.empty() ? State::done : after;
      return JsonEvent{JsonEventKind::string, text_, text_cut_};
    }
    case 't': return read_literal("true", JsonEventKind::true_value);
    case 'f': return read_literal("false", JsonEventKind::false_value);
    case 'n': return read_literal("null", JsonEventKind::null_value);
    default:
      if (c == '-' || is_digit(c)) return read_number();
      return unexpected(failure_at_byte(JsonErrorKind::unexpected_character));
  }
}

Expected<JsonEvent, JsonError> JsonPullReader::read_key() {
  if (window_[pos_] != '"') return unexpected(failure_at_byte(JsonErrorKind::unexpected_character));
  ++pos_;
  auto read = read_string(text_);
  if (!read) return unexpected(std::move(read).error());
  const Fill fill = skip_white_space();
  if (fill != Fill::more) return unexpected(end_or_io(fill));
  if (window_[pos_] != ':') return unexpected(failure_at_byte(JsonErrorKind::unexpected_character));
  ++pos_;
  state_ = State::value;
  return JsonEvent{JsonEventKind::key, text_, text_cut_};
}

void JsonPullReader::keep(std::string& out, std::string_view bytes) {
  const std::size_t room = max_kept_bytes - std::min(out.size(), max_kept_bytes);
  if (bytes.size() > room) text_cut_ = true;
  out.append(bytes.substr(0, room));
}

// After the opening quote, through the closing one.
Expected<std::monostate, JsonError> JsonPullReader::read_string(std::string& out) {
  out.clear();
  text_cut_ = false;
  for (;;) {
    const std::size_t run_start = pos_;
    pos_ = plain_run_end(window_.get(), pos_, end_, line_continuations_);
    keep(out, std::string_view(window_.get() + run_start, pos_ - run_start));
    if (pos_ == end_) {
      const Fill fill = fill_to(1);
      if (fill != Fill::more) return unexpected(end_or_io(fill));
      continue;
    }
    const auto c = static_cast<unsigned char>(window_[pos_]);
    if (c == '"') {
      ++pos_;
      return std::monostate{};
    }
    if (c == '\\') {
      auto escape = read_escape(out);
      if (!escape) return escape;
    } else if (c < 0x20) {
      return unexpected(failure_at_byte(JsonErrorKind::control_character));
    } else {
      auto sequence = read_utf8_sequence(out);
      if (!sequence) return sequence;
    }
  }
}

Expected<std::monostate, JsonError> JsonPullReader::read_utf8_sequence(std::string& out) {
  const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(window_[pos_]));
  if (lead.length == 0) return unexpected(failure_at_byte(JsonErrorKind::invalid_utf8));
  const Fill fill = ensure(lead.length);
  if (fill == Fill::failed) return unexpected(end_or_io(fill));
  for (std::size_t i = 1; i < lead.length; ++i) {
    if (pos_ + i >= end_) return unexpected(failure_at_byte(JsonErrorKind::invalid_utf8));
    const auto b = static_cast<unsigned char>(window_[pos_ + i]);
    const bool fits = i == 1 ? b >= lead.second_low && b <= lead.second_high : is_utf8_continuation(b);
    if (!fits) return unexpected(failure_at_byte(JsonErrorKind::invalid_utf8));
  }
  keep(out, std::string_view(window_.get() + pos_, lead.length));
  pos_ += lead.length;
  line_continuations_ += lead.length - 1;
  return std::monostate{};
}

Expected<std::uint16_t, JsonError> JsonPullReader::read_hex_unit() {
  // At the "u": four hex digits follow.
  const Fill fill = ensure(5);
  if (fill == Fill::failed) return unexpected(end_or_io(fill));
  if (available() < 5) return unexpected(failure(JsonErrorKind::unexpected_end));
  std::uint16_t unit = 0;
  for (std::size_t i = 1; i <= 4; ++i) {
    const int digit = hex_value(window_[pos_ + i]);
    if (digit < 0) return unexpected(failure(JsonErrorKind::bad_escape));
    unit = static_cast<std::uint16_t>(unit << 4 | digit);
  }
  pos_ += 5;
  return unit;
}

// At the backslash.
Expected<std::monostate, JsonError> JsonPullReader::read_escape(std::string& out) {
  const Fill fill = ensure(2);
  if (fill == Fill::failed) return unexpected(end_or_io(fill));
  if (available() < 2) return unexpected(failure(JsonErrorKind::unexpected_end));
  const char kind = window_[pos_ + 1];
  char plain = 0;
  switch (kind) {
    case '"': plain = '"'; break;
    case '\\': plain = '\\'; break;
    case '/': plain = '/'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    case 'u': break;
    default: return unexpected(failure(JsonErrorKind::bad_escape));
  }
  if (plain != 0) {
    pos_ += 2;
    keep(out, std::string_view(&plain, 1));
    return std::monostate{};
  }
  const std::uint64_t escape_start = dropped_ + pos_;
  ++pos_;  // at the "u"
  auto unit = read_hex_unit();
  if (!unit) return unexpected(std::move(unit).error());
  std::uint32_t code_point = *unit;
  const auto lone = [&](std::uint16_t half) {
    // Reported where the escape began.
    JsonError error = failure(JsonErrorKind::lone_surrogate_escape);
    error.column = escape_start - line_start_ - line_continuations_ + 1;
    error.code_unit = half;
    return unexpected(error);
  };
  if (*unit >= 0xDC00 && *unit <= 0xDFFF) return lone(*unit);
  if (*unit >= 0xD800 && *unit <= 0xDBFF) {
    const Fill more = ensure(2);
    if (more == Fill::failed) return unexpected(end_or_io(more));
    if (available() < 2 || window_[pos_] != '\\' || window_[pos_ + 1] != 'u') return lone(*unit);
    ++pos_;
    auto low = read_hex_unit();
    if (!low) return unexpected(std::move(low).error());
    if (*low < 0xDC00 || *low > 0xDFFF) return lone(*unit);
    code_point = 0x10000 + ((static_cast<std::uint32_t>(*unit) - 0xD800) << 10) + (*low - 0xDC00);
  }
  std::string utf8;
  append_utf8(utf8, code_point);
  keep(out, utf8);
  return std::monostate{};
}

// A number that ends within the window is returned as a view of it; a longer one is taken
// into text_ across refills, its first max_number_bytes kept.
Expected<JsonEvent, JsonError> JsonPullReader::read_number() {
  NumberGrammar grammar;
  const std::size_t start = pos_;
  std::size_t i = pos_;
  for (; i < end_; ++i) {
    const NumberGrammar::Step step = grammar.take(window_[i]);
    if (step == NumberGrammar::Step::taken) continue;
    pos_ = i;
    if (step == NumberGrammar::Step::invalid || !grammar.complete()) {
      return unexpected(failure_at_byte(JsonErrorKind::bad_number));
    }
    state_ = open_.empty() ? State::done : State::after_value;
    const std::size_t length = i - start;
    return JsonEvent{JsonEventKind::number, std::string_view(window_.get() + start, std::min(length, max_number_bytes)),
                     length > max_number_bytes};
  }
  text_.assign(window_.get() + start, std::min(i - start, max_number_bytes));
  std::uint64_t length = i - start;
  pos_ = i;
  for (;;) {
    if (pos_ == end_) {
      const Fill fill = fill_to(1);
      if (fill == Fill::failed) return unexpected(end_or_io(fill));
      if (fill == Fill::end) break;
    }
    const NumberGrammar::Step step = grammar.take(window_[pos_]);
    if (step == NumberGrammar::Step::ended) break;
    if (step == NumberGrammar::Step::invalid) return unexpected(failure_at_byte(JsonErrorKind::bad_number));
    if (text_.size() < max_number_bytes) text_.push_back(window_[pos_]);
    ++length;
    ++pos_;
  }
  if (!grammar.complete()) return unexpected(failure_at_byte(JsonErrorKind::bad_number));
  state_ = open_.empty() ? State::done : State::after_value;
  return JsonEvent{JsonEventKind::number, text_, length > max_number_bytes};
}

const char* JsonPullReader::scan_flat_numbers(const char* p, std::string_view (&first_two)[2],
                                              std::size_t& count) const {
  const char* const end = window_.get() + end_;
  count = 0;
  for (;;) {
    while (p != end && is_blank(*p)) ++p;
    const char* const number_end = scan_number(p, end);
    if (number_end == nullptr || static_cast<std::size_t>(number_end - p) > max_number_bytes) return nullptr;
    if (count < 2) first_two[count] = std::string_view(p, static_cast<std::size_t>(number_end - p));
    ++count;
    p = number_end;
    while (p != end && is_blank(*p)) ++p;
    if (p == end) return nullptr;
    if (*p == ']') return p + 1;
    if (*p != ',') return nullptr;
    ++p;
  }
}

std::size_t JsonPullReader::read_flat_numbers(std::string_view (&first_two)[2], std::size_t min_numbers) {
  if (state_ != State::value_or_end_array) return 0;
  std::size_t count = 0;
  const char* const after = scan_flat_numbers(window_.get() + pos_, first_two, count);
  if (after == nullptr || count < min_numbers) return 0;
  pos_ = static_cast<std::size_t>(after - window_.get());
  open_.pop_back();
  state_ = open_.empty() ? State::done : State::after_value;
  return count;
}

std::size_t JsonPullReader::read_next_flat_numbers(std::string_view (&first_two)[2], std::size_t min_numbers) {
  if (state_ != State::after_value || open_.empty() || open_.back() || open_.size() == max_depth) return 0;
  const char* const end = window_.get() + end_;
  const char* p = window_.get() + pos_;
  while (p != end && is_blank(*p)) ++p;
  if (p == end || *p != ',') return 0;
  ++p;
  while (p != end && is_blank(*p)) ++p;
  if (p == end || *p != '[') return 0;
  std::size_t count = 0;
  const char* const after = scan_flat_numbers(p + 1, first_two, count);
  if (after == nullptr || count < min_numbers) return 0;
  pos_ = static_cast<std::size_t>(after - window_.get());
  return count;  // the array opened and closed inside the one still open: the state stays
}

Expected<JsonEvent, JsonError> JsonPullReader::read_literal(std::string_view word, JsonEventKind kind) {
  const Fill fill = ensure(word.size());
  if (fill == Fill::failed) return unexpected(end_or_io(fill));
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (pos_ + i >= end_) {
      pos_ += i;
      return unexpected(failure(JsonErrorKind::unexpected_end));
    }
    if (window_[pos_ + i] != word[i]) {
      pos_ += i;
      return unexpected(failure_at_byte(JsonErrorKind::unexpected_character));
    }
  }
  pos_ += word.size();
  state_ = open_.empty() ? State::done : State::after_value;
  return JsonEvent{kind, word, false};
}

}  // namespace quorvela
