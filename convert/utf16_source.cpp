#include "convert/utf16_source.h"

#include <algorithm>
#include <cstring>

namespace quorvela {

Utf16Source::Utf16Source(ByteSource& raw, Utf16Order order, std::string_view started, bool raw_ended)
    : raw_(raw), order_(order), input_(std::make_unique<char[]>(read_buffer_size)), raw_ended_(raw_ended) {
  end_ = std::min(started.size(), read_buffer_size);
  std::memcpy(input_.get(), started.data(), end_);
}

Expected<std::size_t, platform::OsError> Utf16Source::read(std::span<std::byte> into) {
  if (into.empty()) return 0;
  char* const out = reinterpret_cast<char*>(into.data());
  for (;;) {
    if (spill_begin_ != spill_end_) {
      const std::size_t n = std::min(into.size(), spill_end_ - spill_begin_);
      std::memcpy(out, spill_.data() + spill_begin_, n);
      spill_begin_ += n;
      return n;
    }
    if (found_ != Fault::none) {
      fault_ = found_;
      return unexpected(platform::OsError{});
    }
    if (into.size() < spill_.size()) {
      spill_begin_ = 0;
      spill_end_ = transcode(spill_);
      if (spill_end_ != 0) continue;
    } else if (const std::size_t written = transcode({out, into.size()}); written != 0) {
      return written;
    }
    if (found_ != Fault::none) continue;
    if (raw_ended_) {
      if (begin_ == end_) return 0;
      fault_at_end();
      continue;
    }
    auto got = read_raw();
    if (!got) return unexpected(got.error());
  }
}

std::size_t Utf16Source::transcode(std::span<char> into) {
  const Utf16Transcoded done =
      utf16_to_utf8(std::string_view(input_.get() + begin_, end_ - begin_), order_, into);
  begin_ += done.read;
  if (done.stop == Utf16Stop::unpaired_surrogate) {
    found_ = Fault::unpaired_surrogate;
    fault_unit_ = done.unit;
  }
  return done.written;
}

// Called when no whole character is left, so fewer than 4 bytes move.
Expected<std::size_t, platform::OsError> Utf16Source::read_raw() {
  const std::size_t left = end_ - begin_;
  std::memmove(input_.get(), input_.get() + begin_, left);
  begin_ = 0;
  end_ = left;
  auto got = raw_.read({reinterpret_cast<std::byte*>(input_.get()) + end_, read_buffer_size - end_});
  if (!got) return got;
  if (*got == 0) raw_ended_ = true;  // not asked again
  end_ += *got;
  return got;
}

// One byte is half a unit; two or three begin with a high surrogate whose low one never came
// (any other unit would have been transcoded, a lone low one named at once).
void Utf16Source::fault_at_end() {
  if (end_ - begin_ == 1) {
    found_ = Fault::odd_byte;
    return;
  }
  found_ = Fault::unpaired_surrogate;
  fault_unit_ = utf16_unit(input_.get() + begin_, order_);
}

}  // namespace quorvela
