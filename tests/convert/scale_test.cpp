/*
 * Checks the two rules that turn degrees into whole millionths held in 32 bits, one rounding and
 * one truncating. Inputs are mostly decimal text passed through parse_decimal, so the table covers
 * the binary error of real input as well.
 */
#include "convert/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "convert/parse_decimal.h"

namespace quorvela {
namespace {

struct ScaleCase {
  const char* degrees;  // as parse_decimal reads it
  std::int32_t rounded;
  std::int32_t truncated;
};

// Truncation goes toward zero, not down: -30.1234567 gives -30123456, while rounding gives
// -30123457. Results outside the 32-bit range stop at its nearest end, and NaN becomes 0.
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
    // Stops the test before an empty result is dereferenced.
    ASSERT_TRUE(degrees) << c.degrees;
    EXPECT_EQ(scale_rounded(*degrees), c.rounded) << c.degrees;
    EXPECT_EQ(scale_truncated(*degrees), c.truncated) << c.degrees;
  }
}

TEST(Scale, ProductsLieJustBesideTheWholeNumber) {
  // The binary64 products the rules work on, as the table states them.
  EXPECT_EQ(*parse_decimal("0.261327") * 1000000.0, 261326.99999999997);
  // Rounding this product would give 2147483648, one past the largest value, so the limit must
  // hold after rounding too.
  EXPECT_EQ(*parse_decimal("2147.4836475") * 1000000.0, 2147483647.5000002);
  EXPECT_EQ(*parse_decimal("-0.0000009") * 1000000.0, -0.8999999999999999);
}

TEST(Scale, NegativeNanAndSignedZeroGiveZero) {
  EXPECT_EQ(scale_rounded(-std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(scale_truncated(-0.0), 0);
  EXPECT_EQ(scale_rounded(-0.0000004), 0);
}

}  // namespace
}  // namespace quorvela
