// `quorvela-cli inspect`: reads an input file as `convert` would and prints its account (the
// parts, what was passed over, where reading stopped, what would be written) on standard
// output, as text or JSON. Writes no file. A failed reading prints its failure text on
// standard error (exit_failure), as `convert` does, with the line when the reader names it;
// as JSON it also prints the failure's object on standard output.
#pragma once

#include <optional>
#include <string>

namespace quorvela::cli {

struct InspectRequest {
  std::string input;
  std::optional<std::string> format;  // a form's name; else the input's extension decides
  bool as_json = false;
};

[[nodiscard]] int run_inspect(const InspectRequest& request);

}  // namespace quorvela::cli
