// The display text of an operating-system error as a test expects it. On Linux the tests pin
// the exact wording; elsewhere the words are the system's own and differ between versions and
// languages (and under Wine), so the expectation is the system's message for the code.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "convert/platform/file.h"

namespace quorvela::testing {

inline std::string expected_os_text(int code, [[maybe_unused]] std::string_view linux_message) {
#if defined(__linux__)
  const std::string message(linux_message);
#else
  const std::string message = platform::system_message(code);
#endif
  return message + " (os error " + std::to_string(code) + ")";
}

// The code of a file operation on a folder: Linux opens a folder and fails the read or write
// with EISDIR; Windows refuses the open itself with "access denied" (5), for writing and input.
#if defined(_WIN32)
inline constexpr int folder_error_code = 5;
inline constexpr int folder_input_error_code = 5;
#else
inline constexpr int folder_error_code = EISDIR;
inline constexpr int folder_input_error_code = EISDIR;
#endif

}  // namespace quorvela::testing
