#include "app/imgui_ui.h"

#include <imgui.h>

#include <algorithm>

namespace quorvela {
namespace {

// Moves the cursor so that an item of this width stands in the middle of the panel.
void center_next_item(float width) {
  const float free_width = ImGui::GetContentRegionAvail().x - width;
  if (free_width > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free_width * 0.5f);
}

ImVec4 to_imgui(Rgba color) {
  return ImVec4(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
}

}  // namespace

void ImGuiUi::space(float height) { ImGui::Dummy(ImVec2(0, height * scale_)); }

void ImGuiUi::label(std::string_view text, const LabelStyle& style) {
  ImFont* font = style.heading ? fonts_.heading : fonts_.body;
  const float font_points = style.heading ? fonts_.heading_size : fonts_.body_size;
  ImGui::PushFont(font);
  // The atlas holds each style at one size; another size scales its glyphs.
  const float font_scale = style.size && *style.size != font_points ? *style.size / font_points : 1.0f;
  if (font_scale != 1.0f) ImGui::SetWindowFontScale(font_scale);
  if (style.color) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(*style.color));

  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const float width = ImGui::CalcTextSize(begin, end).x;
  if (width <= ImGui::GetContentRegionAvail().x) {
    center_next_item(width);
    ImGui::TextUnformatted(begin, end);
  } else {
    // Narrower than its text: the label wraps at the panel's edge.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(begin, end);
    ImGui::PopTextWrapPos();
  }

  if (style.color) ImGui::PopStyleColor();
  if (font_scale != 1.0f) ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

bool ImGuiUi::button(std::string_view text, Size min_size) {
  label_buffer_.assign(text);
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 text_size = ImGui::CalcTextSize(label_buffer_.c_str(), nullptr, true);
  const ImVec2 size(std::max(min_size.width * scale_, text_size.x + padding.x * 2),
                    std::max(min_size.height * scale_, text_size.y + padding.y * 2));
  center_next_item(size.x);
  // Button reports a primary click and keyboard (navigation) activation alike.
  const bool clicked = ImGui::Button(label_buffer_.c_str(), size);
  clicked_ = clicked_ || clicked;
  return clicked;
}

}  // namespace quorvela
