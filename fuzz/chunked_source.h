// Byte sources for the fuzz targets: the input served in read sizes the input itself chooses,
// optionally failing with EIO once a given number of bytes has been served, so the targets can
// require the same result for every chunking and the right error for a read failing half-way.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "convert/byte_source.h"

namespace quorvela::fuzz {

class ChunkedSource final : public ByteSource {
 public:
  static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

  // Read sizes come from `schedule`, one byte per read, cycling: a byte with its top bit clear
  // gives 1 to 16 bytes, one with it set gives 1 to 8192, so boundaries fall everywhere.
  ChunkedSource(std::string_view bytes, std::string_view schedule, std::size_t fail_at = never)
      : bytes_(bytes), schedule_(schedule), fail_at_(fail_at) {}

  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override {
    if (served_ >= fail_at_) return unexpected(platform::OsError{EIO});
    std::size_t n = next_chunk();
    if (n > into.size()) n = into.size();
    if (n > bytes_.size()) n = bytes_.size();
    if (fail_at_ != never && n > fail_at_ - served_) n = fail_at_ - served_;
    if (n != 0) std::memcpy(into.data(), bytes_.data(), n);
    bytes_.remove_prefix(n);
    served_ += n;
    ++reads_;
    return n;
  }

 private:
  std::size_t next_chunk() {
    if (schedule_.empty()) return 8192;
    const auto b = static_cast<unsigned char>(schedule_[reads_ % schedule_.size()]);
    return (b & 0x80) ? 1 + (static_cast<std::size_t>(b & 0x7F) * 8191) / 127 : 1 + (b & 0x0F);
  }

  std::string_view bytes_;
  std::string_view schedule_;
  std::size_t fail_at_;
  std::size_t served_ = 0;
  std::size_t reads_ = 0;
};

// A position inside the input taken from its last bytes: where a failing source gives out.
inline std::size_t failure_offset(std::string_view bytes) {
  if (bytes.empty()) return 0;
  std::uint32_t h = 2166136261u;  // FNV-1a over the tail, so small edits move the point
  const std::string_view tail = bytes.substr(bytes.size() > 8 ? bytes.size() - 8 : 0);
  for (char c : tail) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h % bytes.size();
}

}  // namespace quorvela::fuzz
