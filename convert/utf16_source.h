// A UTF-16 input served as its UTF-8 form, so that a reader of UTF-8 reads it unchanged: put in
// front of the input's source only once its first bytes have shown UTF-16. It transcodes one
// read's worth at a time and holds no more than a read buffer of the input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/text/utf16.h"

namespace quorvela {

class Utf16Source final : public ByteSource {
 public:
  // What the failed read found wrong with the text, when it was not the input's source that
  // failed; none until such a read has been returned.
  enum class Fault {
    none,
    unpaired_surrogate,  // half of a surrogate pair without the other half
    odd_byte,            // the input ends halfway through a 2-byte unit
  };

  // `started`: the first bytes of the input, already taken from `raw` (at most
  // read_buffer_size); raw_ended: `raw` has reported its end, and is not asked again.
  Utf16Source(ByteSource& raw, Utf16Order order, std::string_view started, bool raw_ended);

  // The UTF-8 of the characters before a fault is served first; the read after them fails,
  // and so does every read after that. Such a failure carries no error of the system
  // (OsError{}): fault() names it.
  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override;

  Fault fault() const { return fault_; }
  // unpaired_surrogate: the surrogate.
  std::uint16_t fault_unit() const { return fault_unit_; }

 private:
  // Transcodes into `into`; 0 when the buffer holds no whole character (or `into` has no room
  // for the next one).
  std::size_t transcode(std::span<char> into);
  // Moves the bytes not yet transcoded to the front and reads more after them.
  Expected<std::size_t, platform::OsError> read_raw();
  // The input ended with the bytes left in the buffer, which make no whole character.
  void fault_at_end();

  ByteSource& raw_;
  Utf16Order order_;
  std::unique_ptr<char[]> input_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool raw_ended_;
  // A character that did not fit into a read smaller than 4 bytes, served by the reads after it.
  std::array<char, 4> spill_{};
  std::size_t spill_begin_ = 0;
  std::size_t spill_end_ = 0;
  // Found while transcoding; the reads fail with it once the bytes before it are served.
  Fault found_ = Fault::none;
  Fault fault_ = Fault::none;
  std::uint16_t fault_unit_ = 0;
};

}  // namespace quorvela
