#include "convert/number/parse_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "convert/conversion_error.h"
#include "convert/number/fixed_point.h"
#include "convert/number/scale.h"

namespace quorvela {
namespace {

struct Accepted {
  std::string text;
  double value;
};

TEST(ParseDecimal, AcceptsTheWholeSyntax) {
  const double inf = std::numeric_limits<double>::infinity();
  const Accepted cases[] = {
      {"5", 5},           {"5.", 5},          {".5", 0.5},           {"5.25", 5.25},     {"+1E+2", 100},
      {"-1e-2", -0.01},   {"1e1", 10},        {"-.5", -0.5},         {"+0", 0},          {"007", 7},
      {"1E0", 1},         {"55.", 55},        {"5e-1", 0.5},         {"-inf", -inf},     {"INF", inf},
      {"Infinity", inf},  {"+iNfInItY", inf}, {"1e400", inf},        {"-1e400", -inf},   {"1e-400", 0},
      {"0.000001", 1e-6}, {"1e+0000000000000000000002", 100},
      {"179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878"
       "171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075"
       "868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026"
       "184124858368",
       1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_decimal(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.value) << c.text;
    EXPECT_EQ(std::signbit(*parsed), std::signbit(c.value)) << c.text;
  }
}

TEST(ParseDecimal, NanInAnyCaseAndZeroKeepsItsSign) {
  for (const char* text : {"NaN", "nan", "NAN", "-nan", "+nAn"}) {
    const auto parsed = parse_decimal(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_TRUE(std::isnan(*parsed)) << text;
  }
  EXPECT_TRUE(std::signbit(*parse_decimal("-0")));
  EXPECT_TRUE(std::signbit(*parse_decimal("-1e-999")));
}

TEST(ParseDecimal, EmptyTextIsTheEmptyError) {
  const auto parsed = parse_decimal("");
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error(), FloatError::empty);
  EXPECT_EQ(ConversionError::from_float(parsed.error()).display_text(), "cannot parse float from empty string");
}

TEST(ParseDecimal, RejectsEverythingElseAsInvalid) {
  const std::string rejected[] = {
      "+", "-", ".", "+.", "-.", "e5", ".e1", "1e", "1e+", "1E-", "1,5", "0x10", "0X1p3", " 1", "1 ", "\t1",
      "1_000", "1'000", "30 .5", "1.2.3", "1e1.5", "1e1e1", "1..2", "++1", "-+1", "infin", "infinityy", "in",
      "nan(1)", "nan()", "nana", "inf ", "-in f", "5.x", "12.5abc", "١", "\xEF\xBC\x91", "1\xEF\xBF\xBD",
      std::string("1\0", 2), "1d5", "1f", "1.5e", "--1", ".5.", "e", "E", "+e1",
      // Eight bytes or more: a stray byte among the last eight, which are read as one word.
      "12.3456/7", "12.3456:7", "-149.29907x", "1234.5678e", "123.4567 ", "1.234\xC2\xA0" "5", "1.2345678.",
      "-1.2345-67", std::string("12.34\0" "567", 9), "1x3.4567", "+-1.23456", "-1 2.34567", "12/4.5678",
      "12:4.5678", "--12.3456", "1.2.34567"};
  for (const auto& text : rejected) {
    const auto parsed = parse_decimal(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), FloatError::invalid) << text;
  }
  EXPECT_EQ(ConversionError::from_float(FloatError::invalid).display_text(), "invalid float literal");
}

TEST(ParseDecimal, ThePlainFormCarriesTheSameOutcomes) {
  const struct {
    std::string_view text;
    bool ok;
    double value;
    FloatError error;
  } cases[] = {
      {"-149.2990731", true, -149.2990731, FloatError::empty},
      {"5.", true, 5.0, FloatError::empty},
      {"", false, 0, FloatError::empty},
      {"75.01905x3", false, 0, FloatError::invalid},
  };
  for (const auto& c : cases) {
    const ParsedDecimal parsed = parse_decimal_as_fields(c.text);
    ASSERT_EQ(parsed.ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(parsed.value, c.value) << c.text;
    } else {
      EXPECT_EQ(parsed.error, c.error) << c.text;
    }
  }
}

TEST(ParseDecimal, ExponentDigitsBeyondTheCapAreIgnored) {
  // The exponent stops growing once it reaches 65536: "700010" is read as 70001, so this is 1,
  // where the full exponent would overflow to infinity.
  const std::string zeros(70000, '0');
  const auto parsed = parse_decimal("0." + zeros + "1e700010");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, 1.0);
  EXPECT_EQ(*parse_decimal("0." + zeros + "1e-700010"), 0.0);
  EXPECT_EQ(*parse_decimal("1e99999999999999999999999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(*parse_decimal("1e-99999999999999999999999"), 0.0);
}

TEST(ParseDecimal, ManyDigitsStillRoundCorrectly) {
  // Halfway between 1 and the next double, then just above it: ties go to even, above goes up.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(*parse_decimal(half), 1.0);
  EXPECT_EQ(*parse_decimal(half + std::string(5000, '0') + "1"), std::nextafter(1.0, 2.0));
  EXPECT_EQ(*parse_decimal(std::string(10000, '0') + "1.5"), 1.5);
}

// The random source of the differential tests below, each with its own fixed seed.
class RandomNumberText : public ::testing::Test {
 protected:
  explicit RandomNumberText(std::uint64_t seed) : random(seed) {}

  std::mt19937_64 random;

  std::string digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
  }
};

// glibc's strtod is correctly rounded; on text of our syntax the two must agree bit for bit.
class StrtodDifferential : public RandomNumberText {
 protected:
  StrtodDifferential() : RandomNumberText(20261215) {}

  std::string generate() {
    std::string text;
    switch (random() % 3) {
      case 0: text += '-'; break;
      case 1: text += '+'; break;
      default: break;
    }
    const std::size_t length_class = random() % 10;
    const std::size_t integer_digits = length_class < 7 ? random() % 8 : random() % 800;
    const std::size_t fraction_digits = length_class < 7 ? random() % 10 : random() % 800;
    text += digits(integer_digits);
    if (fraction_digits != 0 || integer_digits == 0 || random() % 4 == 0) text += '.';
    text += digits(fraction_digits);
    if (integer_digits + fraction_digits == 0) text += digits(1 + random() % 3);
    if (random() % 3 == 0) {
      text += random() % 2 ? 'e' : 'E';
      if (random() % 2) text += random() % 2 ? '-' : '+';
      // Exponents around the limits of binary64: overflow, subnormals, underflow.
      const int exponent = static_cast<int>(random() % 700);
      text += std::to_string(exponent);
    }
    return text;
  }
};

TEST_F(StrtodDifferential, AgreesBitForBitOnGeneratedNumbers) {
  ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
  for (int i = 0; i < 200000; ++i) {
    const std::string text = generate();
    const auto ours = parse_decimal(text);
    ASSERT_TRUE(ours) << text;
    const double theirs = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(theirs)) << text;
  }
}

TEST_F(StrtodDifferential, AgreesNearRoundingBoundaries) {
  // Decimal renderings of doubles and of midpoints between neighbours, with 17 to 40 digits.
  std::uniform_real_distribution<double> exponent_draw(-320, 308);
  char buffer[128];
  for (int i = 0; i < 50000; ++i) {
    const double base = std::pow(10.0, exponent_draw(random)) * (1 + static_cast<double>(random() % 1000) / 1000);
    if (!std::isfinite(base) || base == 0) continue;
    const double next = std::nextafter(base, std::numeric_limits<double>::infinity());
    const long double mid = (static_cast<long double>(base) + static_cast<long double>(next)) / 2;
    std::snprintf(buffer, sizeof buffer, "%.*Le", static_cast<int>(17 + random() % 24), mid);
    const auto ours = parse_decimal(buffer);
    ASSERT_TRUE(ours) << buffer;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(std::strtod(buffer, nullptr)))
        << buffer;
  }
}

TEST_F(StrtodDifferential, AgreesOnTheCoordinateShape) {
  // An optional sign, 1 to 8 integer digits and 1 to 9 fraction digits: both sides of the limits
  // of the word-at-a-time path, and texts shorter than eight bytes.
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 3 == 0 ? "" : (random() % 2 ? "-" : "+");
    text += digits(1 + random() % 8) + "." + digits(1 + random() % 9);
    const auto ours = parse_decimal(text);
    ASSERT_TRUE(ours) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)))
        << text;
  }
}

TEST_F(StrtodDifferential, AgreesOnShortNumbersOfTheExactFastPath) {
  // Up to 15 digits with a power of ten up to 22 either way, and just beyond those limits.
  char buffer[96];
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    std::string text = (random() % 2) ? "-" : "";
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (random() % 3 == 0) {
      std::snprintf(buffer, sizeof buffer, "e%d", static_cast<int>(random() % 61) - 30);
      text += buffer;
    }
    const auto ours = parse_decimal(text);
    ASSERT_TRUE(ours) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)))
        << text;
  }
  // 2^53 and 2^53 + 1 (not exact), divided by a power of ten.
  EXPECT_EQ(*parse_decimal("9007199254740992e-3"), 9007199254740.992);
  EXPECT_EQ(*parse_decimal("9007199254740993e-3"), std::strtod("9007199254740993e-3", nullptr));
}

// ---- The fixed-point path against the general one. ----

// The shape read_fixed_point takes, spelled out byte by byte.
bool has_fixed_point_shape(std::string_view text) {
  if (text.size() < 8 || text.size() > 13) return false;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const std::size_t integer_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t integer_digits = i - integer_start;
  if (integer_digits < 1 || integer_digits > 3 || i == text.size() || text[i] != '.') return false;
  const std::size_t fraction_start = ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t fraction_digits = i - fraction_start;
  return i == text.size() && fraction_digits >= 1 && fraction_digits <= 8;
}

// Every text the fast path takes must be one the general path accepts, with the same binary64 value
// bit for bit and the same rounded and truncated micro-degrees; and it must take exactly the texts
// of its shape.
void expect_fixed_point_agrees(const std::string& text) {
  FixedPointDecimal fixed;
  const bool taken = read_fixed_point(text, fixed);
  ASSERT_EQ(taken, has_fixed_point_shape(text)) << text;
  if (!taken) return;
  const ParsedDecimal full = parse_decimal_in_general(text);
  ASSERT_TRUE(full.ok) << text;
  ASSERT_EQ(std::bit_cast<std::uint64_t>(fixed_point_value(fixed)), std::bit_cast<std::uint64_t>(full.value)) << text;
  ASSERT_EQ(scale_rounded(fixed), scale_rounded(full.value)) << text;
  ASSERT_EQ(scale_truncated(fixed), scale_truncated(full.value)) << text;
}

class FixedPointDifferential : public RandomNumberText {
 protected:
  FixedPointDifferential() : RandomNumberText(20261217) {}
};

TEST_F(FixedPointDifferential, AgreesOnEveryDigitCountSignAndLastDigits) {
  // 0 to 4 integer digits, 0 to 10 fraction digits, each sign, endings that make halves (5,
  // 50), their neighbours (49, 51) and the extremes (all 0s, all 9s).
  const std::string endings[] = {"", "5", "50", "49", "51", "0", "9", "99", "00"};
  for (const std::string sign : {"", "-", "+"}) {
    for (std::size_t integer_digits = 0; integer_digits <= 4; ++integer_digits) {
      for (std::size_t fraction_digits = 0; fraction_digits <= 10; ++fraction_digits) {
        for (const auto& ending : endings) {
          for (int draw = 0; draw < 200; ++draw) {
            std::string fraction = digits(fraction_digits);
            if (ending.size() <= fraction.size()) fraction.replace(fraction.size() - ending.size(), ending.size(), ending);
            std::string integer = digits(integer_digits);
            if (draw == 0) integer = std::string(integer_digits, '0');
            if (draw == 1) integer = std::string(integer_digits, '9');
            expect_fixed_point_agrees(sign + integer + "." + fraction);
            if (draw == 0) expect_fixed_point_agrees(sign + integer + fraction);  // no point at all
          }
        }
      }
    }
  }
}

TEST_F(FixedPointDifferential, AgreesOnEveryTieOfSevenAndEightDecimals) {
  // Exact halves of a micro-degree: the fast path hands them to binary64, which decides them
  // either way; random ones over the whole range, with every integer part from 0 to 999.
  for (std::uint32_t integer = 0; integer < 1000; ++integer) {
    for (int draw = 0; draw < 60; ++draw) {
      const std::string sign = draw % 2 == 0 ? "" : "-";
      const std::string fraction = digits(6) + (draw % 3 == 0 ? "50" : "5");
      expect_fixed_point_agrees(sign + std::to_string(integer) + "." + fraction);
    }
  }
}

TEST_F(FixedPointDifferential, AgreesOnEveryWholeMicroDegree) {
  // Whole micro-degrees: the truncating path hands them to binary64, whose product falls just
  // below the whole for about one in eighty (0.000249 gives 248.99999999999997).
  for (std::uint32_t integer = 0; integer < 1000; ++integer) {
    for (int draw = 0; draw < 60; ++draw) {
      const std::string sign = draw % 2 == 0 ? "" : "-";
      const std::string fraction = digits(1 + draw % 6) + std::string(draw % 3, '0');
      expect_fixed_point_agrees(sign + std::to_string(integer) + "." + fraction);
    }
  }
  for (const std::string text : {"0.000249", "-0.000249", "0.00024900", "12.000001", "999.999999", "0.000000"}) {
    expect_fixed_point_agrees(text);
  }
}

TEST_F(FixedPointDifferential, RejectsEveryOtherShapeAndEveryStrayByte) {
  const std::vector<std::string> others = {
      "0.49999999999999994", "-0.0000000", "-0.0", "0.0000000", "-000.0000000", "999.99999999", "-999.99999999",
      "1000.0000000", "12.3456789e1", "1.2345678e-308", "1.2345678E+308", "1e308", "-1e-324", "nan", "NaN",
      "-nan(1234)", "infinity", "-INFINITY", "12.345678901234567890", "+12.3456789", "++1.234567", "-+1.234567",
      "1.2345678.", ".12345678", "-.1234567", "1234567.8", "12.3456 7", " 12.34567", "12.34567 ", "12,345678",
      "12.345678\xC2\xA0", std::string(13, '1'), std::string(14, '1'), "123.45678901", "1.23456789012345678901234"};
  for (const auto& text : others) expect_fixed_point_agrees(text);
  // A good shape with one byte replaced by each byte value, at each position.
  for (int draw = 0; draw < 40; ++draw) {
    const std::string good = (draw % 2 ? "-" : "") + digits(1 + draw % 3) + "." + digits(1 + draw % 8);
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text = good;
        text[at] = static_cast<char>(byte);
        expect_fixed_point_agrees(text);
      }
    }
  }
}

TEST_F(FixedPointDifferential, AgreesOnRandomTextsNearTheShape) {
  const char alphabet[] = "0123456789012345678901234567890123456789.-+e ";
  for (int i = 0; i < 500000; ++i) {
    std::string text;
    const std::size_t length = 6 + random() % 10;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
    if (random() % 2 == 0 && length > 4) text[1 + random() % 3] = '.';
    expect_fixed_point_agrees(text);
  }
}

}  // namespace
}  // namespace quorvela
