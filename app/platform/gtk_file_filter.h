// The GTK form of a dialog filter: its name, and a pattern that offers the extension in any
// letter case, so "kml" also offers "ZONE.KML".
#pragma once

#include <gtk/gtk.h>

#include "app/file_dialog.h"

namespace quorvela {

// A new floating reference, which gtk_file_chooser_add_filter takes over.
[[nodiscard]] GtkFileFilter* make_gtk_file_filter(const FileFilter& filter);

}  // namespace quorvela
