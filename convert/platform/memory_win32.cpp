// Win32 implementation of the memory hints: nothing. Large pages on Windows need a privilege
// and memory of their own from VirtualAlloc, which a hint on a malloc'ed block cannot give.
#include "convert/platform/memory.h"

namespace quorvela::platform {

void advise_huge_pages(void* data, std::size_t size) {
  (void)data;
  (void)size;
}

}  // namespace quorvela::platform
