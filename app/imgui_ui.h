// The main screen's toolkit operations drawn with Dear ImGui, inside the full-window panel that
// the window loop opens. Points become pixels through the display's content scale.
#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "app/ui.h"

namespace quorvela {

struct UiFonts {
  ImFont* body = nullptr;     // the default text style
  float body_size = 0;        // in points
  ImFont* heading = nullptr;  // the heading text style
  float heading_size = 0;     // in points
};

class ImGuiUi final : public Ui {
 public:
  ImGuiUi(UiFonts fonts, float content_scale) : fonts_(fonts), scale_(content_scale) {}

  void space(float height) override;
  void label(std::string_view text, const LabelStyle& style) override;
  void label_of_pieces(std::span<const std::string> pieces, const LabelStyle& style) override;
  bool button(std::string_view text, Size min_size) override;
  float pixels_per_point() const override { return scale_; }
  void picture(const picture::ZonePicture& zone) override;

  // Whether any button reported a click since the last call; the click's work has run then.
  bool take_click() {
    const bool clicked = clicked_;
    clicked_ = false;
    return clicked;
  }

 private:
  UiFonts fonts_;
  float scale_;
  bool clicked_ = false;
  std::string label_buffer_;  // ImGui wants button labels terminated by a zero byte
  std::vector<ImVec2> line_buffer_;  // a picture's line in window pixels, reused every frame
};

}  // namespace quorvela
