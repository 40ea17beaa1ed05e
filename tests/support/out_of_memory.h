// A reader that runs out of memory at once, as one does whose buffers the system refuses.
#pragma once

#include <cstdint>
#include <new>

#include "convert/readers/reader.h"

namespace quorvela::testing {

inline ReadResult out_of_memory(ByteSource&, ReadingSink&, std::uint64_t) { throw std::bad_alloc(); }

}  // namespace quorvela::testing
