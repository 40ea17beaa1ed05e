// POSIX: the standard error stream is always there.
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
