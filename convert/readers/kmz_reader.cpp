#include "convert/readers/kmz_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "convert/readers/kml_reader.h"
#include "convert/text/ascii.h"
#include "convert/text/utf8_lossy.h"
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

// Tells the sink of the archive's KML documents after the one read, as only that one is
// converted. Damage further on in the table of contents ends the list quietly, since the
// conversion never needed that part; a failed read of the file is a failure like any other.
std::optional<ConversionError> tell_other_documents(zip::Archive& archive, ReadingSink& sink) {
  std::string scratch;
  for (;;) {
    auto entry = archive.find_next(is_kml_entry_name);
    if (!entry) {
      if (entry.error().fault == zip::Fault::os) return ConversionError::from_archive(entry.error());
      return std::nullopt;
    }
    // A name without the archive's UTF-8 flag may be in any code page.
    sink.other_document(decode_utf8_lossy(entry->name, scratch));
  }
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
  if (!collected) return collected;
  stream->reset();  // the archive moves on only with no entry open
  if (auto failure = tell_other_documents(**archive, sink)) return unexpected(std::move(*failure));
  return collected;
}

}  // namespace quorvela
