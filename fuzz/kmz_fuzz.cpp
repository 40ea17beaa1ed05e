// The KMZ reading stage over arbitrary bytes taken as an archive. The streamed read must equal
// the KML reader run on the whole entry once it has been taken out and verified (its account
// too, field by field, and that account must never disagree with the records); an entry that
// cannot be taken out never converts; a file failing to read somewhere gives the system's
// error (or the same result, when the failing part is never read), never a different success.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "convert/random_access_source.h"
#include "convert/readers/kml_reader.h"
#include "convert/readers/kmz_reader.h"
#include "convert/zip/zip_archive.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult outcome(const CollectedResult& read) {
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, kml_success_text(fuzz::summary_of(*read)));
}

// The first .kml entry taken out whole, or nothing when the archive does not give it cleanly.
std::optional<std::string> extract_kml(std::string_view bytes) {
  RandomAccessMemory source(bytes);
  auto archive = zip::Archive::open(source);
  if (!archive) return std::nullopt;
  auto entry = (*archive)->find_first(is_kml_entry_name);
  if (!entry) return std::nullopt;
  require(is_kml_entry_name(entry->name), "the entry found is not a .kml");
  auto stream = (*archive)->open_current(*entry);
  if (!stream) return std::nullopt;
  std::string content;
  std::byte buffer[4096];
  for (;;) {
    auto got = (*stream)->read(buffer);
    if (!got) {
      require((*stream)->fault().has_value(), "a read error without a fault");
      return std::nullopt;
    }
    if (*got == 0) break;
    content.append(reinterpret_cast<const char*>(buffer), *got);
  }
  require(content.size() == entry->uncompressed_size, "an entry ended at another length than declared");
  return content;
}

// The KML documents after the one read, which the KML reader of that one alone cannot know:
// counted whole, the first few kept, each a .kml name (unless cut) in UTF-8 within the cap.
// Returns the result without them, to be compared with the extracted document's.
fuzz::ReaderResult without_other_documents(fuzz::ReaderResult result) {
  const OtherDocuments& others = result.account.other_documents;
  require(others.first.size() == std::min<std::uint64_t>(others.count, OtherDocuments::max_kept_names),
          "other documents kept otherwise than the first few", std::to_string(others.count));
  for (const std::string& name : others.first) {
    require(name.size() <= max_text_bytes && is_valid_utf8(name), "another document's name not capped UTF-8", name);
    require(name.ends_with("…") || is_kml_entry_name(name), "another document not a .kml", name);
  }
  result.account.other_documents = {};
  return result;
}

// Reads fail with EIO at one offset of the input.
class FailingAt final : public RandomAccessSource {
 public:
  FailingAt(std::string_view bytes, std::uint64_t at) : inner_(bytes), at_(at) {}
  std::uint64_t size() const override { return inner_.size(); }
  Expected<std::size_t, platform::OsError> read_at(std::uint64_t offset, std::span<std::byte> into) override {
    if (offset <= at_ && at_ < offset + into.size()) return unexpected(platform::OsError{EIO});
    return inner_.read_at(offset, into);
  }

 private:
  RandomAccessMemory inner_;
  std::uint64_t at_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RandomAccessMemory whole(bytes);
  const auto streamed = outcome(read_with_account(read_kmz, whole));

  if (const auto kml = extract_kml(bytes)) {
    MemorySource document(*kml);
    fuzz::require_same(without_other_documents(streamed), outcome(read_with_account(read_kml, document)),
                       "the streamed KML differs from the extracted one");
    if (streamed.ok) {
      fuzz::check_account(streamed.account, streamed.records, streamed.rejected, fuzz::AccountForm::kml, *kml);
    }
  } else {
    require(!streamed.ok, "an archive whose KML cannot be taken out converted");
  }

  if (size != 0) {
    FailingAt failing(bytes, fuzz::failure_offset(bytes));
    const auto cut = outcome(read_with_account(read_kmz, failing));
    const std::string io = "Input/output error (os error 5)";
    require(cut == streamed || cut.status == "Ошибка: " + io || cut.status == "Ошибка: XML ошибка: I/O error: " + io,
            "a failing file gives neither the system's error nor the archive's own result", cut.status);
  }
  return 0;
}
