// Windows runner for the end-to-end tests: starts quorvela-cli.exe with CreateProcessW, its
// arguments quoted as the C runtime splits them, and drains both output pipes at once.
#include "tests/cli/run_cli.h"

#include "convert/platform/windows_api.h"
#include "tests/support/scratch_dir.h"

#include <filesystem>
#include <string>
#include <thread>

namespace quorvela::testing {
namespace {

std::wstring wide(const std::string& text) { return utf8_path(text).wstring(); }

// One argument as CommandLineToArgvW and the C runtime read it back: quotes around it when
// needed, backslashes doubled only where they precede a quote.
void append_quoted(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

void drain(HANDLE pipe, std::string& sink) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) sink.append(buffer, n);
  CloseHandle(pipe);
}

}  // namespace

CliRun run_cli(const std::vector<std::string>& arguments, const std::string& stdout_path) {
  CliRun run;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (stdout_path.empty()) {
    if (!CreatePipe(&out_read, &out_write, &inherit, 0)) return run;
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  } else {
    out_write = CreateFileW(wide(stdout_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out_write == INVALID_HANDLE_VALUE) return run;
  }
  if (!CreatePipe(&err_read, &err_write, &inherit, 0)) return run;
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

  std::wstring line;
  append_quoted(line, wide(QUORVELA_CLI_PATH));
  for (const std::string& argument : arguments) append_quoted(line, wide(argument));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  // Wine on a loaded machine now and then fails to start a process; a few tries keep that
  // from reading as a failure of the program under test, and the last error is kept.
  BOOL started = FALSE;
  DWORD start_error = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt != 0) Sleep(200);
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    if (!started) start_error = GetLastError();
  }
  // Only the child may hold the write ends now, so the pipes end when it exits.
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!started) {
    if (out_read != nullptr) CloseHandle(out_read);
    CloseHandle(err_read);
    run.err = "runner: CreateProcessW failed with error " + std::to_string(start_error);
    return run;
  }
  std::thread err_reader(drain, err_read, std::ref(run.err));
  if (out_read != nullptr) drain(out_read, run.out);
  err_reader.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(process.hProcess, &status)) run.exit_status = static_cast<int>(status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

}  // namespace quorvela::testing
