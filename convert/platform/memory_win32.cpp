// Win32 implementation of the memory part of the seam.
//
// Implemented:
//  [ ] Huge-page hint: none. Large pages on Windows need a privilege and memory of their own
//      from VirtualAlloc, which a hint on a malloc'ed block cannot give.
//  [X] Huge-page alignment: 1, as there is no hint.
//  [X] The out-of-memory code: ERROR_NOT_ENOUGH_MEMORY.
#include "convert/platform/windows_api.h"

#include "convert/platform/memory.h"

namespace quorvela::platform {

void advise_huge_pages(void* data, std::size_t size) {
  (void)data;
  (void)size;
}

std::size_t huge_page_alignment() { return 1; }

OsError out_of_memory() { return OsError{ERROR_NOT_ENOUGH_MEMORY}; }

}  // namespace quorvela::platform
