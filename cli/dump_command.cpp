/*
 * Prints a record file on standard output in one of two ways. The record forms stream: chunks from
 * the reader pass through the printer into a buffer that is written out whenever it grows large.
 * The SVG form loads all the records first, so a failed read there prints nothing on standard
 * output.
 */
#include "cli/dump_command.h"

#include <cstddef>
#include <string>

#include "cli/standard_streams.h"
#include "convert/conversion_error.h"
#include "convert/records/record_reader.h"
#include "picture/svg_picture.h"
#include "picture/zone_picture.h"

namespace quorvela::cli {
namespace {

// Tested once per chunk, after its records are added, so the buffer can grow past this size.
constexpr std::size_t flush_threshold = 64 * 1024;

int fail(std::string_view path, const ConversionError& error) {
  report_error(std::string(path) + ": " + error.display_text());
  return exit_failure;
}

// The file's name without its folders, for the KML placemark.
std::string_view file_name_of(std::string_view path) {
  // Both separators count on every platform: "out\zone.INT" and "out/zone.INT" each give
  // "zone.INT".
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int run_dump_svg(std::string_view path) {
  const auto records = read_all_records(path);
  if (!records) {
    report_error(std::string(path) + ": " + ConversionError::from_records(records.error()).display_text());
    return exit_failure;
  }
  write_out(picture::svg_document(picture::build_zone_picture(*records, picture::preview_layout, 1)));
  return finish_out(exit_success);
}

int run_dump(std::string_view path, RecordForm form) {
  // A torn file is refused before anything is printed; the reader checks again at the end,
  // for a file that changed meanwhile.
  auto reader = RecordReader::open(path);
  if (!reader) return fail(path, ConversionError::from_records(reader.error()));

  RecordPrinter printer(form, file_name_of(path));
  std::string out;
  printer.begin(out);
  for (;;) {
    const auto records = reader->next();
    if (!records) {
      // What was already formatted is still written, but printer.end is not called, so the output
      // stops unfinished and the exit status tells of the failure.
      write_out(out);
      return finish_out(fail(path, ConversionError::from_records(records.error())));
    }
    // An empty chunk marks the end of the file, not an error.
    if (records->empty()) break;
    for (const PointRecord& record : *records) printer.record(out, record);
    if (out.size() >= flush_threshold) {
      write_out(out);
      out.clear();
    }
  }
  printer.end(out);
  write_out(out);
  return finish_out(exit_success);
}

}  // namespace quorvela::cli
