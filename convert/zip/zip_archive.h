// A zip archive read through minizip, over a RandomAccessSource: the entries of its table of
// contents in order, and one entry inflated as a stream. Only what reading KMZ needs; every
// failure is a value naming what is wrong with the archive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/expected.h"
#include "convert/platform/file.h"
#include "convert/random_access_source.h"

namespace quorvela::zip {

enum class Fault {
  os,                  // the input could not be read; the system's error is in `os`
  not_zip_or_damaged,  // no table of contents, or a part of the archive that cannot be read
  crc_mismatch,        // an entry's bytes do not give the checksum the archive holds for them
  encrypted,           // the entry is encrypted
  unsupported_method,  // the entry is compressed other than stored or deflated
  no_entry,            // no entry is what the caller looked for
};

struct ArchiveError {
  Fault fault = Fault::not_zip_or_damaged;
  platform::OsError os{};  // for Fault::os

  friend bool operator==(const ArchiveError&, const ArchiveError&) = default;
};

struct EntryInfo {
  std::string name;  // as the archive stores it (UTF-8 when the archive says so, else legacy bytes)
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  bool encrypted = false;
  bool supported_method = false;  // stored or deflated
};

class EntryStream;

class Archive {
 public:
  // Reads the table of contents; the source must outlive the archive.
  static Expected<std::unique_ptr<Archive>, ArchiveError> open(RandomAccessSource& source);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // Makes the first entry, in table-of-contents order, that `wanted` accepts the current one.
  template <class Predicate>
  Expected<EntryInfo, ArchiveError> find_first(Predicate wanted);

  // Makes the next entry after the current one, in table-of-contents order, that `wanted`
  // accepts the current one; Fault::no_entry when none is left. No stream may be open.
  template <class Predicate>
  Expected<EntryInfo, ArchiveError> find_next(Predicate wanted);

  // Opens the current entry for reading. At most one stream is open at a time, and it must be
  // gone before the archive is.
  Expected<std::unique_ptr<EntryStream>, ArchiveError> open_current(const EntryInfo& info);

  struct State;  // minizip's handle and the file functions' state

 private:
  explicit Archive(std::unique_ptr<State> state);
  Expected<EntryInfo, ArchiveError> first_entry();
  Expected<EntryInfo, ArchiveError> next_entry();  // Fault::no_entry after the last

  std::unique_ptr<State> state_;
};

// The bytes of one entry, inflated as they are read. The end is only reported once the entry's
// length and checksum have been verified; a fault of the archive on the way is reported as a
// read error, and fault() then says what it was.
class EntryStream final : public ByteSource {
 public:
  EntryStream(Archive::State& state, std::uint64_t expected_size) : state_(state), expected_size_(expected_size) {}
  ~EntryStream() override;
  EntryStream(const EntryStream&) = delete;
  EntryStream& operator=(const EntryStream&) = delete;

  Expected<std::size_t, platform::OsError> read(std::span<std::byte> into) override;

  // The archive's fault that ended the stream, if one did (Fault::os included).
  const std::optional<ArchiveError>& fault() const { return fault_; }
  // Reads the rest of the entry, so that a damage further on is still found.
  void drain();

 private:
  Expected<std::size_t, platform::OsError> fail(ArchiveError error);
  Expected<std::size_t, platform::OsError> finish();

  Archive::State& state_;
  std::uint64_t expected_size_;
  std::uint64_t delivered_ = 0;
  bool open_ = true;
  bool ended_ = false;
  std::optional<ArchiveError> fault_;
};

template <class Predicate>
Expected<EntryInfo, ArchiveError> Archive::find_first(Predicate wanted) {
  for (auto entry = first_entry(); ; entry = next_entry()) {
    if (!entry || wanted(std::string_view(entry->name))) return entry;
  }
}

template <class Predicate>
Expected<EntryInfo, ArchiveError> Archive::find_next(Predicate wanted) {
  for (;;) {
    auto entry = next_entry();
    if (!entry || wanted(std::string_view(entry->name))) return entry;
  }
}

}  // namespace quorvela::zip
