// Runs the real quorvela-cli binary in the test's working directory and captures what it
// printed and its exit status, so the end-to-end tests compare exactly what a user would see.
#pragma once

#include <string>
#include <vector>

namespace quorvela::testing {

struct CliRun {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs quorvela-cli with these arguments. With `stdout_path` set, standard output goes to
// that file instead of being captured.
CliRun run_cli(const std::vector<std::string>& arguments, const std::string& stdout_path = "");

}  // namespace quorvela::testing
