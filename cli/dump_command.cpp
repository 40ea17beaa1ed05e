#include "cli/dump_command.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/output.h"
#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/platform/file.h"

namespace quorvela::cli {
namespace {

constexpr std::size_t flush_threshold = 64 * 1024;

std::int32_t load_le32(const std::byte* in) {
  const auto bits = static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
                    static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
  return static_cast<std::int32_t>(bits);
}

std::string size_error(std::string_view path, std::uint64_t size) {
  return std::string(path) + ": size of " + std::to_string(size) +
         " bytes is not a multiple of the 8-byte record";
}

int fail(std::string_view path, platform::OsError error) {
  report_error(std::string(path) + ": " + os_error_text(error));
  return exit_failure;
}

}  // namespace

int run_dump(std::string_view path, DumpForm form) {
  auto file = platform::open_for_reading(path);
  if (!file) return fail(path, file.error());

  // Refuse a torn file before printing anything. The size is checked again at the end, for
  // files that change meanwhile or report no size (pipes).
  const auto size = platform::file_size(*file);
  if (!size) return fail(path, size.error());
  if (*size % PointRecord::size != 0) {
    report_error(size_error(path, *size));
    return exit_failure;
  }

  RecordPrinter printer(form);
  std::string out;
  printer.begin(out);

  // Reads may stop anywhere, so a record can straddle two reads: `held` bytes of it wait at
  // the front of the buffer.
  std::array<std::byte, read_buffer_size> buffer;
  std::size_t held = 0;
  std::uint64_t total = 0;
  for (;;) {
    const auto got = platform::read(*file, std::span(buffer).subspan(held));
    if (!got) {
      write_out(out);
      return finish_out(fail(path, got.error()));
    }
    if (*got == 0) break;
    total += *got;
    const std::size_t filled = held + *got;
    std::size_t at = 0;
    for (; filled - at >= PointRecord::size; at += PointRecord::size)
      printer.record(out, PointRecord{load_le32(&buffer[at]), load_le32(&buffer[at + 4])});
    held = filled - at;
    for (std::size_t i = 0; i < held; ++i) buffer[i] = buffer[at + i];
    if (out.size() >= flush_threshold) {
      write_out(out);
      out.clear();
    }
  }
  if (held != 0) {
    write_out(out);
    report_error(size_error(path, total));
    return finish_out(exit_failure);
  }
  printer.end(out);
  write_out(out);
  return finish_out(exit_success);
}

}  // namespace quorvela::cli
