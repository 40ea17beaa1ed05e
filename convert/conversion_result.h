// What a conversion returns: a summary of what it wrote, or the error that stopped it, with the
// text the status line shows after "Ошибка: ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/expected.h"
#include "convert/number/parse_decimal.h"
#include "convert/platform/file.h"

namespace quorvela {

struct ConversionSummary {
  std::uint64_t point_count = 0;  // records written (KML and XML zones)
  std::uint64_t error_count = 0;  // coordinate tuples rejected (KML only)
  std::uint64_t file_size = 0;    // size of "CE0001.INT" as the file system reports it

  friend bool operator==(const ConversionSummary&, const ConversionSummary&) = default;
};

class ConversionError {
 public:
  enum class Cause {
    os,            // an error code of the operating system
    write_zero,    // a write that accepted no bytes
    float_empty,   // an empty number
    float_invalid, // a malformed number
    reader,        // a cause a reader defines, with its own text
  };

  // The system's text for the error, after `context` when a reader names where it happened.
  static ConversionError from_os(platform::OsError error, std::string_view context = {});
  static ConversionError write_zero();
  static ConversionError from_float(FloatError error);
  static ConversionError from_reader(std::string text);

  Cause cause() const { return cause_; }
  // The operating system's code, for the os cause; 0 otherwise.
  int os_code() const { return os_code_; }
  const std::string& display_text() const { return text_; }

 private:
  ConversionError(Cause cause, int os_code, std::string text)
      : cause_(cause), os_code_(os_code), text_(std::move(text)) {}

  Cause cause_;
  int os_code_;
  std::string text_;
};

// The system's message for the code, then " (os error N)".
std::string os_error_text(platform::OsError error);

using ConversionResult = Expected<ConversionSummary, ConversionError>;

}  // namespace quorvela
