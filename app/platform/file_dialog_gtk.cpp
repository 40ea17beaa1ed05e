// GTK implementation of file_dialog.h (GtkFileChooserNative: a desktop portal where one runs,
// GTK's own dialog otherwise).
//
// Implemented:
//  [X] GTK started on first use (gtk_init_check); a failed start is not retried, the pick is nothing.
//  [X] LC_NUMERIC set back to "C" after GTK adopts the user's locale.
//  [X] One filter: the operator's name and the extension in any letter case (make_gtk_file_filter).
//  [X] A modal run; only a file with a local path is taken, cancel or a remote file gives nothing.
//  [X] Nothing persisted: the recent-files list is neither used nor saved over.
//  [X] The closed dialog is unmapped before the caller's conversion starts (pending events run,
//      then a sync with the X server).
//  [X] Memory stays flat over many dialogs: GTK's animations are off (still_dialog_colours).
#include "app/platform/file_dialog_gtk.h"

#include <gtk/gtk.h>

#include <clocale>
#include <string>

#include "app/extension_pattern.h"
#include "app/platform/gtk_file_filter.h"

namespace quorvela {
namespace {

void keep_recent_list(GtkRecentManager* /*manager*/) {}

// Nothing is persisted: the dialog adds every picked file to the desktop's shared recent-files
// list. Turning the list off is not enough: on the next change GTK then saves an empty list over
// the user's whole recently-used.xbel. So the manager's save on change is replaced by nothing;
// the user's list stays exactly as it was.
void never_save_recent_files() {
  g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
  auto* recent_class = static_cast<GtkRecentManagerClass*>(g_type_class_ref(GTK_TYPE_RECENT_MANAGER));
  recent_class->changed = keep_recent_list;  // the class stays referenced for the process
}

// A new dialog per pick must not cost memory for good. The theme animates colours (a focus or
// hover change fades over a few frames), and GTK renders a symbolic icon anew for each colour
// it meets and keeps every one in the icon's cache, which a program showing no other icons
// never drops: some 10 KiB more with each dialog, without end. Without animations an icon
// meets only its few state colours, so the cache stops growing after the first dialog.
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

// Lets GTK unmap the closed dialog now, before a long conversion freezes the thread. Under load
// the loop can end with the unmap and destroy still in Xlib's output buffer; nothing else reads
// or flushes this connection until the next dialog, so the X server would keep the finished
// dialog on screen, deaf to keys and clicks. The sync sends them and waits until they are done.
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
  if (!started_ && !start_failed_) {
    started_ = start_gtk();
    start_failed_ = !started_;
  }
  if (!started_) return std::nullopt;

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
