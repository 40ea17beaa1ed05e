// Prints what a Windows shortcut (.lnk) holds, as the shell reads it through IShellLinkW: one
// "name=value" line each for the target, the working folder, the icon and the description, in
// UTF-8. The installer tests compare these with what the package promises.
// Usage: read_shortcut.exe FILE.lnk
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  return out;
}

int fail(const char* what, HRESULT result) {
  std::fprintf(stderr, "read_shortcut: %s failed (0x%08lx)\n", what, static_cast<unsigned long>(result));
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_shortcut FILE.lnk\n");
    return 2;
  }
  HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) return fail("CoInitializeEx", result);
  IShellLinkW* link = nullptr;
  result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                            reinterpret_cast<void**>(&link));
  if (FAILED(result)) return fail("CoCreateInstance(ShellLink)", result);
  IPersistFile* file = nullptr;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (FAILED(result)) return fail("QueryInterface(IPersistFile)", result);
  result = file->Load(argv[1], STGM_READ);
  if (FAILED(result)) return fail("loading the shortcut", result);

  wchar_t text[MAX_PATH * 4] = {};
  // SLGP_RAWPATH: the target as stored, not resolved again against this machine.
  result = link->GetPath(text, MAX_PATH * 4, nullptr, SLGP_RAWPATH);
  if (FAILED(result)) return fail("GetPath", result);
  std::printf("target=%s\n", utf8(text).c_str());
  text[0] = L'\0';
  result = link->GetWorkingDirectory(text, MAX_PATH * 4);
  if (FAILED(result)) return fail("GetWorkingDirectory", result);
  std::printf("working=%s\n", utf8(text).c_str());
  int icon_index = 0;
  text[0] = L'\0';
  result = link->GetIconLocation(text, MAX_PATH * 4, &icon_index);
  if (FAILED(result)) return fail("GetIconLocation", result);
  std::printf("icon=%s,%d\n", utf8(text).c_str(), icon_index);
  text[0] = L'\0';
  result = link->GetDescription(text, MAX_PATH * 4);
  if (FAILED(result)) return fail("GetDescription", result);
  std::printf("description=%s\n", utf8(text).c_str());
  file->Release();
  link->Release();
  CoUninitialize();
  return 0;
}
