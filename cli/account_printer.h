// The account of a conversion as the command line prints it: the warnings after
// "предупреждение: ", and `inspect`'s whole account as Russian text or as JSON.
#pragma once

#include <string>

#include "convert/conversion_result.h"

namespace quorvela::cli {

// One line per warning, each "предупреждение: " and its text; "" for a clean file.
std::string warning_lines(const ConversionAccount& account);

// Everything the account holds and what would be written, as lines of text.
std::string account_text(const ConversionSummary& summary);

// The same as one JSON object, for scripts.
std::string account_json(const ConversionSummary& summary);

// A failed reading as `inspect` prints it: "Ошибка: ", the line when the reader names it
// ("строка 3: "), and the failure's text.
std::string failure_line(const ConversionError& error);

// The same as a JSON object: {"error":"invalid float literal","line":3}, "line" null when not named.
std::string failure_json(const ConversionError& error);

}  // namespace quorvela::cli
