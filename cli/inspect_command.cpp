/*
 * Chooses the input's format, reads the file through inspect and prints the account; a format that
 * cannot be chosen ends as a usage error before inspect is called.
 */
#include "cli/inspect_command.h"

#include "cli/account_printer.h"
#include "cli/format_names.h"
#include "cli/standard_streams.h"
#include "convert/conversion.h"
#include "convert/status_text.h"

namespace quorvela::cli {

int run_inspect(const InspectRequest& request) {
  const auto chosen = choose_format(request.input, request.format);
  if (!chosen) return usage_error(chosen.error(), "inspect");
  const InputFormat& format = **chosen;
  const ConversionResult result = inspect(format, request.input);
  if (!result) {
    // The two streams stay apart, so standard output holds only the JSON object.
    if (request.as_json) write_out(failure_json(result.error()));
    write_err(failure_line(result.error()));
    return finish_out(exit_failure);
  }
  write_out(request.as_json ? account_json(*result) : account_text(*result));
  return finish_out(exit_success);
}

}  // namespace quorvela::cli
