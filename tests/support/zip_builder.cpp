/*
 * Builds a zip archive in a string by giving minizip a table of file callbacks that read, write
 * and seek in memory. Each entry is written in turn, either normally or in raw mode when its
 * checksum or length is to be forced. Method numbers are patched into the finished bytes last,
 * because minizip writes the central directory only on closing. A minizip call that reports
 * failure ends in an exception.
 */
#include "tests/support/zip_builder.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quorvela::testing {
namespace {

// The archive grows in a string; minizip seeks back to fill in each entry's header.
struct MemoryFile {
  std::string bytes;
  std::uint64_t position = 0;
};

MemoryFile& file_of(voidpf opaque) { return *static_cast<MemoryFile*>(opaque); }

// The MemoryFile serves as its own stream handle, which must not be null, as minizip takes null
// for a failed open.
voidpf ZCALLBACK open_memory(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK read_memory(voidpf opaque, voidpf, void* buffer, uLong size) {
  MemoryFile& file = file_of(opaque);
  if (file.position >= file.bytes.size()) return 0;
  const auto n = static_cast<uLong>(std::min<std::uint64_t>(size, file.bytes.size() - file.position));
  std::memcpy(buffer, file.bytes.data() + file.position, n);
  file.position += n;
  return n;
}

uLong ZCALLBACK write_memory(voidpf opaque, voidpf, const void* buffer, uLong size) {
  MemoryFile& file = file_of(opaque);
  // Grows the string only when the write passes its end. A write after seeking back overwrites
  // bytes in place and keeps what follows, which is how headers are completed.
  if (file.bytes.size() < file.position + size) file.bytes.resize(file.position + size);
  std::memcpy(file.bytes.data() + file.position, buffer, size);
  file.position += size;
  return size;
}

ZPOS64_T ZCALLBACK tell_memory(voidpf opaque, voidpf) { return file_of(opaque).position; }

long ZCALLBACK seek_memory(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  MemoryFile& file = file_of(opaque);
  // The base stays 0 for a seek from the start.
  const std::uint64_t base =
      origin == ZLIB_FILEFUNC_SEEK_CUR ? file.position : origin == ZLIB_FILEFUNC_SEEK_END ? file.bytes.size() : 0;
  file.position = base + offset;
  return 0;
}

int ZCALLBACK close_memory(voidpf, voidpf) { return 0; }
int ZCALLBACK error_of_memory(voidpf, voidpf) { return 0; }

void check(int code, const char* what) {
  if (code != ZIP_OK) throw std::runtime_error(std::string("zip builder: ") + what);
}

void write_entry(zipFile zip, const ZipEntry& entry) {
  // In raw mode minizip takes the checksum and uncompressed length from the caller instead of
  // working them out, so forcing either one selects it. Method 0 then stores the content
  // unchanged, whatever the deflate flag says.
  const bool raw = entry.crc || entry.declared_size;
  const int method = raw || !entry.deflate ? 0 : Z_DEFLATED;
  zip_fileinfo info{};
  check(zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, entry.encrypted_flag ? 1 : 0, 0),
        "open entry");
  if (!entry.content.empty())
    check(zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())), "write");
  if (raw) {
    // A value left unset falls back to the content's size or to a checksum of 0. Content "abc"
    // with only a declared size of 10 is recorded with length 10 and checksum 0.
    check(zipCloseFileInZipRaw64(zip, entry.declared_size.value_or(entry.content.size()), entry.crc.value_or(0)),
          "close raw entry");
  } else {
    check(zipCloseFileInZip(zip), "close entry");
  }
}

// Puts `method` into the local header and the central directory record of the entry `name`.
void put_method(std::string& archive, const std::string& name, std::uint16_t method) {
  for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
    // The name follows the fixed part of the header, 30 bytes in a local header and 46 in a
    // central directory record, whose extra leading field also moves the method from offset 8 to
    // 10.
    const std::size_t name_offset = std::string_view(signature) == "PK\x03\x04" ? 30 : 46;
    const std::size_t method_offset = std::string_view(signature) == "PK\x03\x04" ? 8 : 10;
    for (std::size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 4)) {
      if (archive.compare(at + name_offset, name.size(), name) != 0) continue;
      // Zip fields are little-endian, so method 12 is stored as 0C 00.
      archive[at + method_offset] = static_cast<char>(method & 0xFF);
      archive[at + method_offset + 1] = static_cast<char>(method >> 8);
    }
  }
}

}  // namespace

std::string make_zip(const std::vector<ZipEntry>& entries) {
  MemoryFile file;
  zlib_filefunc64_def functions{};
  functions.zopen64_file = open_memory;
  functions.zread_file = read_memory;
  functions.zwrite_file = write_memory;
  functions.ztell64_file = tell_memory;
  functions.zseek64_file = seek_memory;
  functions.zclose_file = close_memory;
  functions.zerror_file = error_of_memory;
  // Minizip keeps this pointer, so the file must outlive the zipClose below.
  functions.opaque = &file;
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip == nullptr) throw std::runtime_error("zip builder: open");
  for (const ZipEntry& entry : entries) write_entry(zip, entry);
  check(zipClose(zip, nullptr), "close");
  // Both copies of the method exist only once zipClose has written the central directory.
  for (const ZipEntry& entry : entries)
    if (entry.method) put_method(file.bytes, entry.name, *entry.method);
  return file.bytes;
}

}  // namespace quorvela::testing
