// The same checks of the portable form (two 64-bit words per block), which other targets
// build: forced here, so it is tested on x86-64 too.
#define QUORVELA_SCAN_PORTABLE 1
#include "tests/convert/text/byte_scan_check.h"

namespace quorvela::testing {
namespace {

TEST(ByteScanPortable, IsTheWordForm) { EXPECT_FALSE(scan::vectorised); }
TEST(ByteScanPortable, MasksEqualByteAtATimeClasses) { check_masks_for_every_byte_at_every_position(); }
TEST(ByteScanPortable, BoundedScansStopWhereByteAtATimeScansStop) { check_bounded_scans_at_every_position(); }
TEST(ByteScanPortable, SpanMasksEqualByteAtATimeMasks) { check_span_masks_at_every_position(); }

}  // namespace
}  // namespace quorvela::testing
