/*
 * Sends normal output to standard output and messages to standard error, and turns a failed write
 * into an exit status. The output writes share one sticky error code, so callers write without
 * checking and learn the outcome from finish_out. That call belongs after the last write, because
 * buffered bytes can still fail when they are flushed.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "convert/conversion_result.h"

namespace quorvela::cli {
namespace {

int out_error = 0;  // errno of the first failed write to standard output, 0 while none failed

}  // namespace

void write_out(std::string_view text) {
  if (out_error != 0 || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) out_error = errno != 0 ? errno : EIO;
}

int finish_out(int status) {
  // Skipped once an error is recorded, so the first cause is the one reported.
  if (out_error == 0 && std::fflush(stdout) != 0) out_error = errno != 0 ? errno : EIO;
  if (out_error == 0) return status;
  // A recorded failure replaces the caller's status, even one that already meant failure.
  report_error("cannot write to standard output: " + os_error_text(platform::OsError{out_error}));
  return exit_failure;
}

void write_err(std::string_view text) {
  (void)std::fwrite(text.data(), 1, text.size(), stderr);
  (void)std::fflush(stderr);
}

void report_error(std::string_view message) {
  std::string line(program_name);
  line += ": ";
  line += message;
  line += '\n';
  write_err(line);
}

int usage_error(std::string_view message, std::string_view command) {
  // With the command "dump" the hint names the program, then "dump --help"; with an empty command
  // there is no extra space.
  std::string help(program_name);
  if (!command.empty()) {
    help += ' ';
    help += command;
  }
  report_error(message);
  write_err("Run '" + help + " --help' for more information.\n");
  return exit_usage;
}

}  // namespace quorvela::cli
