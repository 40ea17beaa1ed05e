// `quorvela-cli convert`: runs the conversion of the window's matching button on one input
// file and writes "CE0001.INT" into the working directory, or into the directory given with
// -C. Prints the window's status text: the success text on standard output (exit_success) or
// the failure text on standard error (exit_failure).
#pragma once

#include <optional>
#include <string>

namespace quorvela::cli {

struct ConvertRequest {
  std::string input;                     // as given, relative to the starting directory
  std::optional<std::string> format;     // a form's name; else the input's extension decides
  std::optional<std::string> directory;  // where "CE0001.INT" goes; must exist
};

[[nodiscard]] int run_convert(const ConvertRequest& request);

}  // namespace quorvela::cli
