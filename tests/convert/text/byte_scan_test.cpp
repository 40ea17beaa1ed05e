// The scans as the library builds them: SSE2 on x86-64 (Linux and Windows alike).
#include "tests/convert/text/byte_scan_check.h"

namespace quorvela::testing {
namespace {

TEST(ByteScan, BuildsTheSse2FormOnX86_64) {
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_TRUE(scan::vectorised);
#else
  GTEST_SKIP() << "not an x86-64 build";
#endif
}

TEST(ByteScan, MasksEqualByteAtATimeClasses) { check_masks_for_every_byte_at_every_position(); }
TEST(ByteScan, BoundedScansStopWhereByteAtATimeScansStop) { check_bounded_scans_at_every_position(); }
TEST(ByteScan, SpanMasksEqualByteAtATimeMasks) { check_span_masks_at_every_position(); }

}  // namespace
}  // namespace quorvela::testing
