// The memory part of the operating-system seam: hints about blocks the converter allocates
// itself (hints only: they never change the contents of memory and may do nothing at all), and
// the system's code for memory it refused.
#pragma once

#include <cstddef>

#include "convert/platform/file.h"

namespace quorvela::platform {

// Asks the system to back the pages of a large block from malloc (or realloc) with huge pages,
// so that the first touch of fresh memory faults once per huge page instead of once per small
// one. The hint covers every page of the block as malloc made it, its first and last partial
// pages and whatever malloc added past `size` too: a hint on part of a mapping splits it, and
// the system cannot then move the block by remapping it when it grows.
void advise_huge_pages(void* data, std::size_t size);

// The boundary a large block's contents start at so that all of their pages can be huge ones: the
// size of a huge page where the hint above is honoured (2 MiB), 1 where it is not.
std::size_t huge_page_alignment();

// The system's error for "not enough memory", whose message the status line shows when an
// allocation fails: ENOMEM ("Cannot allocate memory", 12), ERROR_NOT_ENOUGH_MEMORY (8) on Windows.
OsError out_of_memory();

}  // namespace quorvela::platform
