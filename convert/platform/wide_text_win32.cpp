// Win32 implementation of the UTF-16 helpers (the only one: nothing else needs UTF-16).
//
// Implemented:
//  [X] UTF-16 to UTF-8, refusing a lone surrogate (WC_ERR_INVALID_CHARS).
//  [X] UTF-8 to UTF-16, refusing malformed UTF-8 (MB_ERR_INVALID_CHARS).
//  [X] Texts of any length up to INT_MAX code units (longer ones are refused).
#include "convert/platform/wide_text.h"

#include "convert/platform/windows_api.h"

#include <climits>

namespace quorvela::platform {

std::optional<std::string> utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, narrow.data(), needed, nullptr,
                          nullptr) != needed)
    return std::nullopt;
  return narrow;
}

std::optional<std::wstring> wide_from_utf8(std::string_view text) {
  if (text.empty()) return std::wstring();
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), needed) != needed)
    return std::nullopt;
  return wide;
}

}  // namespace quorvela::platform
