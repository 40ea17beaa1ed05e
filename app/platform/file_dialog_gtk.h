// Linux: the file-open dialog as a GtkFileChooserNative (a desktop portal where one runs, GTK's
// own dialog otherwise). GTK is started on first use; recent files are not recorded.
#pragma once

#include "app/file_dialog.h"

namespace quorvela {

class GtkFileDialog final : public FileDialog {
 public:
  std::optional<std::string> pick_file(const FileFilter& filter) override;

 private:
  enum class GtkStart { not_tried, started, failed };
  GtkStart gtk_ = GtkStart::not_tried;  // a failed start is not retried
};

}  // namespace quorvela
