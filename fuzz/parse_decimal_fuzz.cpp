// parse_decimal against an independent syntax check and against glibc's strtod in the C locale.
// Three passes per input: the raw bytes as text (acceptance must agree exactly with the table-driven
// check below, and an accepted value must equal strtod's), a valid-syntax number built from
// the bytes (its value must equal strtod's bit for bit, NaN and the sign of zero included), and
// a coordinate-shaped number built from them. On every text the fixed-point path is checked
// against the full one: it takes exactly the texts of its shape, with the same binary64 value
// and the same rounded micro-degrees.
#include <locale.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/number/fixed_point.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "fuzz/fuzz_check.h"

namespace {

using quorvela::FloatError;
using quorvela::fuzz::require;

// ---- The independent syntax check: a transition table over byte classes. ----

enum Class : std::uint8_t { digit, sign, point, exp_mark, other, class_count };
enum State : std::uint8_t { start, after_sign, integer, lone_point, fraction, exp_start, exp_sign, exp_digits, reject, state_count };

constexpr Class class_of(unsigned char c) {
  if (c >= '0' && c <= '9') return digit;
  if (c == '+' || c == '-') return sign;
  if (c == '.') return point;
  if (c == 'e' || c == 'E') return exp_mark;
  return other;
}

//                                                digit       sign        point       exp_mark    other
constexpr std::array<std::array<State, class_count>, state_count> next_state{{
    /* start      */ {{integer,    after_sign, lone_point, reject,     reject}},
    /* after_sign */ {{integer,    reject,     lone_point, reject,     reject}},
    /* integer    */ {{integer,    reject,     fraction,   exp_start,  reject}},
    /* lone_point */ {{fraction,   reject,     reject,     reject,     reject}},
    /* fraction   */ {{fraction,   reject,     reject,     exp_start,  reject}},
    /* exp_start  */ {{exp_digits, exp_sign,   reject,     reject,     reject}},
    /* exp_sign   */ {{exp_digits, reject,     reject,     reject,     reject}},
    /* exp_digits */ {{exp_digits, reject,     reject,     reject,     reject}},
    /* reject     */ {{reject,     reject,     reject,     reject,     reject}},
}};

constexpr bool accepting(State s) { return s == integer || s == fraction || s == exp_digits; }

std::string lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct Syntax {
  bool number = false;                // a decimal number or one of the words
  std::size_t exponent_digits = std::string_view::npos;  // where the exponent's digits start
};

Syntax check_syntax(std::string_view text) {
  Syntax result;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  const std::string word = lowercase(body);
  if (word == "inf" || word == "infinity" || word == "nan") {
    result.number = true;
    return result;
  }
  State s = start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const State was = s;
    s = next_state[s][class_of(static_cast<unsigned char>(text[i]))];
    if (s == exp_digits && was != exp_digits) result.exponent_digits = i;
  }
  result.number = accepting(s);
  return result;
}

// The exponent as the number rule reads it: digits count only while the value is below 65536.
// With leading zeros gone that is five significant digits when they reach 65536, else six.
std::string capped_exponent(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.size() >= 5 && digits.substr(0, 5) >= "65536") return std::string(digits.substr(0, 5));
  if (digits.empty()) return "0";
  return std::string(digits.substr(0, 6));
}

// The text strtod must see: the same number with the exponent the rule reads.
std::string reference_text(std::string_view text, const Syntax& syntax) {
  if (syntax.exponent_digits == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, syntax.exponent_digits)) + capped_exponent(text.substr(syntax.exponent_digits));
}

double strtod_c(const std::string& text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char* end = nullptr;
  const double value = strtod_l(text.c_str(), &end, c_locale);
  require(end == text.c_str() + text.size(), "strtod stops inside a text the syntax check accepts", text);
  return value;
}

void require_same_value(std::string_view text, const Syntax& syntax) {
  const auto parsed = quorvela::parse_decimal(text);
  require(parsed.has_value(), "parse_decimal rejects a valid number", text);
  const double expected = strtod_c(reference_text(text, syntax));
  require(std::bit_cast<std::uint64_t>(*parsed) == std::bit_cast<std::uint64_t>(expected),
          "parse_decimal and strtod differ", text);
}

// ---- The fixed-point path against the general one. ----

// "[+-]d{1,3}.d{1,8}" in 8 to 13 bytes, checked with the transition table's classes.
bool has_fixed_point_shape(std::string_view text) {
  if (text.size() < 8 || text.size() > 13) return false;
  std::size_t i = class_of(static_cast<unsigned char>(text[0])) == sign ? 1 : 0;
  const std::size_t integer_start = i;
  while (i < text.size() && class_of(static_cast<unsigned char>(text[i])) == digit) ++i;
  const std::size_t integer_digits = i - integer_start;
  if (integer_digits < 1 || integer_digits > 3 || i == text.size() || text[i] != '.') return false;
  const std::size_t fraction_start = ++i;
  while (i < text.size() && class_of(static_cast<unsigned char>(text[i])) == digit) ++i;
  return i == text.size() && i - fraction_start >= 1 && i - fraction_start <= 8;
}

void check_fixed_point(std::string_view text) {
  quorvela::FixedPointDecimal fixed;
  const bool taken = quorvela::read_fixed_point(text, fixed);
  require(taken == has_fixed_point_shape(text), "the fixed-point path takes a text of another shape, or misses one", text);
  if (!taken) return;
  const quorvela::ParsedDecimal full = quorvela::parse_decimal_in_general(text);
  require(full.ok, "the fixed-point path takes a text parse_decimal rejects", text);
  require(std::bit_cast<std::uint64_t>(quorvela::fixed_point_value(fixed)) == std::bit_cast<std::uint64_t>(full.value),
          "the fixed-point value differs from parse_decimal's", text);
  require(quorvela::scale_rounded(fixed) == quorvela::scale_rounded(full.value),
          "the fixed-point micro-degrees differ from scale_rounded of parse_decimal's value", text);
  require(quorvela::scale_truncated(fixed) == quorvela::scale_truncated(full.value),
          "the fixed-point micro-degrees differ from scale_truncated of parse_decimal's value", text);
}

// ---- Pass 1: the raw bytes. ----

void check_raw(std::string_view text) {
  check_fixed_point(text);
  const Syntax syntax = check_syntax(text);
  const auto parsed = quorvela::parse_decimal(text);
  if (!syntax.number) {
    require(!parsed.has_value(), "parse_decimal accepts what the syntax check rejects", text);
    require(parsed.error() == (text.empty() ? FloatError::empty : FloatError::invalid), "wrong error kind", text);
    return;
  }
  require(parsed.has_value(), "parse_decimal rejects what the syntax check accepts", text);
  require_same_value(text, syntax);
}

// ---- Pass 2: a valid-syntax number spelled out of the bytes. ----

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

void append_digits(std::string& out, ByteReader& in, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + in.next() % 10);
}

// Mostly short runs, now and then long ones (hard rounding cases need many digits).
std::size_t run_length(ByteReader& in) {
  const std::uint8_t b = in.next();
  return (b & 0xC0) == 0xC0 ? (b & 0x3F) * 13u : (b & 0x1F);
}

std::string valid_number(ByteReader& in) {
  std::string text;
  const std::uint8_t head = in.next();
  if (head % 3 == 1) text += '+';
  if (head % 3 == 2) text += '-';
  if ((head & 0xF0) == 0xF0) {
    constexpr std::string_view words[] = {"inf", "infinity", "nan"};
    const std::string_view word = words[in.next() % 3];
    const std::uint8_t cases = in.next();
    for (std::size_t i = 0; i < word.size(); ++i) {
      text += ((cases >> (i % 8)) & 1) ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
    }
    return text;
  }
  const std::size_t integer_digits = run_length(in);
  append_digits(text, in, integer_digits);
  if (head & 0x08) {
    text += '.';
    std::size_t fraction_digits = run_length(in);
    if (integer_digits == 0 && fraction_digits == 0) fraction_digits = 1;
    append_digits(text, in, fraction_digits);
  } else if (integer_digits == 0) {
    append_digits(text, in, 1);
  }
  if (head & 0x04) {
    const std::uint8_t e = in.next();
    text += (e & 1) ? 'E' : 'e';
    if (e & 2) text += (e & 4) ? '-' : '+';
    append_digits(text, in, 1 + (e >> 3) % 12);
  }
  return text;
}

// ---- Pass 3: a coordinate shape, most often the fixed-point one, and its near misses. ----

std::string coordinate_number(ByteReader& in) {
  const std::uint8_t head = in.next();
  std::string text;
  if (head % 3 == 1) text += '-';
  if (head % 3 == 2) text += '+';
  append_digits(text, in, 1 + (head >> 2) % 4);  // 1 to 4 integer digits
  text += '.';
  const std::uint8_t tail = in.next();
  append_digits(text, in, (tail & 0x0F) % 11);  // 0 to 10 fraction digits
  if ((tail & 0x30) == 0x30) text += '5';  // often ends in a half
  if ((tail & 0xC0) == 0xC0) text[in.next() % text.size()] = static_cast<char>(in.next());  // a stray byte
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_raw(std::string_view(reinterpret_cast<const char*>(data), size));

  ByteReader in(data, size);
  const std::string text = valid_number(in);
  const Syntax syntax = check_syntax(text);
  require(syntax.number, "the generator built a text the syntax check rejects", text);
  require_same_value(text, syntax);
  check_fixed_point(text);

  const std::string coordinate = coordinate_number(in);
  check_fixed_point(coordinate);
  if (check_syntax(coordinate).number) require_same_value(coordinate, check_syntax(coordinate));
  return 0;
}
