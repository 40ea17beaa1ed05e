// Small zip archives for the KMZ tests, written in memory by minizip's own writer, with the
// faults a damaged or unusual archive has: a wrong checksum or length, the encryption flag, an
// unknown compression method, data that does not inflate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvela::testing {

struct ZipEntry {
  std::string name;
  std::string content;
  bool deflate = true;
  // Written as they are, in place of what the content gives (the entry is then stored).
  std::optional<std::uint32_t> crc{};
  std::optional<std::uint64_t> declared_size{};
  bool encrypted_flag = false;  // the flag only: the content stays as it is
  std::optional<std::uint16_t> method{};  // a method number put in place of the real one
};

std::string make_zip(const std::vector<ZipEntry>& entries);

}  // namespace quorvela::testing
