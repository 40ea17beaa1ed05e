#include "convert/readers/kmz_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "convert/readers/kml_reader.h"
#include "convert/text/ascii.h"
#include "convert/zip/zip_archive.h"

namespace quorvela {
namespace {

constexpr std::string_view kml_suffix = ".kml";

// Deflate gives at most about 1032 bytes per byte of input; a larger declared length is a lie
// that must not size the record buffer.
constexpr std::uint64_t max_inflate_ratio = 1032;

ConversionError archive_failure(const zip::ArchiveError& error) {
  switch (error.fault) {
    case zip::Fault::os: return ConversionError::from_os(error.os);
    case zip::Fault::not_zip_or_damaged: return ConversionError::from_reader("файл не является архивом KMZ или повреждён");
    case zip::Fault::crc_mismatch: return ConversionError::from_reader("архив KMZ повреждён: контрольная сумма файла KML не совпадает");
    case zip::Fault::encrypted: return ConversionError::from_reader("файл KML в архиве KMZ зашифрован");
    case zip::Fault::unsupported_method:
      return ConversionError::from_reader("файл KML в архиве KMZ сжат неподдерживаемым способом");
    case zip::Fault::no_entry: return ConversionError::from_reader("в архиве KMZ нет файла KML");
  }
  return ConversionError::from_reader("файл не является архивом KMZ или повреждён");
}

std::uint64_t size_hint(const zip::EntryInfo& entry, std::uint64_t archive_size) {
  const std::uint64_t compressed = std::min(entry.compressed_size, archive_size);
  return std::min(entry.uncompressed_size, compressed * max_inflate_ratio);
}

}  // namespace

bool is_kml_entry_name(std::string_view name) {
  return name.size() >= kml_suffix.size() &&
         equals_ignoring_ascii_case(name.substr(name.size() - kml_suffix.size()), kml_suffix);
}

ReadResult read_kmz(RandomAccessSource& source) {
  auto archive = zip::Archive::open(source);
  if (!archive) return unexpected(archive_failure(archive.error()));
  auto entry = (*archive)->find_first(is_kml_entry_name);
  if (!entry) return unexpected(archive_failure(entry.error()));
  auto stream = (*archive)->open_current(*entry);
  if (!stream) return unexpected(archive_failure(stream.error()));

  auto collected = read_kml(**stream, size_hint(*entry, source.size()));
  if (!collected) (*stream)->drain();
  // A read error of the file itself keeps the KML reader's I/O text; the archive's own faults
  // reach that reader only as a placeholder and are named here.
  const auto& failure = (*stream)->failure();
  if (!failure && failure.error().fault != zip::Fault::os) return unexpected(archive_failure(failure.error()));
  return collected;
}

ConversionResult convert_kmz(std::string_view path, std::string_view output_directory) {
  return convert_file(path, output_directory, read_kmz, ReportedCounts{.points = true, .errors = true});
}

}  // namespace quorvela
