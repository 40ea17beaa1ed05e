// minizip is given file functions of our own (zlib_filefunc64_def) over the RandomAccessSource:
// its stdio ones would open the path again, narrowly (non-ASCII paths break on Windows), and
// would lose the system's error code, which is kept here for the failure text.
#include "convert/zip/zip_archive.h"

#include <unzip.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <limits>
#include <new>
#include <optional>
#include <utility>

namespace quorvela::zip {

struct Archive::State {
  explicit State(RandomAccessSource& input) : source(input) {}
  RandomAccessSource& source;
  std::uint64_t position = 0;
  std::optional<platform::OsError> read_error;  // the first failed read, for UNZ_ERRNO
  unzFile handle = nullptr;
};

namespace {

using State = Archive::State;

State& state_of(voidpf opaque) { return *static_cast<State*>(opaque); }

// minizip asks to "open" the path it was given; the stream is the state itself.
voidpf ZCALLBACK open_source(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) return nullptr;
  return opaque;
}

// A read that failed once fails every later one. minizip passes over some failures (its search
// for a Zip64 end, the first entry it reads while opening) and reads the same bytes again, which
// would hide the fault and leave a stale error behind for a later, unrelated one.
uLong ZCALLBACK read_source(voidpf opaque, voidpf, void* buffer, uLong size) {
  State& state = state_of(opaque);
  if (state.read_error) return 0;
  auto* bytes = static_cast<std::byte*>(buffer);
  uLong done = 0;
  while (done < size) {  // a file may give fewer bytes than asked before its end
    auto got = state.source.read_at(state.position, std::span<std::byte>(bytes + done, size - done));
    if (!got) {
      state.read_error = got.error();
      break;
    }
    if (*got == 0) break;
    done += static_cast<uLong>(*got);
    state.position += *got;
  }
  return done;
}

uLong ZCALLBACK write_source(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tell_source(voidpf opaque, voidpf) { return state_of(opaque).position; }

long ZCALLBACK seek_source(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  State& state = state_of(opaque);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = state.position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = state.source.size(); break;
    default: return -1;
  }
  if (offset > std::numeric_limits<std::uint64_t>::max() - base) return -1;
  state.position = base + offset;  // past the end is allowed; reads there give nothing
  return 0;
}

int ZCALLBACK close_source(voidpf, voidpf) { return 0; }

int ZCALLBACK error_of_source(voidpf opaque, voidpf) { return state_of(opaque).read_error ? 1 : 0; }

// A failed read is the cause of whatever minizip then reports (it calls some of them damage);
// UNZ_ERRNO without one is a read that came short: the archive ends before what it points to.
// Memory that zlib (Z_MEM_ERROR) or minizip (UNZ_INTERNALERROR, its failed allocations) was
// refused is thrown as new would throw it, so that the conversion fails as out of memory, the
// same in every form, and not as a damaged archive.
ArchiveError error_for(const State& state, int code) {
  if (state.read_error) return ArchiveError{Fault::os, *state.read_error};
  if (code == Z_MEM_ERROR || code == UNZ_INTERNALERROR) throw std::bad_alloc();
  if (code == UNZ_CRCERROR) return ArchiveError{Fault::crc_mismatch};
  return ArchiveError{Fault::not_zip_or_damaged};
}

constexpr uLong encrypted_flag = 1;  // general purpose bit 0
constexpr uLong stored_method = 0;

}  // namespace

Expected<std::unique_ptr<Archive>, ArchiveError> Archive::open(RandomAccessSource& source) {
  auto state = std::make_unique<State>(source);
  zlib_filefunc64_def functions{};
  functions.zopen64_file = open_source;
  functions.zread_file = read_source;
  functions.zwrite_file = write_source;
  functions.ztell64_file = tell_source;
  functions.zseek64_file = seek_source;
  functions.zclose_file = close_source;
  functions.zerror_file = error_of_source;
  functions.opaque = state.get();
  // The "path" only reaches open_source, which does not look at it.
  state->handle = unzOpen2_64("", &functions);
  if (state->handle == nullptr) {
    if (state->read_error) return unexpected(ArchiveError{Fault::os, *state->read_error});
    return unexpected(ArchiveError{Fault::not_zip_or_damaged});
  }
  return std::unique_ptr<Archive>(new Archive(std::move(state)));
}

Archive::Archive(std::unique_ptr<State> state) : state_(std::move(state)) {}

Archive::~Archive() {
  if (state_->handle != nullptr) (void)unzClose(state_->handle);
}

namespace {

Expected<EntryInfo, ArchiveError> current_entry(State& state) {
  unz_file_info64 info{};
  int code = unzGetCurrentFileInfo64(state.handle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (code != UNZ_OK) return unexpected(error_for(state, code));
  EntryInfo entry;
  entry.name.resize(info.size_filename);
  if (info.size_filename != 0) {
    code = unzGetCurrentFileInfo64(state.handle, nullptr, entry.name.data(), static_cast<uLong>(entry.name.size()),
                                   nullptr, 0, nullptr, 0);
    if (code != UNZ_OK) return unexpected(error_for(state, code));
  }
  entry.compressed_size = info.compressed_size;
  entry.uncompressed_size = info.uncompressed_size;
  entry.encrypted = (info.flag & encrypted_flag) != 0;
  entry.supported_method = info.compression_method == stored_method || info.compression_method == Z_DEFLATED;
  return entry;
}

}  // namespace

Expected<EntryInfo, ArchiveError> Archive::first_entry() {
  const int code = unzGoToFirstFile(state_->handle);
  if (code == UNZ_END_OF_LIST_OF_FILE) return unexpected(ArchiveError{Fault::no_entry});
  if (code != UNZ_OK) return unexpected(error_for(*state_, code));
  return current_entry(*state_);
}

Expected<EntryInfo, ArchiveError> Archive::next_entry() {
  const int code = unzGoToNextFile(state_->handle);
  if (code == UNZ_END_OF_LIST_OF_FILE) return unexpected(ArchiveError{Fault::no_entry});
  if (code != UNZ_OK) return unexpected(error_for(*state_, code));
  return current_entry(*state_);
}

Expected<std::unique_ptr<EntryStream>, ArchiveError> Archive::open_current(const EntryInfo& info) {
  // Without a password minizip would hand out the encrypted bytes as they are.
  if (info.encrypted) return unexpected(ArchiveError{Fault::encrypted});
  if (!info.supported_method) return unexpected(ArchiveError{Fault::unsupported_method});
  const int code = unzOpenCurrentFile(state_->handle);
  if (code != UNZ_OK) return unexpected(error_for(*state_, code));
  return std::make_unique<EntryStream>(*state_, info.uncompressed_size);
}

EntryStream::~EntryStream() {
  if (open_) (void)unzCloseCurrentFile(state_.handle);
}

Expected<std::size_t, platform::OsError> EntryStream::fail(ArchiveError error) {
  if (open_) (void)unzCloseCurrentFile(state_.handle);
  open_ = false;
  ended_ = true;
  fault_ = error;
  // A fault of the archive itself has no system code; the caller asks fault() for it.
  return unexpected(error.fault == Fault::os ? error.os : platform::OsError{});
}

// minizip checks the checksum only when the entry's whole declared length has been read, and
// stops early without a word when the data ends first: the length is checked here.
Expected<std::size_t, platform::OsError> EntryStream::finish() {
  if (delivered_ != expected_size_) return fail(ArchiveError{Fault::not_zip_or_damaged});
  const int code = unzCloseCurrentFile(state_.handle);
  open_ = false;
  if (code != UNZ_OK) return fail(error_for(state_, code));
  ended_ = true;
  return std::size_t{0};
}

Expected<std::size_t, platform::OsError> EntryStream::read(std::span<std::byte> into) {
  if (ended_) {
    if (fault_) return unexpected(fault_->fault == Fault::os ? fault_->os : platform::OsError{});
    return std::size_t{0};
  }
  if (into.empty()) return std::size_t{0};
  const auto wanted = static_cast<unsigned>(std::min<std::size_t>(into.size(), INT_MAX));
  const int got = unzReadCurrentFile(state_.handle, into.data(), wanted);
  if (got < 0) return fail(error_for(state_, got));
  if (got == 0) return finish();
  delivered_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

void EntryStream::drain() {
  std::array<std::byte, 8192> scratch;
  while (!ended_) {
    auto got = read(scratch);
    if (!got || *got == 0) break;
  }
}

}  // namespace quorvela::zip
