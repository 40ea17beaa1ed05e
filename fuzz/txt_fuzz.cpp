// The text pair reading stage over arbitrary bytes, against a plain model of the format written
// here (split at LF, check each line with its end as UTF-8, one CR before LF belongs to the end,
// exactly one comma makes a data line, both pieces trimmed and parsed, latitude first). The
// reader must agree with the model for every chunking, and a source failing half-way must give
// the I/O error or the failure the whole input gives earlier, never a success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/txt_reader.h"
#include "convert/text/white_space.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_txt(source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, txt_success_text({0, 0, read->points.byte_size()}));
}

fuzz::ReaderResult model_failure(std::string display_text) {
  fuzz::ReaderResult result;
  result.status = "Ошибка: " + display_text;
  return result;
}

void append_le32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

fuzz::ReaderResult model(std::string_view input) {
  std::string records;
  while (!input.empty()) {
    const std::size_t lf = input.find('\n');
    const std::size_t taken = lf == std::string_view::npos ? input.size() : lf + 1;
    std::string_view line = input.substr(0, taken);
    input.remove_prefix(taken);
    if (!is_valid_utf8(line)) return model_failure("stream did not contain valid UTF-8");
    if (!line.empty() && line.back() == '\n') {  // a CR at the very end without LF stays
      line.remove_suffix(1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }

    std::size_t commas = 0;
    for (char c : line) commas += c == ',';
    if (commas != 1) continue;
    const std::size_t comma = line.find(',');
    const auto longitude = parse_decimal(trim_white_space(line.substr(0, comma)));
    if (!longitude) return model_failure(ConversionError::from_float(longitude.error()).display_text());
    const auto latitude = parse_decimal(trim_white_space(line.substr(comma + 1)));
    if (!latitude) return model_failure(ConversionError::from_float(latitude.error()).display_text());
    append_le32(records, scale_truncated(*latitude));
    append_le32(records, scale_truncated(*longitude));
  }
  fuzz::ReaderResult result;
  result.ok = true;
  result.status = "Успешно: " + std::to_string(records.size()) + " байт записано -> CE0001.INT";
  result.records = std::move(records);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto expected = model(bytes);

  MemorySource whole(bytes);
  const auto reference = read(whole);
  fuzz::require_same(expected, reference, "the reader and the model differ");

  fuzz::require_same_for_every_chunking(bytes, reference, [](ByteSource& source) { return read(source); });

  if (size != 0) {
    fuzz::ChunkedSource failing(bytes, bytes, fuzz::failure_offset(bytes));
    const auto cut = read(failing);
    require(!cut.ok, "a failing source reported as success", cut.status);
    require(cut.status == "Ошибка: Input/output error (os error 5)" || cut == reference,
            "a failing source gives neither the I/O error nor the input's own earlier failure", cut.status);
  }
  return 0;
}
