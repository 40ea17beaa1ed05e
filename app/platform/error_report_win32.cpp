// Win32 implementation of error_report.h for a GUI-subsystem program, which has no console of
// its own: started from Explorer there is nobody to tell, and only the exit status reports it.
//
// Implemented:
//  [X] "Error: ", the description and a line feed, in one write.
//  [X] The standard error it was given: a console takes the line as UTF-16 (WriteConsoleW),
//      whatever its code page; a file or a pipe takes its bytes, UTF-8 or not.
//  [X] Otherwise the console of the parent process, when there is one (AttachConsole, CONOUT$).
//  [-] A description that is not UTF-8 reaches no console: it has no UTF-16 form.
#include "app/platform/error_report.h"

#include "convert/platform/windows_api.h"

#include <climits>
#include <string>

#include "convert/platform/wide_text.h"

namespace quorvela {
namespace {

// A console takes UTF-16 (its code page does not matter then); anything else takes the bytes.
bool write_line(HANDLE handle, const std::string& line) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || line.size() > static_cast<std::size_t>(INT_MAX))
    return false;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::optional<std::wstring> wide = platform::wide_from_utf8(line);
    if (!wide) return false;
    DWORD written = 0;
    return WriteConsoleW(handle, wide->data(), static_cast<DWORD>(wide->size()), &written, nullptr) &&
           written == wide->size();
  }
  DWORD written = 0;
  return WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
         written == line.size();
}

void write_to_parent_console(const std::string& line) {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) {
    (void)write_line(console, line);
    CloseHandle(console);
  }
  FreeConsole();
}

}  // namespace

void report_error(std::string_view description) {
  const std::string line = "Error: " + std::string(description) + "\n";
  if (write_line(GetStdHandle(STD_ERROR_HANDLE), line)) return;
  write_to_parent_console(line);
}

}  // namespace quorvela
