// Test doubles for the main screen: a toolkit that records every widget of a frame and reports a
// click on the button it is told to press, and a dialog that answers from a script.
#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/file_dialog.h"
#include "app/ui.h"

namespace quorvela::testing {

struct Widget {
  enum class Kind { space, label, button, picture };
  Kind kind;
  std::string text;
  float height = 0;    // of a space
  LabelStyle style{};  // of a label
  Size min_size{};     // of a button
  std::optional<picture::ZonePicture> zone{};  // of a picture
  std::vector<std::string> pieces{};           // of a label of pieces; `text` joins them

  friend bool operator==(const Widget&, const Widget&) = default;
};

inline Widget space(float height) { return {Widget::Kind::space, "", height, {}, {}}; }
inline Widget label(std::string text, LabelStyle style) { return {Widget::Kind::label, std::move(text), 0, style, {}}; }
inline Widget button(std::string text, Size min_size) { return {Widget::Kind::button, std::move(text), 0, {}, min_size}; }
inline Widget picture(picture::ZonePicture zone) { return {Widget::Kind::picture, "", 0, {}, {}, std::move(zone)}; }
inline Widget label_of_pieces(std::vector<std::string> pieces, LabelStyle style) {
  std::string text;
  for (const std::string& piece : pieces) text += (text.empty() ? "" : " ") + piece;
  return {Widget::Kind::label, std::move(text), 0, style, {}, {}, std::move(pieces)};
}

inline std::ostream& operator<<(std::ostream& out, const Widget& w) {
  switch (w.kind) {
    case Widget::Kind::space: return out << "space(" << w.height << ")";
    case Widget::Kind::picture:
      return out << "picture(" << w.zone->width << "x" << w.zone->height << ", " << w.zone->record_count
                 << " records, " << w.zone->line.size() << " points kept, " << w.zone->labels.size() << " labels)";
    case Widget::Kind::button:
      return out << "button(\"" << w.text << "\", " << w.min_size.width << "x" << w.min_size.height << ")";
    case Widget::Kind::label:
      out << "label(\"" << w.text << "\"" << (w.style.heading ? ", heading" : "");
      if (!w.pieces.empty()) out << ", " << w.pieces.size() << " pieces";
      if (w.style.size) out << ", size " << *w.style.size;
      if (w.style.color) {
        out << ", rgba " << int{w.style.color->red} << "," << int{w.style.color->green} << ","
            << int{w.style.color->blue} << "," << int{w.style.color->alpha};
      }
      return out << ")";
  }
  return out;
}

class RecordingUi final : public Ui {
 public:
  // Starts a new frame in which the button with this text (if any) reports a click.
  void begin_frame(std::optional<std::string> press = std::nullopt) {
    widgets.clear();
    press_ = std::move(press);
  }

  // One frame of the app, with a click on the button with this text if any; the frame's widgets.
  const std::vector<Widget>& frame(App& app, std::optional<std::string_view> press = std::nullopt) {
    begin_frame(press ? std::optional<std::string>(*press) : std::nullopt);
    app.update(*this);
    return widgets;
  }

  void space(float height) override { widgets.push_back(testing::space(height)); }
  void label(std::string_view text, const LabelStyle& style) override {
    widgets.push_back(testing::label(std::string(text), style));
  }
  void label_of_pieces(std::span<const std::string> pieces, const LabelStyle& style) override {
    widgets.push_back(testing::label_of_pieces({pieces.begin(), pieces.end()}, style));
  }
  bool button(std::string_view text, Size min_size) override {
    widgets.push_back(testing::button(std::string(text), min_size));
    return press_ && *press_ == text;
  }
  float pixels_per_point() const override { return scale; }
  void picture(const picture::ZonePicture& zone) override { widgets.push_back(testing::picture(zone)); }

  float scale = 1;  // what pixels_per_point reports

  std::vector<Widget> widgets;

 private:
  std::optional<std::string> press_;
};

class ScriptedDialog final : public FileDialog {
 public:
  struct Call {
    std::string filter_name;
    std::string extension;
    std::size_t widgets_before;  // widgets of the frame added when the dialog was shown
  };

  explicit ScriptedDialog(const RecordingUi& ui) : ui_(ui) {}

  // The answers of the next dialogs, in order: a path, or nothing for a cancel.
  std::deque<std::optional<std::string>> answers;
  std::vector<Call> calls;

  std::optional<std::string> pick_file(const FileFilter& filter) override {
    calls.push_back({std::string(filter.name), std::string(filter.extension), ui_.widgets.size()});
    if (answers.empty()) {
      ADD_FAILURE() << "a dialog was shown that the test did not expect";
      return std::nullopt;
    }
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }

 private:
  const RecordingUi& ui_;
};

}  // namespace quorvela::testing
