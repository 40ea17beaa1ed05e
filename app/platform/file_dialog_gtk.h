// Linux: the file-open dialog as a GtkFileChooserNative (a desktop portal where one runs, GTK's
// own dialog otherwise). GTK is started on first use; recent files are not recorded.
#pragma once

#include "app/file_dialog.h"

namespace quorvela {

class GtkFileDialog final : public FileDialog {
 public:
  std::optional<std::string> pick_file(const FileFilter& filter) override;

 private:
  bool started_ = false;
  bool start_failed_ = false;
};

}  // namespace quorvela
