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

std::uint64_t size_hint(const zip::EntryInfo& entry, std::uint64_t archive_size) {
  const std::uint64_t compressed = std::min(entry.compressed_size, archive_size);
  return std::min(entry.uncompressed_size, compressed * max_inflate_ratio);
}

}  // namespace

bool is_kml_entry_name(std::string_view name) {
  return name.size() >= kml_suffix.size() &&
         equals_ignoring_ascii_case(name.substr(name.size() - kml_suffix.size()), kml_suffix);
}

ReadResult read_kmz(RandomAccessSource& source, ReadingSink& sink) {
  auto archive = zip::Archive::open(source);
  if (!archive) return unexpected(ConversionError::from_archive(archive.error()));
  auto entry = (*archive)->find_first(is_kml_entry_name);
  if (!entry) return unexpected(ConversionError::from_archive(entry.error()));
  auto stream = (*archive)->open_current(*entry);
  if (!stream) return unexpected(ConversionError::from_archive(stream.error()));

  auto collected = read_kml(**stream, sink, size_hint(*entry, source.size()));
  if (!collected) (*stream)->drain();
  // A read error of the file itself keeps the KML reader's I/O text; the archive's own faults
  // reach that reader only as a placeholder and are named here.
  const auto& fault = (*stream)->fault();
  if (fault && fault->fault != zip::Fault::os) return unexpected(ConversionError::from_archive(*fault));
  return collected;
}

}  // namespace quorvela
