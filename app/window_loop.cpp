// The only file that knows GLFW, OpenGL and the ImGui set-up together. Input that reaches the
// window while a click's or a drop's work holds the thread (a modal dialog, a long conversion) is
// discarded, not replayed: a click on the frozen window must not start anything.
#include "app/window_loop.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
// Flat names: Debian keeps the backends in imgui/backends/, vcpkg next to imgui.h; the build
// puts the right folder on the include path.
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/font_file.h"
#include "app/imgui_ui.h"
#include "app/queued_drop.h"
#include "app/platform/system_font.h"

// 1.87 took its input as events but still pressed buttons through io.NavInputs; no Debian
// release carries it, so it was never tried here.
#if IMGUI_VERSION_NUM >= 18700 && IMGUI_VERSION_NUM < 18800
#error "Dear ImGui 1.87 is not supported: use 1.86, or 1.88 and later"
#endif

namespace quorvela {
namespace {

constexpr float body_size = 16;  // points
// Frames painted after each batch of input, so that hover, press and release settle.
constexpr int frames_per_input = 3;

// What failed, with GLFW's text for the last error of this thread (kept also by a failed init).
std::string glfw_failure(const char* what) {
  const char* description = nullptr;
  if (glfwGetError(&description) == GLFW_NO_ERROR || description == nullptr) return what;
  return std::string(what) + ": " + description;
}

// Basic Latin with Latin-1, Cyrillic, general punctuation: enough for every screen text and for
// system error messages in Russian.
constexpr ImWchar glyph_ranges[] = {0x0020, 0x00FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0};

#if IMGUI_VERSION_NUM < 18700
// ImGui before 1.87 reads the keys once per frame and would miss a tap between two frames, so such
// a release waits until a frame has been painted (later versions queue the events themselves).
struct KeyRelease {
  GLFWwindow* window;
  int key;
  int scancode;
  int mods;
};
#endif

// What the loop and the window's callbacks share, for one window. GLFW's callbacks carry no data
// of their own, so they reach it through the window's user pointer, as ImGui's GLFW backend keeps
// its state in the ImGui context rather than in globals of its own.
struct LoopState {
  // While set, presses, typed characters, scrolling and drops are discarded; releases, pointer
  // moves and focus changes still pass, so that ImGui keeps no key down and knows where the
  // pointer is.
  bool discarding_input = false;
  // Files dropped on the window go to the app for its next frame; dropped on the frozen window,
  // they are discarded like a click.
  App* drop_target = nullptr;
  bool drop_received = false;
  bool drop_discarded = false;
#if IMGUI_VERSION_NUM < 18700
  std::vector<KeyRelease> held_releases;
  std::vector<int> pressed_since_frame;

  bool pressed_in_this_batch(int key) const {
    return std::find(pressed_since_frame.begin(), pressed_since_frame.end(), key) != pressed_since_frame.end();
  }
#endif
};

// Set right after the window is created, before any callback is installed.
LoopState& state_of(GLFWwindow* window) { return *static_cast<LoopState*>(glfwGetWindowUserPointer(window)); }

void on_mouse_button(GLFWwindow* window, int button, int action, int mods) {
  if (state_of(window).discarding_input && action != GLFW_RELEASE) return;
  ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
}

void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  LoopState& state = state_of(window);
  if (state.discarding_input && action != GLFW_RELEASE) return;
#if IMGUI_VERSION_NUM < 18700
  if (action == GLFW_PRESS) state.pressed_since_frame.push_back(key);
  if (action == GLFW_RELEASE && state.pressed_in_this_batch(key)) {
    state.held_releases.push_back({window, key, scancode, mods});
    return;
  }
#endif
  ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
}

#if IMGUI_VERSION_NUM >= 18700
// ImGui 1.87 and later forget the pointer while the dialog has the focus and X11 sends no move for
// a pointer that stands still, so ImGui gets GLFW's position or the next click would land nowhere.
void restore_pointer(GLFWwindow* window) {
  if (glfwGetWindowAttrib(window, GLFW_HOVERED) == GLFW_FALSE) return;
  double x = 0;
  double y = 0;
  glfwGetCursorPos(window, &x, &y);
  const ImVec2 known = ImGui::GetIO().MousePos;
  if (known.x != static_cast<float>(x) || known.y != static_cast<float>(y))
    ImGui_ImplGlfw_CursorPosCallback(window, x, y);
}
#endif

// After each painted frame: the frame has seen every key pressed before it.
void after_frame(GLFWwindow* window) {
#if IMGUI_VERSION_NUM < 18700
  LoopState& state = state_of(window);
  state.pressed_since_frame.clear();
  for (const KeyRelease& release : state.held_releases)
    ImGui_ImplGlfw_KeyCallback(release.window, release.key, release.scancode, GLFW_RELEASE, release.mods);
  state.held_releases.clear();
#else
  restore_pointer(window);
#endif
}
void on_char(GLFWwindow* window, unsigned int code_point) {
  if (!state_of(window).discarding_input) ImGui_ImplGlfw_CharCallback(window, code_point);
}
void on_scroll(GLFWwindow* window, double x, double y) {
  if (!state_of(window).discarding_input) ImGui_ImplGlfw_ScrollCallback(window, x, y);
}

// Every callback the backend would install itself; from 1.87 on ImGui must be fed the pointer's
// moves (1.86 polls it), or clicks never land on a button.
void install_input_callbacks(GLFWwindow* window) {
  glfwSetWindowFocusCallback(window, ImGui_ImplGlfw_WindowFocusCallback);
  glfwSetCursorEnterCallback(window, ImGui_ImplGlfw_CursorEnterCallback);
#if IMGUI_VERSION_NUM >= 18700
  glfwSetCursorPosCallback(window, ImGui_ImplGlfw_CursorPosCallback);
#endif
  glfwSetMouseButtonCallback(window, on_mouse_button);
  glfwSetScrollCallback(window, on_scroll);
  glfwSetKeyCallback(window, on_key);
  glfwSetCharCallback(window, on_char);
  glfwSetMonitorCallback(ImGui_ImplGlfw_MonitorCallback);
}

void on_drop(GLFWwindow* window, int count, const char** paths) {
  LoopState& state = state_of(window);
  if (state.discarding_input || state.drop_target == nullptr) {
    state.drop_discarded = true;
    return;
  }
  state.drop_target->drop_files(std::vector<std::string>(paths, paths + count));
  state.drop_received = true;
}

// How long a drop made on the frozen window may take to bring its files, at most.
constexpr double drop_files_wait_seconds = 1.0;

void discard_queued_input(GLFWwindow* window) {
  LoopState& state = state_of(window);
  state.discarding_input = true;
  const bool files_to_come = drop_in_queue(window);  // looked for before GLFW reads the queue
  state.drop_discarded = false;
  glfwPollEvents();
  if (files_to_come) {
    const double deadline = glfwGetTime() + drop_files_wait_seconds;
    while (!state.drop_discarded && glfwGetTime() < deadline) glfwWaitEventsTimeout(0.05);
  }
  state.discarding_input = false;
}

// The font file's bytes, read once for both sizes; the atlas only borrows them, so they must
// outlive the ImGui context.
std::optional<std::vector<unsigned char>> read_system_font() {
  const std::optional<std::string> file = find_cyrillic_font();
  if (!file) return std::nullopt;
  return read_font_file(*file);
}

std::optional<UiFonts> load_fonts(std::vector<unsigned char>& font_bytes, float scale) {
  ImGuiIO& io = ImGui::GetIO();
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;
  const int length = static_cast<int>(font_bytes.size());  // read_font_file keeps it within int
  UiFonts fonts;
  fonts.body = io.Fonts->AddFontFromMemoryTTF(font_bytes.data(), length, body_size * scale, &config, glyph_ranges);
  fonts.body_size = body_size;
  fonts.heading =
      io.Fonts->AddFontFromMemoryTTF(font_bytes.data(), length, heading_size * scale, &config, glyph_ranges);
  fonts.heading_size = heading_size;
  if (fonts.body == nullptr || fonts.heading == nullptr) return std::nullopt;
  return fonts;
}

// RAII for the pieces set up in order, torn down in reverse.
struct GlfwSession {
  ~GlfwSession() { glfwTerminate(); }
};
struct WindowHandle {
  GLFWwindow* window;
  ~WindowHandle() { glfwDestroyWindow(window); }
};
struct ImGuiSession {
  ImGuiSession() { ImGui::CreateContext(); }
  ~ImGuiSession() { ImGui::DestroyContext(); }
};
struct ImGuiGlfw {
  bool ready;
  ~ImGuiGlfw() {
    if (ready) ImGui_ImplGlfw_Shutdown();
  }
};
struct ImGuiOpenGl {
  bool ready;
  ~ImGuiOpenGl() {
    if (ready) ImGui_ImplOpenGL3_Shutdown();
  }
};

void paint_frame(GLFWwindow* window, App& app, ImGuiUi& ui) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
#if IMGUI_VERSION_NUM < 18700
  // ImGui before 1.87 presses the focused button with Space only; Enter does too (1.88 does it itself).
  ImGuiIO& io = ImGui::GetIO();
  if (io.KeysDown[GLFW_KEY_ENTER] || io.KeysDown[GLFW_KEY_KP_ENTER]) io.NavInputs[ImGuiNavInput_Activate] = 1.0f;
#endif
  ImGui::NewFrame();

  // The central panel: fills the window, keeps the default margin and background, never scrolls.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(viewport->WorkSize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  constexpr ImGuiWindowFlags panel = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::Begin("##main", nullptr, panel);
  ImGui::PopStyleVar(2);
  // A click's work runs inside update, and on Windows the dialog's own message loop hands this
  // window's input to the callbacks right then, so it is discarded there too.
  LoopState& state = state_of(window);
  state.discarding_input = true;
  app.update(ui);
  state.discarding_input = false;
  ImGui::End();

  ImGui::Render();
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  glViewport(0, 0, width, height);
  const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  glClearColor(background.x, background.y, background.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glfwSwapBuffers(window);
}

}  // namespace

Expected<WindowClosed, std::string> run_window(const std::string& title, const AppFactory& make_app) {
#if !defined(_WIN32) && defined(GLFW_PLATFORM_X11)
  // GLFW 3.4 tries Wayland first; X11 (XWayland on a Wayland desktop) keeps the title bar, the
  // drop look-up and the HiDPI path, and without a display the error stays one line.
  glfwInitHint(GLFW_PLATFORM, GLFW_PLATFORM_X11);
#endif
  if (glfwInit() == GLFW_FALSE) return unexpected(glfw_failure("cannot start GLFW"));
  GlfwSession glfw;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  LoopState state;  // before the window, so that it outlives the window's teardown
  // Room for the heading, the buttons, the status line, the picture and the lines under it.
  GLFWwindow* window = glfwCreateWindow(720, 700, title.c_str(), nullptr, nullptr);
  if (window == nullptr) return unexpected(glfw_failure("cannot create the window and its OpenGL 3 context"));
  WindowHandle window_handle{window};
  glfwSetWindowUserPointer(window, &state);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  float scale = 1;
  float scale_y = 1;
  glfwGetWindowContentScale(window, &scale, &scale_y);
  if (!(scale > 0)) scale = 1;

  // Before the ImGui context, so that it outlives the atlas that borrows it.
  std::optional<std::vector<unsigned char>> font_bytes = read_system_font();
  if (!font_bytes) return unexpected(std::string("no system font with Cyrillic letters was found"));

  ImGuiSession imgui;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is persisted: no imgui.ini in the working directory
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().ScaleAllSizes(scale);
  const std::optional<UiFonts> fonts = load_fonts(*font_bytes, scale);
  if (!fonts) return unexpected(std::string("the system font could not be loaded"));

  // Callbacks are ours, so that queued input can be discarded; they hand everything else to ImGui.
  ImGuiGlfw imgui_glfw{ImGui_ImplGlfw_InitForOpenGL(window, false)};
  if (!imgui_glfw.ready) return unexpected(std::string("cannot connect ImGui to the window"));
  install_input_callbacks(window);
  ImGuiOpenGl imgui_gl{ImGui_ImplOpenGL3_Init("#version 130")};
  if (!imgui_gl.ready) return unexpected(std::string("cannot set up OpenGL 3 drawing"));

  ImGuiUi ui(*fonts, scale);
  const std::unique_ptr<App> app = make_app();
  state.drop_target = app.get();
  glfwSetDropCallback(window, on_drop);
  while (glfwWindowShouldClose(window) == GLFW_FALSE) {
    for (int frame = 0; frame < frames_per_input; ++frame) {
      const bool converts_drop = std::exchange(state.drop_received, false);
      paint_frame(window, *app, ui);
      after_frame(window);
      if (ui.take_click() || converts_drop) discard_queued_input(window);
    }
    glfwWaitEvents();
  }
  glfwSetDropCallback(window, nullptr);
  state.drop_target = nullptr;
  return WindowClosed{};
}

}  // namespace quorvela
