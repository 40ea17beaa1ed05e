// POSIX implementation of the memory part of the seam.
//
// Implemented:
//  [X] Huge-page hint: Linux's transparent huge pages through madvise on every page the block
//      touches, up to the end of what glibc's malloc made of it (a refused hint is not an error,
//      so madvise's result is ignored).
//  [ ] Huge-page hint on other POSIX systems: none.
//  [X] Huge-page alignment: 2 MiB where the hint exists, 1 where it does not.
//  [X] The out-of-memory code: ENOMEM.
#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdint>

#include "convert/platform/memory.h"

namespace quorvela::platform {

void advise_huge_pages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const auto page_size = static_cast<std::uintptr_t>(page);
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
#if defined(__GLIBC__)
  // A mapped block runs to the end of its mapping, which malloc's header and rounding take a
  // page past `size` for some sizes: that page must be hinted too.
  const std::size_t usable = ::malloc_usable_size(data);
  if (usable > size) size = usable;
#endif
  const std::uintptr_t first = begin / page_size * page_size;
  const std::uintptr_t last = (begin + size + page_size - 1) / page_size * page_size;
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

std::size_t huge_page_alignment() {
#if defined(MADV_HUGEPAGE)
  return std::size_t{2} << 20;  // a PMD-sized page with 4 KiB pages, on x86-64 and arm64 alike
#else
  return 1;
#endif
}

OsError out_of_memory() { return OsError{ENOMEM}; }

}  // namespace quorvela::platform
