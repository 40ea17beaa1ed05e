// The commands' standard streams and exit statuses. Writes to standard output are checked, so
// a full disk or a failing device behind it is reported and fails the command instead of
// losing output silently.
#pragma once

#include <string_view>

namespace quorvela::cli {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;  // the command ran and failed
inline constexpr int exit_usage = 2;    // the command line was wrong; nothing was touched

inline constexpr std::string_view program_name = "quorvela-cli";

// Writes to standard output; after the first failure further writes are dropped.
void write_out(std::string_view text);

// Flushes standard output. If any write to it failed, reports why on standard error and
// returns exit_failure; otherwise returns `status`.
[[nodiscard]] int finish_out(int status);

// Writes the text to standard error as it is.
void write_err(std::string_view text);

// "quorvela-cli: " and the message on one line of standard error.
void report_error(std::string_view message);

// A usage error: the message and a hint to the help of `command` ("" for the program's own),
// two lines on standard error. Returns exit_usage.
[[nodiscard]] int usage_error(std::string_view message, std::string_view command);

}  // namespace quorvela::cli
