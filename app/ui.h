// The handful of drawing operations the main screen needs of a GUI toolkit. Sizes are in points;
// the implementation turns them into pixels. One implementation draws with ImGui, a recording one
// lets tests read the screen back.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/geometry.h"
#include "picture/zone_picture.h"

namespace quorvela {

inline constexpr picture::Color success_color{0, 255, 0, 255};
inline constexpr picture::Color failure_color{255, 0, 0, 255};
// A warning about what a successful conversion wrote: amber, neither success nor failure, and
// clear on the dark panel.
inline constexpr picture::Color warning_color{255, 184, 28, 255};
// A note beside the screen's own texts (what may be dropped, whose picture is shown): grey,
// quieter than the normal text.
inline constexpr picture::Color note_color{160, 160, 160, 255};

// The heading style's font size in points: the window loads the heading font at it, so the
// main screen's heading is drawn unscaled.
inline constexpr float heading_size = 26;

struct LabelStyle {
  bool heading = false;                 // the toolkit's heading text style
  std::optional<float> size;            // font size in points; the style's own size when absent
  std::optional<picture::Color> color;  // the normal text colour when absent

  friend bool operator==(const LabelStyle&, const LabelStyle&) = default;
};

struct Size {
  float width = 0;
  float height = 0;

  friend bool operator==(const Size&, const Size&) = default;
};

// Widgets are stacked top-down, each centred horizontally at its own size.
class Ui {
 public:
  virtual ~Ui() = default;
  virtual void space(float height) = 0;
  // A label wider than the panel wraps at its spaces, each of its lines centred.
  virtual void label(std::string_view text, const LabelStyle& style) = 0;
  // A label of pieces joined by spaces that wraps only between pieces where it can.
  virtual void label_of_pieces(std::span<const std::string> pieces, const LabelStyle& style) = 0;
  // True when the button was clicked, or activated from the keyboard, in this frame.
  [[nodiscard]] virtual bool button(std::string_view text, Size min_size) = 0;
  // Pixels per point on this display: a picture is built for the pixels it is shown on.
  [[nodiscard]] virtual float pixels_per_point() const = 0;
  // A picture in a box of its own size (in pixels), centred like the other widgets.
  virtual void picture(const picture::ZonePicture& picture) = 0;
};

// What the window runs: one call per painted frame, which describes the whole screen anew.
class App {
 public:
  virtual ~App() = default;
  virtual void update(Ui& ui) = 0;
  // Files dropped on the window, as UTF-8 paths, between two frames.
  virtual void drop_files(std::vector<std::string> /*paths*/) {}
};

}  // namespace quorvela
