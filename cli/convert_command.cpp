#include "cli/convert_command.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/account_printer.h"
#include "cli/format_names.h"
#include "cli/standard_streams.h"
#include "convert/conversion.h"
#include "convert/conversion_result.h"
#include "convert/records/output_file.h"
#include "convert/status_text.h"

namespace quorvela::cli {
namespace {

// The char8_t view makes the path read the bytes as UTF-8, whatever the platform's narrow encoding
// is.
std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// A directory the process may not search can take no file; that is told about the directory
// itself, before anything is read. (Windows has no such permission apart from the file's own.)
std::optional<platform::OsError> search_refused(const std::string& directory) {
#if defined(_WIN32)
  (void)directory;
  return std::nullopt;
#else
  if (::access(directory.c_str(), X_OK) == 0) return std::nullopt;
  // errno is read straight after the failed call, before another call can overwrite it.
  return platform::OsError{errno};
#endif
}

}  // namespace

int run_convert(const ConvertRequest& request) {
  if (request.directory) {
    const std::filesystem::path directory = utf8_path(*request.directory);
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
      const bool exists = std::filesystem::exists(directory, error);
      return usage_error((exists ? "not a directory: " : "no such directory: ") + *request.directory,
                         "convert");
    }
  }

  const auto chosen = choose_format(request.input, request.format);
  if (!chosen) return usage_error(chosen.error(), "convert");
  const InputFormat& format = **chosen;

  if (request.directory) {
    if (const auto refused = search_refused(*request.directory)) {
      report_error("cannot enter " + *request.directory + ": " + os_error_text(*refused));
      return exit_failure;
    }
  }

  // The input is named from the starting directory, which the command never leaves.
  const ConversionResult result =
      convert(format, request.input, request.directory ? std::string_view(*request.directory) : working_directory);
  if (!result) {
    write_err(failure_text(result.error()) + "\n");
    return exit_failure;
  }
  write_out(format.success_text(*result) + "\n");
  // The warnings go to standard error, so the status text stays the only line on standard output.
  write_err(warning_lines(result->account));
  return finish_out(exit_success);
}

}  // namespace quorvela::cli
