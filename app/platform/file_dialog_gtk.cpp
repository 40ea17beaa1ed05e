// GTK implementation of file_dialog.h: each pick is a new GtkFileChooserNative (a desktop portal
// where one runs, GTK's own dialog otherwise), run modally.
//
// Implemented:
//  [X] GTK started on first use (gtk_init_check); a failed start is not retried, a pick is nothing.
//  [X] LC_NUMERIC set back to "C" after GTK adopts the user's locale.
//  [X] One filter: the operator's name and the extension in any letter case (make_gtk_file_filter).
//  [X] Only a file with a local path is taken; cancel or a remote file give nothing.
//  [X] Nothing persisted: the recent-files list is neither used nor saved over.
//  [X] Animations off, so that GTK's icon cache stops growing after the first dialog.
//  [X] The closed dialog unmapped, and the display synced, before the caller's conversion starts.
#include "app/platform/file_dialog_gtk.h"

#include <gtk/gtk.h>

#include <clocale>
#include <string>

#include "app/extension_pattern.h"
#include "app/platform/gtk_file_filter.h"

namespace quorvela {
namespace {

void keep_recent_list(GtkRecentManager* /*manager*/) {}

// The dialog adds every pick to the desktop's recent-files list, and with the list only turned off
// GTK saves an empty one over the user's recently-used.xbel, so the manager's save does nothing.
void never_save_recent_files() {
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
  auto* recent_class = static_cast<GtkRecentManagerClass*>(g_type_class_ref(GTK_TYPE_RECENT_MANAGER));
  recent_class->changed = keep_recent_list;  // the class stays referenced for the process
}

// GTK caches a symbolic icon for every colour it meets, for good, and the theme's animated fades
// would add some 10 KiB with each dialog; without animations the cache stops after the first.
void still_dialog_colours() {
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
}

bool start_gtk() {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // GTK adopts the user's locale; number formatting and parsing must stay locale-free.
  std::setlocale(LC_NUMERIC, "C");
  never_save_recent_files();
  still_dialog_colours();
  return true;
}

// Unmaps the closed dialog before a long conversion freezes the thread; the sync sends what Xlib
// still buffers, or under load the X server would keep the dead dialog on screen.
void settle_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  gdk_display_sync(gdk_display_get_default());
}

}  // namespace

GtkFileFilter* make_gtk_file_filter(const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();
  const std::string name(filter.name);
  gtk_file_filter_set_name(gtk_filter, name.c_str());
  gtk_file_filter_add_pattern(gtk_filter, case_insensitive_extension_pattern(filter.extension).c_str());
  return gtk_filter;
}

std::optional<std::string> GtkFileDialog::pick_file(const FileFilter& filter) {
  if (gtk_ == GtkStart::not_tried) gtk_ = start_gtk() ? GtkStart::started : GtkStart::failed;
  if (gtk_ != GtkStart::started) return std::nullopt;

  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  if (chooser == nullptr) return std::nullopt;

  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), make_gtk_file_filter(filter));  // takes it

  std::optional<std::string> path;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    // Null for a file that has no local path (a remote location); nothing to convert then.
    if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      path = chosen;
      g_free(chosen);
    }
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser));
  g_object_unref(chooser);
  settle_gtk_events();
  return path;
}

std::unique_ptr<FileDialog> make_native_file_dialog() { return std::make_unique<GtkFileDialog>(); }

}  // namespace quorvela
