#include "cli/convert_command.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/input_formats.h"
#include "cli/output.h"
#include "convert/conversion_result.h"
#include "convert/status_text.h"

namespace quorvela::cli {
namespace {

std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8_string(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

const InputFormat* choose_format(const ConvertRequest& request) {
  if (request.format) return format_named(*request.format);
  return format_of_path(request.input);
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

  const InputFormat* format = choose_format(request);
  if (format == nullptr) {
    if (request.format)
      return usage_error("unknown format '" + *request.format + "'; use one of " + format_names(", "),
                         "convert");
    return usage_error("cannot tell the format of '" + request.input + "' from its extension (" +
                           format_names(", ", ".") + "); give --format " + format_names("|"),
                       "convert");
  }

  std::string input = request.input;
  if (request.directory) {
    // The input is named from the starting directory, so pin it down before leaving it.
    std::error_code error;
    if (!input.empty()) {
      const std::filesystem::path absolute = std::filesystem::absolute(utf8_path(input), error);
      if (error) {
        report_error(input + ": " + os_error_text(platform::OsError{error.value()}));
        return exit_failure;
      }
      input = utf8_string(absolute);
    }
    std::filesystem::current_path(utf8_path(*request.directory), error);
    if (error) {
      report_error("cannot enter " + *request.directory + ": " +
                   os_error_text(platform::OsError{error.value()}));
      return exit_failure;
    }
  }

  const ConversionResult result = format->convert(input);
  if (!result) {
    write_err(failure_text(result.error()) + "\n");
    return exit_failure;
  }
  write_out(format->success_text(*result) + "\n");
  return finish_out(exit_success);
}

}  // namespace quorvela::cli
