/*
 * Fetches the process's wide command line, splits it and converts each argument to UTF-8, and
 * separately sets up the output streams. Conversion is all or nothing: one bad argument discards
 * those already converted.
 */
#include "cli/windows_console.h"

#include "convert/platform/windows_api.h"
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <utility>

#include "convert/platform/wide_text.h"

namespace quorvela::cli {

Expected<std::vector<std::string>, std::size_t> utf8_arguments_of(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  int count = 0;
  // The pointers and the strings share one block, so a single LocalFree releases everything, and
  // wide[i] must not be used after it.
  wchar_t** wide = CommandLineToArgvW(command_line, &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    auto narrow = platform::utf8_from_wide(wide[i]);
    if (!narrow) {
      LocalFree(wide);
      return unexpected(static_cast<std::size_t>(i));
    }
    arguments.push_back(std::move(*narrow));
  }
  LocalFree(wide);
  return arguments;
}

Expected<std::vector<std::string>, std::size_t> utf8_arguments() { return utf8_arguments_of(GetCommandLineW()); }

void prepare_output() {
  (void)_setmode(_fileno(stdout), _O_BINARY);
  (void)_setmode(_fileno(stderr), _O_BINARY);
  // Only a console has a code page; pipes and files take the bytes as they come.
  (void)SetConsoleOutputCP(CP_UTF8);
}

}  // namespace quorvela::cli
