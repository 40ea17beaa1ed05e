// POSIX implementation of error_report.h: the standard error stream is always there.
//
// Implemented:
//  [X] "Error: ", the description and a line feed, in one write to stderr, flushed at once.
//  [-] No console to find: a program started without a stderr simply has nobody to tell.
#include <cstdio>
#include <string>

#include "app/platform/error_report.h"

namespace quorvela {

void report_error(std::string_view description) {
  const std::string line = "Error: " + std::string(description) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace quorvela
