#include "convert/number/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "convert/number/parse_decimal.h"

namespace quorvela {
namespace {

struct ScaleCase {
  const char* degrees;  // as parse_decimal reads it
  std::int32_t rounded;
  std::int32_t truncated;
};

constexpr ScaleCase scale_cases[] = {
    {"55.755826", 55755826, 55755826},
    {"0.261327", 261327, 261326},
    {"8.2", 8200000, 8199999},
    {"1.005", 1005000, 1004999},
    {"-30.1234567", -30123457, -30123456},
    {"12.3456785", 12345679, 12345678},
    {"0.0000025", 3, 2},
    {"0.0000005", 1, 0},
    {"-0.0000005", -1, 0},
    {"-0.0000009", -1, 0},
    {"2147.483647", 2147483647, 2147483647},
    {"2147.4836475", 2147483647, 2147483647},
    {"2147.483648", 2147483647, 2147483647},
    {"-2147.483648", -2147483647 - 1, -2147483647 - 1},
    {"-2147.483649", -2147483647 - 1, -2147483647 - 1},
    {"1e300", 2147483647, 2147483647},
    {"infinity", 2147483647, 2147483647},
    {"-infinity", -2147483647 - 1, -2147483647 - 1},
    {"NaN", 0, 0},
};

TEST(Scale, MatchesTheTableForBothRules) {
  for (const auto& c : scale_cases) {
    const auto degrees = parse_decimal(c.degrees);
    ASSERT_TRUE(degrees) << c.degrees;
    EXPECT_EQ(scale_rounded(*degrees), c.rounded) << c.degrees;
    EXPECT_EQ(scale_truncated(*degrees), c.truncated) << c.degrees;
  }
}

TEST(Scale, ProductsLieJustBesideTheWholeNumber) {
  // The binary64 products the rules work on, as the table states them.
  EXPECT_EQ(*parse_decimal("0.261327") * 1000000.0, 261326.99999999997);
  EXPECT_EQ(*parse_decimal("2147.4836475") * 1000000.0, 2147483647.5000002);
  EXPECT_EQ(*parse_decimal("-0.0000009") * 1000000.0, -0.8999999999999999);
}

TEST(Scale, NegativeNanAndSignedZeroGiveZero) {
  EXPECT_EQ(scale_rounded(-std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(scale_truncated(-0.0), 0);
  EXPECT_EQ(scale_rounded(-0.0000004), 0);
}

// The reference rules written with the library's rounding, checked on the products where a
// cheaper rounding could go wrong: halves, their neighbours and the ends of the int32 range.
std::int32_t clamped(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

TEST(Scale, AgreesWithStdRoundAndTruncOnHalvesAndTheirNeighbours) {
  std::vector<double> products;
  for (const double half : {0.5, 1.5, 2.5, 1e6 + 0.5, 37617778.5, 2147483646.5, 2147483647.5, 2147483648.5}) {
    for (const double sign : {1.0, -1.0}) {
      const double v = sign * half;
      products.push_back(v);
      products.push_back(std::nextafter(v, 0.0));
      products.push_back(std::nextafter(v, v * 2));
    }
  }
  for (const double v : {0.0, -0.0, 0.49999999999999994, -0.49999999999999994, 4503599627370495.5, 1e17}) {
    products.push_back(v);
  }
  for (const double product : products) {
    const double degrees = product / 1000000.0;
    const double scaled = degrees * 1000000.0;
    EXPECT_EQ(scale_rounded(degrees), clamped(std::round(scaled))) << product;
    EXPECT_EQ(scale_truncated(degrees), clamped(std::trunc(scaled))) << product;
  }
}

// Random products over every scale the readers meet, from far below one half (where the sum
// with one half can round up) to beyond the int32 range, each with its neighbours.
TEST(Scale, AgreesWithStdRoundAndTruncOnRandomProducts) {
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> exponent(-30.0, 33.0);
  std::uniform_int_distribution<int> coin(0, 1);
  for (int i = 0; i < 200000; ++i) {
    double product = std::exp2(exponent(random));
    if (coin(random) != 0) product = -product;
    for (const double v : {product, std::nextafter(product, 0.0), std::nextafter(product, product * 2),
                           std::floor(product) + 0.5}) {
      const double degrees = v / 1000000.0;
      const double scaled = degrees * 1000000.0;
      ASSERT_EQ(scale_rounded(degrees), clamped(std::round(scaled))) << v;
      ASSERT_EQ(scale_truncated(degrees), clamped(std::trunc(scaled))) << v;
    }
  }
}

}  // namespace
}  // namespace quorvela
