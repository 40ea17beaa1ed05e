#include "app/file_dialog_gtk.h"

#include <gtk/gtk.h>

#include <clocale>
#include <string>

#include "app/extension_pattern.h"

namespace quorvela {
namespace {

bool start_gtk() {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // GTK adopts the user's locale; number formatting and parsing must stay locale-free.
  std::setlocale(LC_NUMERIC, "C");
  // Nothing is persisted: the dialog would otherwise add picked files to recently-used.xbel.
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
  return true;
}

// Lets GTK unmap the closed dialog now, before a long conversion freezes the thread.
void settle_gtk_events() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

std::optional<std::string> GtkFileDialog::pick_file(const FileFilter& filter) {
  if (!started_ && !start_failed_) {
    started_ = start_gtk();
    start_failed_ = !started_;
  }
  if (!started_) return std::nullopt;

  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  if (chooser == nullptr) return std::nullopt;

  GtkFileFilter* gtk_filter = gtk_file_filter_new();
  const std::string name(filter.name);
  gtk_file_filter_set_name(gtk_filter, name.c_str());
  gtk_file_filter_add_pattern(gtk_filter, case_insensitive_extension_pattern(filter.extension).c_str());
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), gtk_filter);  // takes the filter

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
