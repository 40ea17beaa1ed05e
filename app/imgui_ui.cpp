#include "app/imgui_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>
#include <string_view>

#include "app/label_lines.h"

namespace quorvela {
namespace {

// Moves the cursor so that an item of this width stands in the middle of the panel.
void center_next_item(float width) {
  const float free_width = ImGui::GetContentRegionAvail().x - width;
  if (free_width > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free_width * 0.5f);
}

ImVec4 to_imgui(picture::Color color) {
  return ImVec4(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
}

// One line of a label in the current font: centred, or, a word wider than the panel, broken at
// the panel's edge by the toolkit.
void centered_line(std::string_view line, float panel_width) {
  const char* begin = line.data();
  const char* end = line.data() + line.size();
  const float width = ImGui::CalcTextSize(begin, end).x;
  if (width <= panel_width) {
    center_next_item(width);
    ImGui::TextUnformatted(begin, end);
    return;
  }
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(begin, end);
  ImGui::PopTextWrapPos();
}

ImU32 packed(picture::Color color) { return IM_COL32(color.red, color.green, color.blue, color.alpha); }

// Points per polyline call: ImGui indexes a call's vertices with 16 bits, so a long line goes
// out in pieces that share their end points.
constexpr std::size_t polyline_piece = 1024;

// The world map of a picture whose top-left corner is at `origin`: its sea, its coasts, the
// zone's box filled faintly and outlined. `buffer` is scratch room for the coasts' points.
void draw_inset(ImDrawList* draw, const picture::ZonePicture& zone, ImVec2 origin, std::vector<ImVec2>& buffer) {
  const picture::WorldInset& inset = *zone.inset;
  const picture::Palette& colors = zone.palette;
  const auto at = [origin](picture::Point p) { return ImVec2(origin.x + p.x, origin.y + p.y); };
  draw->AddRectFilled(at(inset.frame.min), at(inset.frame.max), packed(colors.inset_sea));
  buffer.clear();
  for (const picture::Point& p : inset.land) buffer.push_back(at(p));
  for (std::size_t r = 0; r < inset.coast_starts.size(); ++r) {
    const std::size_t begin = inset.coast_starts[r];
    const std::size_t end = r + 1 < inset.coast_starts.size() ? inset.coast_starts[r + 1] : buffer.size();
    for (std::size_t start = begin; start + 1 < end; start += polyline_piece - 1) {
      const std::size_t count = std::min(polyline_piece, end - start);
      draw->AddPolyline(&buffer[start], static_cast<int>(count), packed(colors.inset_land), ImDrawFlags_None,
                        zone.line_width);
    }
  }
  picture::Color fill = colors.inset_mark;
  fill.alpha = picture::inset_mark_fill_alpha;
  // On whole pixels, so that the mark's few pixels stay crisp.
  const auto pixel = [&at](picture::Point p) { return at({std::round(p.x), std::round(p.y)}); };
  for (const picture::Rect& mark : inset.zone_marks) {
    draw->AddRectFilled(pixel(mark.min), pixel(mark.max), packed(fill));
    draw->AddRect(pixel(mark.min), pixel(mark.max), packed(colors.inset_mark), 0.0f, 0, zone.line_width);
  }
}

}  // namespace

void ImGuiUi::space(float height) { ImGui::Dummy(ImVec2(0, height * scale_)); }

void ImGuiUi::label(std::string_view text, const LabelStyle& style) {
  const std::string pieces[] = {std::string(text)};
  label_of_pieces(pieces, style);
}

void ImGuiUi::label_of_pieces(std::span<const std::string> pieces, const LabelStyle& style) {
  ImFont* font = style.heading ? fonts_.heading : fonts_.body;
  const float font_points = style.heading ? fonts_.heading_size : fonts_.body_size;
  // Each style is loaded at one size; another size scales it.
  const float font_scale = style.size && *style.size != font_points ? *style.size / font_points : 1.0f;
#if IMGUI_VERSION_NUM >= 19200
  // 1.92 draws a font at any size it is pushed with; the size given to the atlas is its LegacySize.
  ImGui::PushFont(font, font->LegacySize * font_scale);
#else
  ImGui::PushFont(font);
  if (font_scale != 1.0f) ImGui::SetWindowFontScale(font_scale);
#endif
  if (style.color) ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(*style.color));

  const float panel_width = ImGui::GetContentRegionAvail().x;
  const TextWidth width_of = [](std::string_view line) {
    return ImGui::CalcTextSize(line.data(), line.data() + line.size()).x;
  };
  for (const std::string& line : label_lines(pieces, panel_width, width_of)) centered_line(line, panel_width);

  if (style.color) ImGui::PopStyleColor();
#if IMGUI_VERSION_NUM < 19200
  if (font_scale != 1.0f) ImGui::SetWindowFontScale(1.0f);
#endif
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

void ImGuiUi::picture(const picture::ZonePicture& zone) {
  const ImVec2 size(zone.width, zone.height);
  center_next_item(size.x);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(size);
  const auto at = [origin](picture::Point p) { return ImVec2(origin.x + p.x, origin.y + p.y); };
  const ImVec2 end(origin.x + size.x, origin.y + size.y);
  const picture::Palette& colors = zone.palette;

  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(origin, end, true);
  draw->AddRectFilled(origin, end, packed(colors.background));
  if (zone.drawn_bounds)
    draw->AddRect(at(zone.drawn_bounds->min), at(zone.drawn_bounds->max), packed(colors.bounds), 0.0f, 0,
                  zone.line_width);

  line_buffer_.clear();
  for (const picture::Point& p : zone.line) line_buffer_.push_back(at(p));
  // Each path on its own: a line ends where its path does.
  for (const picture::Path& path : zone.paths) {
    if (!zone.joined || path.kind == picture::PathKind::point) continue;
    const ImU32 color = packed(path.kind == picture::PathKind::inner_boundary ? colors.inner_line : colors.line);
    const std::size_t path_end = path.first + path.count;
    for (std::size_t start = path.first; start + 1 < path_end; start += polyline_piece - 1) {
      const std::size_t count = std::min(polyline_piece, path_end - start);
      draw->AddPolyline(&line_buffer_[start], static_cast<int>(count), color, ImDrawFlags_None, zone.line_width);
    }
  }
  const float half = zone.dot_size / 2;
  const float radius = zone.marker_size / 2;
  for (const picture::Path& path : zone.paths) {
    const std::span<const ImVec2> points = std::span<const ImVec2>(line_buffer_).subspan(path.first, path.count);
    if (path.kind == picture::PathKind::point) {
      for (const ImVec2& p : points) draw->AddCircleFilled(p, radius, packed(colors.marker));
    } else {
      for (const ImVec2& p : points)
        draw->AddRectFilled(ImVec2(p.x - half, p.y - half), ImVec2(p.x + half, p.y + half), packed(colors.dot));
    }
  }

  if (zone.inset) draw_inset(draw, zone, origin, line_buffer_);

  // The body font, drawn at the labels' smaller size.
  for (const picture::Label& label : zone.labels) {
    const char* begin = label.text.data();
    const char* text_end = begin + label.text.size();
    const float width = fonts_.body->CalcTextSizeA(zone.label_size, FLT_MAX, 0.0f, begin, text_end).x;
    float x = label.at.x;
    if (label.align == picture::Align::center) x -= width / 2;
    if (label.align == picture::Align::right) x -= width;
    x = std::clamp(x, 0.0f, std::max(0.0f, zone.width - width));  // kept inside the box
    draw->AddText(fonts_.body, zone.label_size, at({x, label.at.y}), packed(colors.label), begin, text_end);
  }
  draw->PopClipRect();
}

}  // namespace quorvela
