#include "cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "convert/conversion_result.h"
#if defined(_WIN32)
#include <stdlib.h>  // _doserrno
#endif

namespace quorvela::cli {
namespace {

int out_error = 0;  // system code of the first failed write to standard output, 0 while none failed

void clear_write_code() {
  errno = 0;
#if defined(_WIN32)
  _doserrno = 0;
#endif
}

// The system's code for a failed stdio write. On Windows errno is the C runtime's own
// numbering (its ENOSPC, 28, is Windows' "printer out of paper"); _doserrno holds the system's.
int failed_write_code() {
#if defined(_WIN32)
  constexpr int write_fault = 29;  // ERROR_WRITE_FAULT, when the runtime failed on its own
  return _doserrno != 0 ? static_cast<int>(_doserrno) : write_fault;
#else
  return errno != 0 ? errno : EIO;
#endif
}

}  // namespace

void write_out(std::string_view text) {
  if (out_error != 0 || text.empty()) return;
  clear_write_code();
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) out_error = failed_write_code();
}

int finish_out(int status) {
  clear_write_code();
  if (out_error == 0 && std::fflush(stdout) != 0) out_error = failed_write_code();
  if (out_error == 0) return status;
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
