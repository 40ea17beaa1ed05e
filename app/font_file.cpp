#include "app/font_file.h"

#include <climits>
#include <cstddef>
#include <span>

#include "convert/platform/file.h"

namespace quorvela {

std::optional<std::vector<unsigned char>> read_font_file(std::string_view path) {
  auto file = platform::open_for_reading(path);
  if (!file) return std::nullopt;
  std::vector<unsigned char> bytes;
  constexpr std::size_t step = 1 << 16;
  for (;;) {
    // ImGui counts font data in int.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) - step) return std::nullopt;
    const std::size_t filled = bytes.size();
    bytes.resize(filled + step);
    const auto got = platform::read(*file, std::as_writable_bytes(std::span(bytes).subspan(filled)));
    if (!got) return std::nullopt;  // an interrupted read is already repeated by the file seam
    bytes.resize(filled + *got);
    if (*got == 0) break;
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace quorvela
