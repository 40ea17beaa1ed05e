/*
 * Pins the exact Russian status lines for finished and failed conversions. The three success forms
 * differ in what they report: KML gives points, errors and bytes, XML leaves out the errors, and
 * TXT gives bytes alone.
 */
#include "convert/status_text.h"

#include <gtest/gtest.h>

#include "tests/support/os_text.h"
#include "tests/support/summary_counts.h"

namespace quorvela {
namespace {

TEST(StatusText, SuccessTextsOfTheThreeForms) {
  EXPECT_EQ(kml_success_text(testing::summary_with(2, 0, 16)), "Успешно: 2 точек записано, 0 ошибок, 16 байт -> CE0001.INT");
  EXPECT_EQ(kml_success_text(testing::summary_with(1, 1, 8)), "Успешно: 1 точек записано, 1 ошибок, 8 байт -> CE0001.INT");
  EXPECT_EQ(txt_success_text(testing::summary_with(0, 0, 8)), "Успешно: 8 байт записано -> CE0001.INT");
  EXPECT_EQ(xml_success_text(testing::summary_with(3, 0, 24)), "Успешно: 3 точек записано, 24 байт -> CE0001.INT");
  // The largest 64-bit unsigned count must print in full; a signed conversion would show -1.
  EXPECT_EQ(kml_success_text(testing::summary_with(18446744073709551615ull, 10000, 0)),
            "Успешно: 18446744073709551615 точек записано, 10000 ошибок, 0 байт -> CE0001.INT");
}

TEST(StatusText, FailureTextPutsOshibkaBeforeTheDisplayText) {
  // The wording for a system error code belongs to the platform, so a helper supplies it; the
  // texts below are fixed.
  EXPECT_EQ(failure_text(ConversionError::from_os({2})),
            "Ошибка: " + testing::expected_os_text(2, "No such file or directory"));
  EXPECT_EQ(failure_text(ConversionError::write_zero()), "Ошибка: failed to write whole buffer");
  EXPECT_EQ(failure_text(ConversionError::from_float(FloatError::invalid)), "Ошибка: invalid float literal");
  EXPECT_EQ(failure_text("это папка"), "Ошибка: это папка");  // a refusal of the window
}

}  // namespace
}  // namespace quorvela
