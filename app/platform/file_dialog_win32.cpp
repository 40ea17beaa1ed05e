// Win32 implementation of file_dialog.h: the shell's IFileOpenDialog, shown without an owner.
//
// Implemented:
//  [X] COM apartment-threaded for each call, released again when the call set it up; on a thread
//      already in a multithreaded apartment the dialog is tried anyway.
//  [X] One file type: the operator's name and "*.ext" (the shell ignores letter case).
//  [X] File-system items only, the file and its folder existing, the working directory kept
//      (FOS_NOCHANGEDIR: the output goes there), the pick not added to recent items.
//  [X] The chosen path as UTF-8; cancel (ERROR_CANCELLED), a failure, a filter that is not UTF-8
//      or a name that is not valid UTF-16 give nothing.
#include "app/platform/file_dialog_win32.h"

#include "convert/platform/windows_api.h"
#include <objbase.h>
#include <shobjidl.h>

#include <memory>

#include "convert/platform/wide_text.h"

namespace quorvela {
namespace {

// COM on this thread for one dialog: S_FALSE (set up alike before) is balanced too, while
// RPC_E_CHANGED_MODE (a multithreaded apartment) is not ours to undo and the dialog is tried anyway.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// Owns one reference to a COM object.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (object_ != nullptr) object_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  T** put() { return &object_; }

 private:
  T* object_ = nullptr;
};

struct TaskMemFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};
using TaskMemText = std::unique_ptr<wchar_t, TaskMemFree>;

// Items with a file-system path only, the working directory (where the output goes) kept, and the
// pick not added to the user's recent items, as nothing is persisted.
constexpr FILEOPENDIALOGOPTIONS wanted_options =
    FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR | FOS_DONTADDTORECENT;

std::optional<std::string> show_and_take_path(IFileOpenDialog& dialog) {
  // Cancel is HRESULT_FROM_WIN32(ERROR_CANCELLED); like any failure it yields nothing.
  if (FAILED(dialog.Show(nullptr))) return std::nullopt;
  ComRef<IShellItem> item;
  if (FAILED(dialog.GetResult(item.put()))) return std::nullopt;
  wchar_t* raw_path = nullptr;
  const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &raw_path);
  const TaskMemText path(raw_path);  // freed on every path, also when the call failed
  if (FAILED(named) || path == nullptr) return std::nullopt;
  return platform::utf8_from_wide(path.get());
}

}  // namespace

std::optional<Win32FilterSpec> make_win32_filter_spec(const FileFilter& filter) {
  auto name = platform::wide_from_utf8(filter.name);
  auto extension = platform::wide_from_utf8(filter.extension);
  if (!name || !extension) return std::nullopt;
  return Win32FilterSpec{std::move(*name), L"*." + *extension};
}

std::optional<std::string> Win32FileDialog::pick_file(const FileFilter& filter) {
  const std::optional<Win32FilterSpec> spec = make_win32_filter_spec(filter);
  if (!spec) return std::nullopt;

  const ComScope com;  // declared first: every COM object below is released before it ends
  if (!com.usable()) return std::nullopt;
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(dialog.put()))))
    return std::nullopt;

  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(dialog->GetOptions(&options)) || FAILED(dialog->SetOptions(options | wanted_options)))
    return std::nullopt;
  const COMDLG_FILTERSPEC file_type{spec->name.c_str(), spec->pattern.c_str()};
  if (FAILED(dialog->SetFileTypes(1, &file_type))) return std::nullopt;
  return show_and_take_path(*dialog);
}

std::unique_ptr<FileDialog> make_native_file_dialog() { return std::make_unique<Win32FileDialog>(); }

}  // namespace quorvela
