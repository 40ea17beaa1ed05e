// Files dropped on the main screen, through the recording toolkit: one file of a known form converts
// exactly as its button would (bytes, text and colour), anything else is refused in red without a
// dialog or a conversion, and a drop while a frame's dialog or conversion runs is lost.
#include "app/file_drop.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/converter_app.h"
#include "convert/status_text.h"
#include "tests/app/recording_ui.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/summary_counts.h"

namespace quorvela {
namespace {

using testing::RecordingUi;
using testing::ScriptedDialog;
using testing::ScratchDir;
using testing::hex;
using testing::read_file;
using testing::utf8_path;
using testing::write_file;

constexpr std::string_view previous = "previous";  // CE0001.INT before each drop

struct Outcome {
  std::string status_text;
  picture::Color status_color;
  std::string output_hex;
  std::optional<picture::ZonePicture> zone{};  // the picture under the status line, if any
  std::vector<std::string> lines{};            // the texts under the picture
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << '"' << o.status_text << "\" rgba " << int{o.status_color.red} << "," << int{o.status_color.green}
             << "," << int{o.status_color.blue} << " [" << o.output_hex << "]"
             << (o.zone ? " picture of " + std::to_string(o.zone->record_count) + " records" : " no picture")
             << ", " << o.lines.size() << " lines under it";
}

// The whole screen with its status line, and the picture and lines under it after a success.
Outcome shown(const RecordingUi& ui, const ScratchDir& scratch) {
  constexpr std::size_t status_line = 7;
  const testing::Widget& status = ui.widgets.at(status_line);
  EXPECT_EQ(status.kind, testing::Widget::Kind::label);
  Outcome outcome{status.text, status.style.color.value_or(picture::Color{0, 0, 0, 0}),
                  hex(read_file(scratch.path() / "CE0001.INT"))};
  for (std::size_t i = status_line + 1; i < ui.widgets.size(); ++i) {
    const testing::Widget& widget = ui.widgets[i];
    if (widget.kind == testing::Widget::Kind::picture) outcome.zone = widget.zone;
    if (widget.kind == testing::Widget::Kind::label) outcome.lines.push_back(widget.text);
  }
  return outcome;
}

// Drops the paths on a fresh screen writing into the scratch folder, then paints one frame.
Outcome drop(const ScratchDir& scratch, std::vector<std::string> paths) {
  write_file(scratch.path() / "CE0001.INT", previous);
  RecordingUi ui;
  ScriptedDialog dialog{ui};  // no answers: a dialog shown would fail the test
  ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
  app.drop_files(std::move(paths));
  ui.begin_frame();
  app.update(ui);
  EXPECT_TRUE(dialog.calls.empty());
  return shown(ui, scratch);
}

// Picks the path with the button of the form on a fresh screen.
Outcome pick(const ScratchDir& scratch, std::string_view button, const std::string& path) {
  write_file(scratch.path() / "CE0001.INT", previous);
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
  dialog.answers = {path};
  ui.begin_frame(std::string(button));
  app.update(ui);
  return shown(ui, scratch);
}

constexpr std::string_view kml_button = "Загрузить KML и Конвертировать";
constexpr std::string_view txt_button = "Загрузить TXT и Конвертировать";
constexpr std::string_view xml_button = "Загрузить XML и Конвертировать";

TEST(FileDrop, OneFileConvertsAsItsFormsButtonWouldInAnyLetterCase) {
  const struct {
    std::string name;
    std::string content;
    std::string_view button;
    Outcome expected;
  } cases[] = {
      {"zone.kml", "<kml><coordinates>37.617778,55.755826,0 30.3141,59.9386 x</coordinates></kml>", kml_button,
       {"Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", success_color,
        "32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01", {}, {"1 часть: kml (2 точки)", "отброшено координат: 1 (строка 1 «x»)"}}},
      {"ZONE.KML", "<kml><coordinates>37.6,55.7</coordinates></Document></kml>", kml_button,
       {"Ошибка: XML ошибка: Expecting </kml> found </Document>", failure_color, hex(previous)}},
      {"Точки зоны.Txt", "37.617778,55.755826\n", txt_button,
       {"Успешно: 8 байт записано -> CE0001.INT", success_color, "32 C4 52 03 72 00 3E 02", {}, {"зона: 1 точка"}}},
      {"points.TXT", "1,2\nx,3\n", txt_button, {"Ошибка: invalid float literal", failure_color, hex(previous)}},
      {"zones.xml", "<Zones><Zone lat=\"55.755826\" lon=\"37.617778\"/><Zone lat=\"1\"/></Zones>", xml_button,
       {"Успешно: 1 точек записано, 8 байт -> CE0001.INT", success_color, "32 C4 52 03 72 00 3E 02", {},
        {"зона: 1 точка", "пропущено зон: 1 (на строке 1)"}}},
      {"ZONES.XmL", "<Zones><Zone lat=\"1\" lon=\"2\"/></Zones>", xml_button,
       {"Успешно: 1 точек записано, 8 байт -> CE0001.INT", success_color, "40 42 0F 00 80 84 1E 00", {},
        {"зона: 1 точка"}}},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    write_file(scratch.path() / utf8_path(c.name), c.content);
    const std::string path = scratch.at(c.name);
    const Outcome dropped = drop(scratch, {path});
    // A success shows the picture of the file and its lines, as the button does; the comparison
    // with the button's outcome below checks that it is the same picture.
    EXPECT_EQ(dropped.zone.has_value(), c.expected.status_color == success_color) << c.name;
    Outcome without_picture = dropped;
    without_picture.zone.reset();
    EXPECT_EQ(without_picture, c.expected) << c.name;
    EXPECT_EQ(dropped, pick(scratch, c.button, path)) << c.name;
  }
}

TEST(FileDrop, AMissingFileOfAKnownFormShowsTheSystemError) {
  ScratchDir scratch;
  const std::string path = scratch.at("gone.kml");
  const Outcome dropped = drop(scratch, {path});
  EXPECT_EQ(dropped.status_color, failure_color);
  EXPECT_EQ(dropped.output_hex, hex(previous));
  EXPECT_EQ(dropped, pick(scratch, kml_button, path));
}

TEST(FileDrop, AnythingElseIsRefusedInRedAndNothingIsWritten) {
  const std::string extensions = accepted_extensions();
  const std::string other_kind = "Ошибка: принимаются только файлы " + extensions;
  const std::string several = "Ошибка: перетащите только один файл " + extensions;
  const std::string folder = "Ошибка: это папка; перетащите файл " + extensions;
  const struct {
    std::vector<std::string> names;  // in the scratch folder; a name ending in "/" is a folder
    std::string expected;
  } cases[] = {
      {{"zone.csv"}, other_kind},
      {{"zone"}, other_kind},
      {{"kml"}, other_kind},
      {{"file.kml.bak"}, other_kind},
      {{"zone.kmlx"}, other_kind},
      {{"a.kml", "b.kml"}, several},
      {{"a.kml", "b.csv"}, several},
      {{"points.txt", "points.txt"}, several},
      {{"zones/"}, folder},
      {{"zones.kml/"}, folder},  // a folder is refused whatever its name
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    std::vector<std::string> paths;
    for (const std::string& name : c.names) {
      if (name.ends_with('/')) {
        std::filesystem::create_directory(scratch.path() / name.substr(0, name.size() - 1));
        paths.push_back(scratch.at(name.substr(0, name.size() - 1)));
      } else {
        write_file(scratch.path() / name, "<kml><coordinates>1,2</coordinates></kml>\n1,2\n");
        paths.push_back(scratch.at(name));
      }
    }
    EXPECT_EQ(drop(scratch, paths), (Outcome{c.expected, failure_color, hex(previous)})) << c.names.front();
  }
}

TEST(FileDrop, TheRefusalsNameTheExtensionsOfTheTable) {
  EXPECT_EQ(accepted_extensions(std::array{&kml_format, &txt_format, &xml_format}), ".kml, .txt или .xml");
  EXPECT_EQ(accepted_extensions(std::array{&kml_format, &xml_format}), ".kml или .xml");
  EXPECT_EQ(accepted_extensions(std::array{&txt_format}), ".txt");
  const std::string list = accepted_extensions();
  for (const InputFormat* format : input_formats)
    EXPECT_NE(list.find("." + std::string(format->extension)), std::string::npos) << format->name;
}

// A screen whose dialog or conversion receives a drop while it runs, as the window's message
// loop may hand one over during a modal dialog.
std::function<void()> during_work;
ConversionResult conversion_with_a_drop(const InputFormat&, std::string_view, std::string_view) {
  during_work();
  return testing::summary_with(1, 0, 8);
}

class DialogWithADrop final : public FileDialog {
 public:
  std::optional<std::string> answer;
  std::optional<std::string> pick_file(const FileFilter&) override {
    during_work();
    return answer;
  }
};

TEST(FileDrop, ADropWhileADialogOrAConversionRunsIsLost) {
  ScratchDir scratch;
  write_file(scratch.path() / "dropped.txt", "37.617778,55.755826\n");
  const struct {
    const char* what;
    std::optional<std::string> answer;  // of the dialog
    std::string expected;               // the status after the click and after later frames
  } cases[] = {
      {"during a dialog that is cancelled", std::nullopt, ""},
      {"during a conversion", "/in/picked.kml", "Успешно: 1 точек записано, 0 ошибок, 8 байт -> CE0001.INT"},
  };
  for (const auto& c : cases) {
    write_file(scratch.path() / "CE0001.INT", previous);
    DialogWithADrop dialog;
    dialog.answer = c.answer;
    const ButtonRow rows[] = {{kml_button, &kml_format}};
    ConverterApp app{dialog, rows, scratch.directory(), conversion_with_a_drop};
    during_work = [&] { app.drop_files({scratch.at("dropped.txt")}); };
    RecordingUi ui;
    ui.begin_frame(std::string(kml_button));
    app.update(ui);
    for (int frame = 0; frame < 3; ++frame) {
      ui.begin_frame();
      app.update(ui);
    }
    EXPECT_EQ(app.status_text, c.expected) << c.what;
    EXPECT_EQ(read_file(scratch.path() / "CE0001.INT"), previous) << c.what;  // the drop converted nothing
  }
}

TEST(FileDrop, IsHandledOnceInTheNextFrameAndANewDropReplacesTheStatus) {
  ScratchDir scratch;
  write_file(scratch.path() / "a.txt", "1,2\n");
  write_file(scratch.path() / "b.txt", "1,2\n3,4\n");
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
  app.drop_files({});  // an empty drop is no drop
  ui.begin_frame();
  app.update(ui);
  EXPECT_EQ(app.status_text, "");
  ASSERT_EQ(ui.widgets.size(), 8u);  // the note of what can be dropped in the status line's place
  EXPECT_EQ(ui.widgets.back().style.color, note_color);

  app.drop_files({scratch.at("a.txt")});
  EXPECT_EQ(app.status_text, "");  // nothing happens before the frame
  ui.begin_frame();
  app.update(ui);
  EXPECT_EQ(app.status_text, "Успешно: 8 байт записано -> CE0001.INT");
  std::filesystem::remove(scratch.path() / "CE0001.INT");
  ui.begin_frame();
  app.update(ui);  // the drop is not converted again
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "CE0001.INT"));

  app.drop_files({scratch.at("a.txt"), scratch.at("b.txt")});
  ui.begin_frame();
  app.update(ui);
  EXPECT_EQ(app.status_color, failure_color);
  app.drop_files({scratch.at("b.txt")});
  ui.begin_frame();
  app.update(ui);
  EXPECT_EQ(app.status_text, "Успешно: 16 байт записано -> CE0001.INT");
  EXPECT_EQ(app.status_color, success_color);
  EXPECT_TRUE(dialog.calls.empty());
}

TEST(FileDrop, ARefusedDropKeepsThePictureOfTheLastConversion) {
  ScratchDir scratch;
  write_file(scratch.path() / "a.txt", "1,2\n3,4\n");
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
  app.drop_files({scratch.at("a.txt")});
  ui.begin_frame();
  app.update(ui);
  const Outcome converted = shown(ui, scratch);
  ASSERT_TRUE(converted.zone);
  EXPECT_EQ(converted.zone->record_count, 2u);

  app.drop_files({scratch.at("a.csv")});
  ui.begin_frame();
  app.update(ui);
  const Outcome refused = shown(ui, scratch);
  EXPECT_EQ(refused.status_color, failure_color);
  EXPECT_EQ(refused.output_hex, converted.output_hex);
  EXPECT_EQ(refused.zone, converted.zone);
  EXPECT_EQ(converted.lines, std::vector<std::string>{"зона: 2 точки"});
  // Noted over the picture as the dropped file's before.
  EXPECT_EQ(refused.lines, (std::vector<std::string>{"предыдущий файл: a.txt", "зона: 2 точки"}));
}

}  // namespace
}  // namespace quorvela
