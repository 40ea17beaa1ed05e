// The text pair reading stage over arbitrary bytes, against a plain model of the format written
// here (split at LF, check each line with its end as UTF-8, one CR before LF belongs to the end,
// exactly one comma makes a data line, both pieces trimmed and parsed, latitude first; any other
// line that is not blank is passed over). The reader must agree with the model, its account
// included, for every chunking, and a source failing half-way must give the I/O error or the
// failure the whole input gives earlier, never a success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/account/account_recorder.h"
#include "convert/byte_source.h"
#include "convert/conversion_error.h"
#include "convert/number/parse_decimal.h"
#include "convert/number/scale.h"
#include "convert/readers/txt_reader.h"
#include "convert/text/white_space.h"
#include "fuzz/account_check.h"
#include "fuzz/chunked_source.h"
#include "fuzz/reader_result.h"

namespace {

using namespace quorvela;
using fuzz::require;

fuzz::ReaderResult read(ByteSource& source) {
  auto read = read_with_account(read_txt, source);
  if (!read) return fuzz::failed(read.error());
  return fuzz::succeeded(*read, txt_success_text(fuzz::summary_of(*read)));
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

// The lines the model passes over: how many, and the first few whole, with their numbers.
struct PassedLines {
  std::uint64_t count = 0;
  std::vector<PassedItem> first;
};

fuzz::ReaderResult model(std::string_view input, PassedLines& passed) {
  std::string records;
  std::uint64_t line_number = 0;
  while (!input.empty()) {
    ++line_number;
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
    if (commas != 1) {
      if (trim_white_space(line).empty()) continue;
      ++passed.count;
      if (passed.first.size() < PassedItems::max_kept_items) passed.first.push_back({line_number, std::string(line)});
      continue;
    }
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

// The reader passes over the model's lines: the same count, numbers and texts, cut to the cap.
void require_passed_as_modelled(const PassedItems& got, const PassedLines& model) {
  require(got.count == model.count, "the reader passes over another number of lines than the model",
          std::to_string(got.count) + " / " + std::to_string(model.count));
  require(got.first.size() == model.first.size(), "the reader keeps another number of passed lines than the model");
  for (std::size_t i = 0; i < got.first.size(); ++i) {
    require(got.first[i].line == model.first[i].line, "a passed line's number differs from the model's",
            fuzz::text_of(got.first[i]) + " / " + fuzz::text_of(model.first[i]));
    require(fuzz::is_capped_of(got.first[i].text, model.first[i].text), "a passed line's text is not the line cut to the cap",
            fuzz::text_of(got.first[i]) + " / " + fuzz::text_of(model.first[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PassedLines passed;
  const auto expected = model(bytes, passed);

  MemorySource whole(bytes);
  const auto reference = read(whole);
  fuzz::require_same_output(expected, reference, "the reader and the model differ");
  if (reference.ok) {
    fuzz::check_account(reference.account, reference.records, reference.rejected, fuzz::AccountForm::txt, bytes);
    require_passed_as_modelled(reference.account.passed, passed);
  }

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
