// The window program: takes no arguments, runs the "Quorvela" window until it is closed.
// Exit status 0 then; 1 with "Error: " and a description when the window cannot start or run.
#include <memory>

#include "app/converter_app.h"
#include "app/file_dialog.h"
#include "app/platform/error_report.h"
#include "app/window_loop.h"

int main() {
  const std::unique_ptr<quorvela::FileDialog> dialog = quorvela::make_native_file_dialog();
  const auto closed = quorvela::run_window(
      "Quorvela", [&dialog] { return std::make_unique<quorvela::ConverterApp>(*dialog); });
  if (!closed) {
    quorvela::report_error(closed.error());
    return 1;
  }
  return 0;
}
