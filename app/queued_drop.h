// Whether the window system holds a drop on the window whose files are still to come. On X11
// the dropped files arrive only after the program has asked for them (XDND), so a drop made on
// the frozen window would come in after the rest of the queued input has been dropped; the window
// loop waits for it, to drop it too. Windows delivers a drop whole (WM_DROPFILES).
#pragma once

struct GLFWwindow;

namespace quorvela {

#if defined(_WIN32)
inline bool drop_in_queue(GLFWwindow* /*window*/) { return false; }
#else
bool drop_in_queue(GLFWwindow* window);
#endif

}  // namespace quorvela
