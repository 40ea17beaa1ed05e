// The native file-open dialog: one file, one named extension filter, shown modally. Each
// platform implements it in its own file in app/platform/; tests script it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvela {

struct FileFilter {
  std::string_view name;       // shown to the operator, e.g. "KML"
  std::string_view extension;  // without the dot, matched case-insensitively, e.g. "kml"

  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // Shows a dialog with no title, starting folder, proposed name or owner, offering only the
  // files of the filter, and waits. Nothing when cancelled or when the dialog cannot be shown.
  [[nodiscard]] virtual std::optional<std::string> pick_file(const FileFilter& filter) = 0;
};

// The platform's own dialog (defined in app/platform/file_dialog_gtk.cpp or _win32.cpp).
[[nodiscard]] std::unique_ptr<FileDialog> make_native_file_dialog();

}  // namespace quorvela
