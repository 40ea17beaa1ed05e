// The memory part of the operating-system seam: hints about blocks the converter allocates
// itself. Hints only: they never change the contents of memory and may do nothing at all.
#pragma once

#include <cstddef>

namespace quorvela::platform {

// Asks the system to back the whole pages inside a large block with huge pages, so that the
// first touch of fresh memory faults once per huge page instead of once per small one.
void advise_huge_pages(void* data, std::size_t size);

}  // namespace quorvela::platform
