// Windows: the file-open dialog as the shell's IFileOpenDialog (COM), shown without an owner.
// COM is initialised apartment-threaded for each call and released again if the call did it.
#pragma once

#include <string>

#include "app/file_dialog.h"

namespace quorvela {

// The one entry of the dialog's file-type list: the row's name and "*.ext". The shell matches
// the pattern without regard to letter case, so "*.kml" also offers "ZONE.KML".
struct Win32FilterSpec {
  std::wstring name;
  std::wstring pattern;

  friend bool operator==(const Win32FilterSpec&, const Win32FilterSpec&) = default;
};

// Nothing when the name or the extension is not valid UTF-8.
[[nodiscard]] std::optional<Win32FilterSpec> make_win32_filter_spec(const FileFilter& filter);

class Win32FileDialog final : public FileDialog {
 public:
  std::optional<std::string> pick_file(const FileFilter& filter) override;
};

}  // namespace quorvela
