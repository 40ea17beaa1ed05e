// Win32 implementation of system_font.h: a font file of a known name in the Fonts folder that
// the shell names (FOLDERID_Fonts).
//
// Implemented:
//  [X] The first of Segoe UI, Arial and Tahoma (each has the Cyrillic letters) that is a file.
//  [X] The path as UTF-8, like every path the window program hands on.
//  [X] A folder the shell cannot name (SHGetKnownFolderPath fails) gives nothing.
//  [-] No matching by coverage: the three are known to cover Russian.
#include "app/platform/system_font_win32.h"

#include "convert/platform/windows_api.h"
#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "app/platform/system_font.h"
#include "convert/platform/wide_text.h"

namespace quorvela {
namespace {

struct TaskMemFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::optional<std::string> find_font_in_folder(std::wstring_view folder) {
  std::wstring path(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  const std::size_t folder_length = path.size();
  for (std::wstring_view file : windows_font_files) {
    path.resize(folder_length);
    path += file;
    if (is_file(path)) return platform::utf8_from_wide(path);
  }
  return std::nullopt;
}

std::optional<std::string> find_cyrillic_font() {
  wchar_t* raw_folder = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &raw_folder);
  const std::unique_ptr<wchar_t, TaskMemFree> folder(raw_folder);  // freed also on failure
  if (FAILED(found) || folder == nullptr) return std::nullopt;
  return find_font_in_folder(folder.get());
}

}  // namespace quorvela
