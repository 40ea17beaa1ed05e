// The main screen, frame by frame, through a recording toolkit and a scripted dialog: every
// widget with its text, size and colour, and how a click, a cancel or a conversion changes it.
#include "app/converter_app.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/platform/memory.h"
#include "convert/status_text.h"
#include "convert/readers/kml_reader.h"
#include "convert/readers/txt_reader.h"
#include "convert/readers/xml_zones_reader.h"
#include "picture/zone_picture.h"
#include "tests/support/os_text.h"
#include "tests/support/out_of_memory.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/summary_counts.h"
#include "app/file_drop.h"
#include "tests/app/recording_ui.h"

namespace quorvela {
namespace {

using testing::RecordingUi;
using testing::ScriptedDialog;
using testing::Widget;
using quorvela::testing::hex;

constexpr std::string_view kml_text = "Загрузить KML и Конвертировать";
constexpr std::string_view txt_text = "Загрузить TXT и Конвертировать";
constexpr std::string_view xml_text = "Загрузить XML и Конвертировать";

struct Status {
  std::string text;
  picture::Color color;
};

constexpr picture::Color amber{255, 184, 28, 255};
constexpr picture::Color grey{160, 160, 160, 255};

// The note of the empty screen names the forms that have no button (KMZ among them).
std::string expected_hint() {
  std::vector<const InputFormat*> dropped_only;
  for (const InputFormat* format : input_formats) {
    if (format != &kml_format && format != &txt_format && format != &xml_format) dropped_only.push_back(format);
  }
  return drop_hint(dropped_only);
}

// The whole screen as the toolkit must receive it, with or without a status line (the grey note
// of what can be dropped in its place before), a picture, the lines under it and the note over
// them of the file they are of.
std::vector<Widget> expected_screen(const std::optional<Status>& status,
                                    const std::optional<picture::ZonePicture>& zone = std::nullopt,
                                    const std::optional<ContentsLines>& contents = std::nullopt,
                                    const std::optional<std::string>& previous_file = std::nullopt) {
  std::vector<Widget> widgets = {
      testing::space(20),
      testing::label("Конвертер KML / TXT / XML -> CE0001.INT", LabelStyle{.heading = true, .size = 26, .color = {}}),
      testing::space(20),
      testing::button(std::string(kml_text), {300, 40}),
      testing::button(std::string(txt_text), {300, 40}),
      testing::button(std::string(xml_text), {300, 40}),
      testing::space(20),
  };
  if (status) {
    widgets.push_back(testing::label(status->text, LabelStyle{.heading = false, .size = {}, .color = status->color}));
  } else {
    widgets.push_back(testing::label(expected_hint(), LabelStyle{.heading = false, .size = {}, .color = grey}));
  }
  if (zone || previous_file) widgets.push_back(testing::space(20));
  if (previous_file) {
    widgets.push_back(
        testing::label("предыдущий файл: " + *previous_file, LabelStyle{.heading = false, .size = {}, .color = grey}));
  }
  if (zone) widgets.push_back(testing::picture(*zone));
  if (contents) {
    widgets.push_back(testing::space(10));
    widgets.push_back(
        testing::label_of_pieces(contents->contents, LabelStyle{.heading = false, .size = {}, .color = {}}));
    for (const std::string& warning : contents->warnings)
      widgets.push_back(testing::label(warning, LabelStyle{.heading = false, .size = {}, .color = amber}));
  }
  return widgets;
}

// Stand-in conversions: the path decides the outcome, and every call is recorded with the
// output directory it was given.
std::vector<std::string> conversion_calls;
std::vector<std::string> output_directories;

ConversionResult fake_conversion(const InputFormat&, std::string_view path, std::string_view output_directory) {
  conversion_calls.emplace_back(path);
  output_directories.emplace_back(output_directory);
  if (path == "/data/two points.kml") return testing::summary_with(2, 1, 16);
  if (path == "/data/one point") return testing::summary_with(1, 0, 8);
  return unexpected(ConversionError::from_os(platform::OsError{ENOENT}));
}

class MainScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    conversion_calls.clear();
    output_directories.clear();
  }

  // The stand-in conversions write nothing: in a working directory of its own the screen finds
  // no CE0001.INT to picture.
  quorvela::testing::WorkingScratchDir working;
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  ConverterApp app{dialog, main_screen_buttons(), std::string(working_directory), fake_conversion};
};

const Status kml_success{"Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", {0, 255, 0, 255}};
const Status txt_success{"Успешно: 8 байт записано -> CE0001.INT", {0, 255, 0, 255}};
const Status xml_success{"Успешно: 1 точек записано, 8 байт -> CE0001.INT", {0, 255, 0, 255}};
const Status not_found{"Ошибка: " + quorvela::testing::expected_os_text(ENOENT, "No such file or directory"),
                       {255, 0, 0, 255}};
// The stand-in conversions' summaries have no parts; the rejected tuple is warned of, though
// the stand-in kept none of them.
const ContentsLines two_points{{"зона: 2 точки"}, {"отброшено координат: 1"}};
const ContentsLines one_point{{"зона: 1 точка"}, {}};

TEST_F(MainScreen, StartsWithTheHeadingAndButtonsAndNoStatusLine) {
  EXPECT_EQ(app.status_text, "");
  EXPECT_EQ(app.status_color, (picture::Color{0, 0, 0, 0}));
  EXPECT_EQ(ui.frame(app), expected_screen(std::nullopt));
  EXPECT_EQ(ui.frame(app), expected_screen(std::nullopt));  // frames without input change nothing
  EXPECT_TRUE(dialog.calls.empty());
}

TEST_F(MainScreen, ShowsTheStatusInTheFrameOfTheClick) {
  const struct {
    std::string_view press;
    std::string path;
    Status status;
    ContentsLines contents;  // of the last success
    std::optional<std::string> previous_file;  // its name, after a failure
  } cases[] = {
      {kml_text, "/data/two points.kml", kml_success, two_points, {}},
      {txt_text, "/data/one point", txt_success, one_point, {}},
      {xml_text, "/data/one point", xml_success, one_point, {}},
      {kml_text, "/data/missing.kml", not_found, one_point, "one point"},
      {txt_text, "/data/x.txt", not_found, one_point, "one point"},
      {xml_text, "/data/x.xml", not_found, one_point, "one point"},
  };
  for (const auto& c : cases) {
    dialog.answers = {c.path};
    const std::vector<Widget> expected = expected_screen(c.status, std::nullopt, c.contents, c.previous_file);
    EXPECT_EQ(ui.frame(app, c.press), expected) << c.press << " " << c.path;
    EXPECT_EQ(app.status_text, c.status.text);
    EXPECT_EQ(app.status_color, c.status.color);
    EXPECT_EQ(ui.frame(app), expected);  // and it stays
  }
  // Each conversion got the path exactly as the dialog returned it, once.
  EXPECT_EQ(conversion_calls, (std::vector<std::string>{"/data/two points.kml", "/data/one point", "/data/one point",
                                                        "/data/missing.kml", "/data/x.txt", "/data/x.xml"}));
  // The window writes into its working directory.
  EXPECT_EQ(output_directories, std::vector<std::string>(6, std::string(working_directory)));
}

TEST_F(MainScreen, EachButtonOpensItsDialogWithItsOneFilterBeforeTheNextWidget) {
  const struct {
    std::string_view press;
    std::string_view name;
    std::string_view extension;
    std::size_t widgets_before;  // the pressed button is the last widget added
  } cases[] = {
      {kml_text, "KML", "kml", 4},
      {txt_text, "TXT", "txt", 5},
      {xml_text, "XML", "xml", 6},
  };
  for (const auto& c : cases) {
    dialog.calls.clear();
    dialog.answers = {std::nullopt};
    ui.frame(app, c.press);
    ASSERT_EQ(dialog.calls.size(), 1u) << c.press;
    EXPECT_EQ(dialog.calls[0].filter_name, c.name);
    EXPECT_EQ(dialog.calls[0].extension, c.extension);
    EXPECT_EQ(dialog.calls[0].widgets_before, c.widgets_before);
  }
}

TEST_F(MainScreen, ACancelledDialogLeavesTheStatusLineAsItWas) {
  // From each state: none, success, failure; then every button's dialog is cancelled.
  const struct {
    std::optional<std::string> setup_path;
    std::optional<Status> status;
    std::optional<ContentsLines> contents;
    std::optional<std::string> previous_file;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"/data/two points.kml", kml_success, two_points, std::nullopt},
      {"/data/missing.kml", not_found, two_points, "two points.kml"},  // a failure keeps the lines, noted
  };
  for (const auto& c : cases) {
    if (c.setup_path) {
      dialog.answers = {*c.setup_path};
      ui.frame(app, kml_text);
    }
    conversion_calls.clear();
    for (std::string_view press : {kml_text, txt_text, xml_text}) {
      dialog.answers = {std::nullopt};
      EXPECT_EQ(ui.frame(app, press), expected_screen(c.status, std::nullopt, c.contents, c.previous_file)) << press;
    }
    EXPECT_TRUE(conversion_calls.empty());
    EXPECT_EQ(app.status_text, c.status ? c.status->text : "");
    EXPECT_EQ(app.status_color, c.status ? c.status->color : (picture::Color{0, 0, 0, 0}));
  }
}

TEST_F(MainScreen, SuccessAfterFailureAndFailureAfterSuccessReplaceTheWholeLine) {
  const struct {
    std::string_view press;
    std::string path;
    Status status;
    std::optional<ContentsLines> contents;
    std::optional<std::string> previous_file;
  } steps[] = {
      {kml_text, "/data/missing.kml", not_found, std::nullopt, std::nullopt},
      {kml_text, "/data/two points.kml", kml_success, two_points, std::nullopt},
      {kml_text, "/data/missing.kml", not_found, two_points, "two points.kml"},
      {txt_text, "/data/one point", txt_success, one_point, std::nullopt},
      {txt_text, "/data/one point", txt_success, one_point, std::nullopt},  // the same outcome again: an equal line
      {xml_text, "/data/one point", xml_success, one_point, std::nullopt},
  };
  for (const auto& s : steps) {
    dialog.answers = {s.path};
    EXPECT_EQ(ui.frame(app, s.press), expected_screen(s.status, std::nullopt, s.contents, s.previous_file)) << s.path;
  }
}

// Clicks through to the program's own table and the real conversions: the dialog's filter, the
// file written (or left as it was) and the line shown.
TEST(MainScreenConversions, WriteTheFileAndShowTheOutcome) {
  const std::string previous = "previous";  // CE0001.INT before the click
  const struct {
    std::string_view press;
    FileFilter filter;
    std::string input;  // the content of the file the dialog returns
    std::string output_hex;
    Status status;
    std::string_view lines;  // under the picture after a success, each ended by a line feed
  } cases[] = {
      {kml_text, {"KML", "kml"}, "<kml><Placemark><coordinates>37.617778,55.755826,0 30.3141,59.9386 x</coordinates></Placemark></kml>",
       "32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01",
       {"Успешно: 2 точек записано, 1 ошибок, 16 байт -> CE0001.INT", {0, 255, 0, 255}},
       "1 часть: Placemark (2 точки)\nотброшено координат: 1 (строка 1 «x»)\n"},
      {kml_text, {"KML", "kml"}, "<kml><Placemark><coordinates>37.6,55.7</coordinates></Document></kml>", hex(previous),
       {"Ошибка: XML ошибка: Expecting </Placemark> found </Document>", {255, 0, 0, 255}}, ""},
      {txt_text, {"TXT", "txt"}, "37.617778,55.755826\n", "32 C4 52 03 72 00 3E 02",
       {"Успешно: 8 байт записано -> CE0001.INT", {0, 255, 0, 255}}, "зона: 1 точка\n"},
      {txt_text, {"TXT", "txt"}, "1,2\nx,3\n", hex(previous), {"Ошибка: invalid float literal", {255, 0, 0, 255}}, ""},
      {xml_text, {"XML", "xml"}, "<Zones><Zone lat=\"55.755826\" lon=\"37.617778\"/><Zone lat=\"1\"/></Zones>",
       "32 C4 52 03 72 00 3E 02", {"Успешно: 1 точек записано, 8 байт -> CE0001.INT", {0, 255, 0, 255}},
       "зона: 1 точка\nпропущено зон: 1 (на строке 1)\n"},
  };
  for (const auto& c : cases) {
    quorvela::testing::ScratchDir scratch;
    const std::filesystem::path input = scratch.path() / "input";
    const std::filesystem::path output = scratch.path() / "CE0001.INT";
    quorvela::testing::write_file(input, c.input);
    quorvela::testing::write_file(output, previous);
    RecordingUi ui;
    ScriptedDialog dialog{ui};
    ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
    dialog.answers = {scratch.at("input")};
    ui.frame(app, c.press);
    ASSERT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(FileFilter(dialog.calls[0].filter_name, dialog.calls[0].extension), c.filter) << c.press;
    // A success adds the picture of the file under the status line and its lines under it
    // (their content is tested below).
    const bool success = c.status.color == success_color;
    const std::vector<Widget> screen = expected_screen(c.status);
    ASSERT_EQ(ui.widgets.size() > screen.size(), success) << c.input;
    EXPECT_EQ(std::vector<Widget>(ui.widgets.begin(), ui.widgets.begin() + 8), screen) << c.input;
    if (success) {
      EXPECT_EQ(ui.widgets[9].kind, Widget::Kind::picture) << c.input;
      std::string lines;
      for (std::size_t i = 11; i < ui.widgets.size(); ++i) lines += ui.widgets[i].text + "\n";
      EXPECT_EQ(lines, c.lines) << c.input;
    }
    EXPECT_EQ(hex(quorvela::testing::read_file(output)), c.output_hex) << c.input;
  }
}

TEST(MainScreenConversions, AFileThatCannotBeOpenedShowsTheSystemError) {
  quorvela::testing::ScratchDir scratch;
  for (std::string_view press : {kml_text, txt_text, xml_text}) {
    RecordingUi ui;
    ScriptedDialog dialog{ui};
    ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
    dialog.answers = {scratch.at("missing")};
    ui.frame(app, press);
    // Both systems give a missing file the code 2 (ENOENT, ERROR_FILE_NOT_FOUND).
    const std::string error = "Ошибка: " + testing::expected_os_text(2, "No such file or directory");
    EXPECT_EQ(ui.widgets, expected_screen(Status{error, {255, 0, 0, 255}})) << press;
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "CE0001.INT"));
}

// The picture under the status line: what CE0001.INT holds after the last success.
class Preview : public ::testing::Test {
 protected:
  // One frame with a click on `press`, whose dialog returns a file holding `input`.
  const std::vector<Widget>& convert(std::string_view press, std::string_view input) {
    quorvela::testing::write_file(scratch.path() / "input", input);
    dialog.answers = {scratch.at("input")};
    return ui.frame(app, press);
  }
  static picture::ZonePicture picture_of(const std::vector<PointRecord>& records, float scale = 1) {
    return picture::build_zone_picture(records, picture::preview_layout, scale);
  }

  quorvela::testing::ScratchDir scratch;
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  ConverterApp app{dialog, main_screen_buttons(), scratch.directory()};
};

constexpr std::string_view three_points_kml =
    "<kml><Placemark><coordinates>37.617778,55.755826 30.3141,59.9386 -0.5,-33.25</coordinates></Placemark></kml>";
const std::vector<PointRecord> three_points = {{55755826, 37617778}, {59938600, 30314100}, {-33250000, -500000}};
const Status three_points_status{"Успешно: 3 точек записано, 0 ошибок, 24 байт -> CE0001.INT", {0, 255, 0, 255}};
// Coordinates in a Placemark without a geometry: one part of another shape, named by the element.
const ContentsLines three_points_lines{{"1 часть:", "Placemark (3 точки)"}, {}};
// Where the picture stands among the widgets of a screen that shows one.
constexpr std::size_t picture_at = 9;

TEST_F(Preview, NoneBeforeTheFirstSuccessThenThePictureOfTheFile) {
  EXPECT_EQ(ui.frame(app), expected_screen(std::nullopt));
  EXPECT_FALSE(app.preview);
  // A failure first shows no picture either.
  const Status failure{"Ошибка: XML ошибка: Expecting </a> found </b>", {255, 0, 0, 255}};
  EXPECT_EQ(convert(kml_text, "<kml><a></b></kml>"), expected_screen(failure));

  const picture::ZonePicture expected = picture_of(three_points);
  EXPECT_EQ(convert(kml_text, three_points_kml), expected_screen(three_points_status, expected, three_points_lines));
  EXPECT_EQ(ui.frame(app), expected_screen(three_points_status, expected, three_points_lines));  // and it stays
  // The picture holds the file's records: their count, their box and its corner texts.
  const picture::ZonePicture& shown = *ui.widgets.at(picture_at).zone;
  EXPECT_EQ(shown.record_count, 3u);
  EXPECT_EQ(shown.range, (RecordRange{-33250000, 59938600, -500000, 37617778, 0}));
  ASSERT_EQ(shown.labels.size(), 2u);
  EXPECT_EQ(shown.labels[0].text, "59.938600, -0.500000");
  EXPECT_EQ(shown.labels[1].text, "-33.250000, 37.617778");
  EXPECT_EQ(shown.line.size(), 3u);
}

TEST_F(Preview, AFailureOrACancelKeepsItAndTheNextSuccessReplacesIt) {
  convert(kml_text, three_points_kml);
  const picture::ZonePicture first = picture_of(three_points);
  const Status xml_failure{"Ошибка: XML ошибка: Expecting </a> found </b>", {255, 0, 0, 255}};
  const struct {
    std::string_view press;
    std::optional<std::string> input;  // nothing: the dialog is cancelled
    Status status;
  } steps[] = {
      {txt_text, "1,2\nx,3\n", {"Ошибка: invalid float literal", {255, 0, 0, 255}}},
      {kml_text, std::nullopt, {"Ошибка: invalid float literal", {255, 0, 0, 255}}},
      {kml_text, "<kml><a></b></kml>", xml_failure},
  };
  for (const auto& s : steps) {
    if (s.input) {
      convert(s.press, *s.input);
    } else {
      dialog.answers = {std::nullopt};
      ui.frame(app, s.press);
    }
    EXPECT_EQ(ui.widgets, expected_screen(s.status, first, three_points_lines, "input")) << s.press;
    EXPECT_EQ(hex(quorvela::testing::read_file(scratch.path() / "CE0001.INT")),
              "32 C4 52 03 72 00 3E 02 28 97 92 03 74 8E CE 01 30 A5 04 FE E0 5E F8 FF");
  }
  // A file that cannot be opened fails the XML form too.
  dialog.answers = {scratch.at("missing.xml")};
  ui.frame(app, xml_text);
  EXPECT_EQ(ui.widgets.at(picture_at + 1), testing::picture(first));  // under the note
  EXPECT_EQ(convert(txt_text, "10.5,-20.25\n"),
            expected_screen(Status{"Успешно: 8 байт записано -> CE0001.INT", {0, 255, 0, 255}},
                            picture_of({{-20250000, 10500000}}), ContentsLines{{"зона: 1 точка"}, {}}));
}

TEST_F(Preview, IsBuiltForThePixelsOfTheDisplay) {
  ui.scale = 2;
  convert(kml_text, three_points_kml);
  const picture::ZonePicture& shown = *ui.widgets.at(picture_at).zone;
  EXPECT_EQ(shown, picture_of(three_points, 2));
  EXPECT_EQ(shown.width, 1280);
  EXPECT_EQ(shown.height, 520);
  EXPECT_EQ(shown.label_size, 26);
}

TEST_F(Preview, AnEmptyFileSaysThatItHoldsNoPoints) {
  EXPECT_EQ(convert(kml_text, "<kml></kml>"),
            expected_screen(Status{"Успешно: 0 точек записано, 0 ошибок, 0 байт -> CE0001.INT", {0, 255, 0, 255}},
                            picture_of({}),
                            ContentsLines{{"зона: 0 точек"},
                                          {"ни одной точки не записано: CE0001.INT пуст (в файле нет координат)"}}));
  const picture::ZonePicture& shown = *ui.widgets.at(picture_at).zone;
  EXPECT_TRUE(shown.line.empty());
  ASSERT_EQ(shown.labels.size(), 1u);
  EXPECT_EQ(shown.labels[0].text, "Нет точек");
}

// The lines under the picture: what the last success wrote, quiet, then its warnings in amber.
constexpr std::string_view parts_kml =
    "<kml><Document>"
    "<Placemark><name>Участок</name><Polygon>"
    "<outerBoundaryIs><LinearRing><coordinates>30,50 31,50 31,51 30,51 30,50</coordinates></LinearRing></outerBoundaryIs>"
    "<innerBoundaryIs><LinearRing><coordinates>30.2,50.2 30.8,50.2 30.8,50.8 30.2,50.2</coordinates></LinearRing>"
    "</innerBoundaryIs></Polygon></Placemark>"
    "<Placemark><name>Метка</name><Point><coordinates>32,52</coordinates></Point></Placemark>"
    "</Document></kml>";
constexpr std::string_view polygon_kml =
    "<kml><Placemark><name>Участок</name><Polygon><outerBoundaryIs><LinearRing>"
    "<coordinates>30,50 31,50 31,51 30,51 30,50</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></kml>";
const Status parts_status{"Успешно: 10 точек записано, 0 ошибок, 80 байт -> CE0001.INT", {0, 255, 0, 255}};
const Status polygon_status{"Успешно: 5 точек записано, 0 ошибок, 40 байт -> CE0001.INT", {0, 255, 0, 255}};
const ContentsLines parts_lines{
    {"3 части:", "внешний контур «Участок» (5 точек),", "внутренний контур «Участок» (4),", "точка «Метка» (1)"},
    {"3 части записаны подряд в одну зону", "внутренний контур записан как часть зоны"}};
const ContentsLines polygon_lines{{"1 часть:", "внешний контур «Участок» (5 точек)"}, {}};

std::vector<PointRecord> records_of(std::string_view coordinates) {
  std::vector<PointRecord> records;
  std::size_t at = 0;
  while (at < coordinates.size()) {
    const std::size_t comma = coordinates.find(',', at);
    const std::size_t end = std::min(coordinates.find(' ', comma), coordinates.size());
    const double lon = std::stod(std::string(coordinates.substr(at, comma - at)));
    const double lat = std::stod(std::string(coordinates.substr(comma + 1, end - comma - 1)));
    records.push_back({static_cast<std::int32_t>(std::lround(lat * 1e6)), static_cast<std::int32_t>(std::lround(lon * 1e6))});
    at = end + 1;
  }
  return records;
}

TEST_F(Preview, AMultiPartFileShowsItsPartsApartAndItsWarningsInAmber) {
  const std::vector<PointRecord> records =
      records_of("30,50 31,50 31,51 30,51 30,50 30.2,50.2 30.8,50.2 30.8,50.8 30.2,50.2 32,52");
  const std::vector<RecordPart> parts = {{0, 5, 0, PartShape::outer_boundary, 0},
                                         {5, 4, 0, PartShape::inner_boundary, 0},
                                         {9, 1, 0, PartShape::point, 1}};
  const picture::ZonePicture expected =
      picture::build_zone_picture(records, parts, picture::preview_layout, 1);
  EXPECT_EQ(convert(kml_text, parts_kml), expected_screen(parts_status, expected, parts_lines));
  const picture::ZonePicture& shown = *ui.widgets.at(picture_at).zone;
  // Three paths: the outer ring, the inner one in its own colour, the Point as a marker.
  ASSERT_EQ(shown.paths.size(), 3u);
  EXPECT_EQ(shown.paths[0].kind, picture::PathKind::line);
  EXPECT_EQ(shown.paths[1].kind, picture::PathKind::inner_boundary);
  EXPECT_EQ(shown.paths[2], (picture::Path{9, 1, picture::PathKind::point}));
  EXPECT_EQ(ui.frame(app), expected_screen(parts_status, expected, parts_lines));  // and it stays
}

TEST_F(Preview, OneCleanPolygonShowsOneQuietLineAndNoWarning) {
  const std::vector<Widget>& screen = convert(kml_text, polygon_kml);
  ASSERT_EQ(screen.size(), picture_at + 3);
  EXPECT_EQ(screen[picture_at + 1], testing::space(10));
  EXPECT_EQ(screen.back(),
            testing::label_of_pieces(polygon_lines.contents, LabelStyle{.heading = false, .size = {}, .color = {}}));
  EXPECT_EQ(screen, expected_screen(polygon_status,
                                    picture::build_zone_picture(records_of("30,50 31,50 31,51 30,51 30,50"),
                                                                picture::preview_layout, 1),
                                    polygon_lines));
}

TEST_F(Preview, AFailureKeepsTheLinesAndTheNextSuccessReplacesThem) {
  convert(kml_text, parts_kml);
  const picture::ZonePicture parts_picture = *ui.widgets.at(picture_at).zone;
  const Status xml_failure{"Ошибка: XML ошибка: Expecting </a> found </b>", {255, 0, 0, 255}};
  EXPECT_EQ(convert(kml_text, "<kml><a></b></kml>"),
            expected_screen(xml_failure, parts_picture, parts_lines, "input"));
  dialog.answers = {std::nullopt};  // a cancel too
  EXPECT_EQ(ui.frame(app, txt_text), expected_screen(xml_failure, parts_picture, parts_lines, "input"));
  // A refused drop is a failure as well.
  app.drop_files({scratch.at("zone.csv")});
  ui.frame(app);
  EXPECT_EQ(app.status_color, failure_color);
  const std::vector<Widget> kept = expected_screen(xml_failure, parts_picture, parts_lines, "input");
  EXPECT_EQ(std::vector<Widget>(ui.widgets.begin() + picture_at, ui.widgets.end()),
            std::vector<Widget>(kept.begin() + picture_at, kept.end()));

  const std::vector<Widget>& after = convert(kml_text, polygon_kml);
  EXPECT_EQ(after.size(), picture_at + 3);
  EXPECT_EQ(after.back().pieces, polygon_lines.contents);
  EXPECT_EQ(app.contents, polygon_lines);
  // TXT and XML files have no parts: one quiet line of their points.
  EXPECT_EQ(convert(txt_text, "30,50\n31,50\n").back().text, "зона: 2 точки");
  EXPECT_EQ(convert(xml_text, "<Zones><Zone lat=\"50\" lon=\"30\"/></Zones>").back().text, "зона: 1 точка");
}

TEST_F(Preview, TheLinesAreInPointsForTheToolkitToScale) {
  ui.scale = 2;
  EXPECT_EQ(convert(kml_text, parts_kml),
            expected_screen(parts_status,
                            picture::build_zone_picture(records_of("30,50 31,50 31,51 30,51 30,50 30.2,50.2 "
                                                                   "30.8,50.2 30.8,50.8 30.2,50.2 32,52"),
                                                        std::vector<RecordPart>{{0, 5, 0, PartShape::outer_boundary, 0},
                                                                                {5, 4, 0, PartShape::inner_boundary, 0},
                                                                                {9, 1, 0, PartShape::point, 1}},
                                                        picture::preview_layout, 2),
                            parts_lines));
  EXPECT_EQ(ui.widgets.at(picture_at).zone->marker_size, 20);  // 2.5 dots of 4 points, at 2 pixels a point
}

// Whose the kept picture and lines are: noted in grey right over the picture from a failure after
// a success until the next success; a cancel changes nothing, a failure with nothing kept notes
// nothing.
TEST_F(Preview, AfterAFailureThePictureIsNotedAsThePreviousFilesUntilTheNextSuccess) {
  const auto convert_named = [&](std::string_view press, const std::string& name, std::string_view input) {
    quorvela::testing::write_file(scratch.path() / quorvela::testing::utf8_path(name), input);
    dialog.answers = {scratch.at(name)};
    return ui.frame(app, press);
  };
  const LabelStyle grey_style{.heading = false, .size = {}, .color = grey};
  const Status xml_failure{"Ошибка: XML ошибка: Expecting </a> found </b>", {255, 0, 0, 255}};

  EXPECT_EQ(convert_named(kml_text, "broken.kml", "<kml><a></b></kml>"), expected_screen(xml_failure));
  EXPECT_FALSE(app.previous_file);

  convert_named(kml_text, "zone.kml", three_points_kml);
  const picture::ZonePicture zone = picture_of(three_points);
  EXPECT_EQ(ui.widgets, expected_screen(three_points_status, zone, three_points_lines));
  EXPECT_FALSE(app.previous_file);

  const std::vector<Widget> noted = expected_screen(xml_failure, zone, three_points_lines, "zone.kml");
  EXPECT_EQ(convert_named(kml_text, "broken.kml", "<kml><a></b></kml>"), noted);
  EXPECT_EQ(app.previous_file, "предыдущий файл: zone.kml");
  EXPECT_EQ(noted.at(picture_at), testing::label("предыдущий файл: zone.kml", grey_style));
  EXPECT_EQ(noted.at(picture_at + 1), testing::picture(zone));
  EXPECT_EQ(ui.frame(app), noted);  // and it stays
  dialog.answers = {std::nullopt};
  EXPECT_EQ(ui.frame(app, txt_text), noted);  // a cancel changes nothing
  // A second failure keeps the name of the file pictured, not of the file that failed before.
  EXPECT_EQ(convert_named(txt_text, "bad.txt", "1,2\nx,3\n"),
            expected_screen(Status{"Ошибка: invalid float literal", {255, 0, 0, 255}}, zone, three_points_lines,
                                   "zone.kml"));

  // The next success pictures its own file, without a note; a failure after it names that file.
  convert_named(txt_text, "точки.txt", "10.5,-20.25\n");
  EXPECT_FALSE(app.previous_file);
  const picture::ZonePicture points = picture_of({{-20250000, 10500000}});
  const ContentsLines point{{"зона: 1 точка"}, {}};
  EXPECT_EQ(ui.widgets, expected_screen(Status{"Успешно: 8 байт записано -> CE0001.INT", {0, 255, 0, 255}}, points, point));
  dialog.answers = {scratch.at("missing.xml")};
  ui.frame(app, xml_text);
  EXPECT_EQ(ui.widgets.at(picture_at), testing::label("предыдущий файл: точки.txt", grey_style));
  EXPECT_EQ(ui.widgets.at(picture_at + 1), testing::picture(points));
}

TEST(PreviousFileNote, NamesTheFileWithoutItsFolderOnOneShortLine) {
  const std::string forty(40, 'z');
  const struct {
    std::string path;
    std::string note;
  } cases[] = {
      {"/home/operator/Зоны/zone.kml", "предыдущий файл: zone.kml"},
      {"zone.kml", "предыдущий файл: zone.kml"},
      {"/data/участок № 5.txt", "предыдущий файл: участок № 5.txt"},
      {"/data/" + forty, "предыдущий файл: " + forty},
      {"/data/" + forty + ".kml", "предыдущий файл: " + forty + "…"},
      {"/data/абвгдеёжзийклмнопрстуфхцчшщъыьэюяабвгдеёжз.xml",
       "предыдущий файл: абвгдеёжзийклмнопрстуфхцчшщъыьэюяабвгдеё…"},  // cut at a letter, not a byte
      {"/data/две\nстроки.kml", "предыдущий файл: две строки.kml"},
#ifdef _WIN32
      {"C:\\Users\\operator\\zone.kml", "предыдущий файл: zone.kml"},
      {"Z:/data\\zone.kml", "предыдущий файл: zone.kml"},
      {"C:zone.kml", "предыдущий файл: zone.kml"},
#else
      {"/data/a\\b.kml", "предыдущий файл: a\\b.kml"},  // a backslash is a letter of a name here
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(previous_file_note(c.path), c.note) << c.path;
}

// Before the first conversion, in the status line's place: which forms can also be dropped.
TEST_F(MainScreen, TheEmptyScreenNotesTheFormsThatCanBeDroppedUntilTheFirstConversion) {
  const std::vector<Widget>& start = ui.frame(app);
  ASSERT_EQ(start.size(), 8u);
  EXPECT_EQ(start.back().style, (LabelStyle{.heading = false, .size = {}, .color = grey}));
  // KMZ has no button of its own; each form that has one is left out.
  EXPECT_TRUE(start.back().text.starts_with("Файлы KMZ")) << start.back().text;
  EXPECT_TRUE(start.back().text.ends_with(" можно перетащить в окно")) << start.back().text;
  for (std::string_view button_form : {"KML,", "KML ", "TXT", "XML"})
    EXPECT_EQ(start.back().text.find(button_form), std::string::npos) << start.back().text;
  dialog.answers = {std::nullopt};
  EXPECT_EQ(ui.frame(app, kml_text), start);  // a cancel is no conversion

  // Any conversion's line takes its place for good, a failure's too.
  dialog.answers = {"/data/missing.kml"};
  EXPECT_EQ(ui.frame(app, kml_text), expected_screen(not_found));
  dialog.answers = {"/data/two points.kml"};
  ui.frame(app, kml_text);
  for (const Widget& widget : ui.widgets) EXPECT_NE(widget.style.color, grey) << widget;
}

TEST(DropHint, NamesEveryFormWithoutAButton) {
  const InputFormat geojson{"GeoJSON", "geojson", read_kml, kml_success_text};
  const InputFormat gpx{"GPX", "gpx", read_kml, kml_success_text};
  EXPECT_EQ(drop_hint(std::array{&kmz_format}), "Файлы KMZ можно перетащить в окно");
  EXPECT_EQ(drop_hint(std::array{&kmz_format, &gpx}), "Файлы KMZ и GPX можно перетащить в окно");
  EXPECT_EQ(drop_hint(std::array{&kmz_format, &geojson, &gpx}), "Файлы KMZ, GeoJSON и GPX можно перетащить в окно");
  EXPECT_EQ(drop_hint(std::span<const InputFormat* const>{}), "");
  // A screen of fewer buttons names the forms it leaves to a drop.
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  const ButtonRow rows[] = {{kml_text, &kml_format}, {txt_text, &txt_format}};
  ConverterApp app{dialog, rows};
  const std::string hint = ui.frame(app).back().text;
  EXPECT_TRUE(hint.starts_with("Файлы KMZ")) << hint;
  EXPECT_NE(hint.find("XML"), std::string::npos) << hint;
  EXPECT_EQ(hint.find("TXT"), std::string::npos) << hint;
}

// A drop of another kind is refused in red with every extension the table accepts, the forms
// without a button among them; the picture kept is noted as the previous file's.
TEST_F(Preview, ARefusedDropNamesEveryAcceptedExtension) {
  app.drop_files({scratch.at("zone.csv")});
  const std::string refusal = "Ошибка: принимаются только файлы " + accepted_extensions();
  EXPECT_EQ(ui.frame(app), expected_screen(Status{refusal, {255, 0, 0, 255}}));
  EXPECT_TRUE(refusal.starts_with("Ошибка: принимаются только файлы .kml, .kmz, ")) << refusal;
  for (const InputFormat* format : input_formats)
    EXPECT_NE(refusal.find("." + std::string(format->extension)), std::string::npos) << format->name;

  convert(kml_text, three_points_kml);
  app.drop_files({scratch.at("zone.csv")});
  EXPECT_EQ(ui.frame(app),
            expected_screen(Status{refusal, {255, 0, 0, 255}}, picture_of(three_points), three_points_lines, "input"));
}

// A conversion that runs out of memory shows the system's text in red and keeps the file.

TEST(MainScreenConversions, RunningOutOfMemoryShowsTheSystemErrorAndKeepsTheFile) {
  quorvela::testing::ScratchDir scratch;
  quorvela::testing::write_file(scratch.path() / "input", "1,2\n");
  quorvela::testing::write_file(scratch.path() / "CE0001.INT", "previous");
  const InputFormat format{"TXT", "txt", quorvela::testing::out_of_memory, txt_success_text};
  const ButtonRow rows[] = {{kml_text, &format}, {txt_text, &format}, {xml_text, &format}};
  RecordingUi ui;
  ScriptedDialog dialog{ui};
  ConverterApp app{dialog, rows, scratch.directory()};
  dialog.answers = {scratch.at("input")};
  ui.frame(app, txt_text);
  const std::string error = "Ошибка: " + os_error_text(platform::out_of_memory());
  EXPECT_EQ(ui.widgets, expected_screen(Status{error, {255, 0, 0, 255}}));
  EXPECT_EQ(quorvela::testing::read_file(scratch.path() / "CE0001.INT"), "previous");
}

}  // namespace
}  // namespace quorvela
