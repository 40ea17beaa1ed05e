// The native window and its event loop: GLFW for the window and input, an OpenGL 3 context,
// Dear ImGui on top. Frames are painted only after input arrives, so an idle window costs no CPU.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ui.h"
#include "convert/expected.h"

namespace quorvela {

struct WindowClosed {};

using AppFactory = std::function<std::unique_ptr<App>()>;

// Opens a window with the title and default options, creates the app once the window is ready,
// and calls its update for every painted frame until the window is closed. The error describes
// why the window, its drawing context or the font could not be set up.
[[nodiscard]] Expected<WindowClosed, std::string> run_window(const std::string& title, const AppFactory& make_app);

}  // namespace quorvela
