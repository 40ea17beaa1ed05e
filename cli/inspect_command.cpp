#include "cli/inspect_command.h"

#include "cli/account_printer.h"
#include "cli/format_names.h"
#include "cli/standard_streams.h"
#include "convert/conversion.h"
#include "convert/format_of_path.h"
#include "convert/status_text.h"

namespace quorvela::cli {

int run_inspect(const InspectRequest& request) {
  const InputFormat* format = request.format ? format_named(*request.format) : format_of_path(request.input);
  if (format == nullptr) {
    if (request.format)
      return usage_error("unknown format '" + *request.format + "'; use one of " + format_names(", "), "inspect");
    return usage_error("cannot tell the format of '" + request.input + "' from its extension (" +
                           format_names(", ", ".") + "); give --format " + format_names("|"),
                       "inspect");
  }
  const ConversionResult result = inspect(*format, request.input);
  if (!result) {
    write_err(failure_text(result.error()) + "\n");
    return exit_failure;
  }
  write_out(request.as_json ? account_json(*result) : account_text(*result));
  return finish_out(exit_success);
}

}  // namespace quorvela::cli
