// The display text of an operating-system error as a test expects it. On Linux the tests pin
// the exact wording; elsewhere the words are the system's own and differ between versions and
// languages (and under Wine), so the expectation is the system's message for the code.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "convert/platform/file.h"

namespace quorvela::testing {

// The message followed by the code, as the converter's texts of an operating-system error end.
inline std::string os_text(std::string_view message, int code) {
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

// The text in the system's own words for the code: what the Windows tests expect.
inline std::string system_os_text(int code) { return os_text(platform::system_message(code), code); }

inline std::string expected_os_text(int code, [[maybe_unused]] std::string_view linux_message) {
#if defined(__linux__)
  return os_text(linux_message, code);
#else
  return system_os_text(code);
#endif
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
