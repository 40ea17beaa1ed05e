// Whether the window system holds a drop on the window whose files are still to come. On X11 they
// come only when asked for (XDND), after the rest of the queued input was discarded, so the window
// loop waits for them to discard them too; Windows delivers a drop whole (WM_DROPFILES).
#pragma once

struct GLFWwindow;

namespace quorvela {

#if defined(_WIN32)
inline bool drop_in_queue(GLFWwindow* /*window*/) { return false; }
#else
bool drop_in_queue(GLFWwindow* window);
#endif

}  // namespace quorvela
