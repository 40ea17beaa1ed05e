#include "convert/conversion.h"

#include <new>
#include <optional>
#include <utility>
#include <variant>

#include "convert/account/account_recorder.h"
#include "convert/formats.h"
#include "convert/platform/file.h"
#include "convert/platform/memory.h"
#include "convert/records/output_file.h"

namespace quorvela {
namespace {

// The summary of what was read, its file size still to be filled in; the range of the records
// is the buffer's, taken as it filled, for every form.
ConversionSummary summary_of(CollectedPoints& collected) {
  collected.account.range = collected.points.range();
  return ConversionSummary{
      .point_count = collected.point_count(), .file_size = 0, .account = std::move(collected.account)};
}

// `read` is called with the open input file; it returns the CollectedResult. Without an output
// directory nothing is written, and file_size is the size the output would have.
template <class Read>
ConversionResult read_and_write(std::string_view input_path, std::optional<std::string_view> output_directory,
                                Read read) {
  auto opened = platform::open_for_reading(input_path);
  if (!opened) return unexpected(ConversionError::from_os(opened.error()));
  platform::File input = std::move(*opened);
  auto collected = read(input);
  // The input is closed as soon as it has been read, before the output is touched: nothing more
  // is needed of it, so no conversion holds it open while "CE0001.INT" (which may be the very
  // file just read) is replaced. A failed close of a file that was only read loses nothing, so
  // it is not a failure of the conversion.
  (void)input.close();
  if (!collected) return unexpected(std::move(collected).error());

  ConversionSummary summary = summary_of(*collected);
  if (!output_directory) {
    summary.file_size = collected->points.byte_size();
    return summary;
  }
  auto size = write_output_file(std::move(collected->points), *output_directory);
  if (!size) return unexpected(ConversionError::from_records(size.error()));
  summary.file_size = *size;
  return summary;
}

// The records, the event and line buffers grow with the input; when the system refuses them
// memory, the conversion fails with the system's own text for that, and since the output is
// written only after the whole input has been read, the previous "CE0001.INT" stays.
template <class Read>
ConversionResult convert_guarded(std::string_view input_path, std::optional<std::string_view> output_directory, Read read) {
  try {
    return read_and_write(input_path, output_directory, read);
  } catch (const std::bad_alloc&) {
    return unexpected(ConversionError::from_os(platform::out_of_memory()));
  }
}

ConversionResult convert_file(std::string_view input_path, std::optional<std::string_view> output_directory,
                              InputReader read) {
  return convert_guarded(input_path, output_directory, [read](platform::File& input) {
    const auto input_size = platform::file_size(input);  // a hint only: without it the buffer just grows
    FileSource source(input);
    return read_with_account(read, source, input_size ? *input_size : 0);
  });
}

// An archive is read from its end, so its size is needed, not only hinted.
ConversionResult convert_file(std::string_view input_path, std::optional<std::string_view> output_directory,
                              RandomAccessReader read) {
  return convert_guarded(input_path, output_directory, [read](platform::File& input) -> CollectedResult {
    const auto input_size = platform::file_size(input);
    if (!input_size) return unexpected(ConversionError::from_os(input_size.error()));
    RandomAccessFile source(input, *input_size);
    return read_with_account(read, source);
  });
}

}  // namespace

ConversionResult convert(const InputFormat& format, std::string_view input_path, std::string_view output_directory) {
  return std::visit([&](auto read) { return convert_file(input_path, output_directory, read); }, format.read);
}

ConversionResult inspect(const InputFormat& format, std::string_view input_path) {
  return std::visit([&](auto read) { return convert_file(input_path, std::nullopt, read); }, format.read);
}

}  // namespace quorvela
