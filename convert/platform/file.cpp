// The parts of the file seam that are the same on every system: a File owns its handle and
// closes it once, whoever ends up holding it.
#include "convert/platform/file.h"

namespace quorvela::platform {

File::File(File&& other) noexcept : handle_(other.handle_), open_(other.open_) { other.open_ = false; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    (void)close();
    handle_ = other.handle_;
    open_ = other.open_;
    other.open_ = false;
  }
  return *this;
}

File::~File() { (void)close(); }

}  // namespace quorvela::platform
