#include "cli/dump_command.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/output.h"
#include "convert/byte_source.h"
#include "convert/conversion_result.h"
#include "convert/platform/file.h"
#include "convert/records/int_records.h"
#include "picture/svg_picture.h"
#include "picture/zone_picture.h"

namespace quorvela::cli {
namespace {

constexpr std::size_t flush_threshold = 64 * 1024;

std::string size_error(std::string_view path, std::uint64_t size) {
  return std::string(path) + ": " + ConversionError::torn_size(size).display_text();
}

int fail(std::string_view path, platform::OsError error) {
  report_error(std::string(path) + ": " + os_error_text(error));
  return exit_failure;
}

// The file's name without its folders, for the KML placemark.
std::string_view file_name_of(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The picture needs the whole file before it can place a point: read it, then draw it as the
// window's preview is drawn.
int dump_svg(std::string_view path) {
  const auto records = read_int_records(path);
  if (!records) {
    report_error(std::string(path) + ": " + records.error().display_text());
    return exit_failure;
  }
  write_out(picture::svg_document(picture::build_zone_picture(*records, picture::preview_layout, 1)));
  return finish_out(exit_success);
}

}  // namespace

int run_dump(std::string_view path, DumpForm form) {
  if (form == DumpForm::svg) return dump_svg(path);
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

  RecordPrinter printer(form, file_name_of(path));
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
      printer.record(out, decode_record(&buffer[at]));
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
