// The main screen and its state: a heading, three buttons that each pick a file and convert it,
// the status line, the picture of the CE0001.INT last written and a few lines under it of what
// it holds. A click is handled in the frame
// that reports it, a drop in the next frame, so that frame shows the new status and picture.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/file_dialog.h"
#include "app/ui.h"
#include "convert/conversion.h"
#include "convert/conversion_result.h"
#include "convert/formats.h"
#include "convert/records/output_file.h"

namespace quorvela {

// One button of the main screen: its text and the input form it converts (whose name and
// extension make its dialog's filter).
struct ButtonRow {
  std::string_view text;
  const InputFormat* format;
};

// The KML, TXT and XML rows, top to bottom.
std::span<const ButtonRow> main_screen_buttons();

inline constexpr std::string_view heading_text = "Конвертер KML / TXT / XML -> CE0001.INT";
inline constexpr float section_space = 20;
inline constexpr Size button_min_size{300, 40};

// Space between the status line and the picture of what CE0001.INT holds.
inline constexpr float preview_space = 20;
// Space between the picture and the lines under it.
inline constexpr float contents_space = 10;

// The note over a picture kept after a failure: "предыдущий файл: zone.kml", the file's name
// without its folder, cut after previous_file_characters characters.
std::string previous_file_note(std::string_view path);
inline constexpr std::size_t previous_file_characters = 40;

// What the last successful conversion wrote, in words: the quiet line of its contents, in the
// pieces it may wrap between, then each warning of its account.
struct ContentsLines {
  std::vector<std::string> contents;
  std::vector<std::string> warnings;

  friend bool operator==(const ContentsLines&, const ContentsLines&) = default;
};

ContentsLines contents_lines(const ConversionSummary& summary);

// How a file of a form is converted: the pipeline's convert(); tests stand in their own.
using Conversion = ConversionResult (*)(const InputFormat& format, std::string_view input_path,
                                        std::string_view output_directory);

// What converting a file came to: the status line to show, and the summary when it succeeded,
// so CE0001.INT was written anew from the file at `path`.
struct ConversionOutcome {
  std::string status_text;
  picture::Color status_color;
  std::optional<ConversionSummary> summary;
  std::string path;
};

// Converts the file at `path`, of the form, into output_directory: a button's pick or a drop.
ConversionOutcome convert_file(const InputFormat& format, std::string_view path, std::string_view output_directory,
                               Conversion conversion);

// Picks a file of the row's form through the dialog and converts it; nothing when the dialog was
// cancelled or failed, which changes nothing on the screen.
std::optional<ConversionOutcome> pick_and_convert(FileDialog& dialog, const ButtonRow& row,
                                                  std::string_view output_directory, Conversion conversion);

class ConverterApp final : public App {
 public:
  // The window program writes into its working directory with convert(); tests pass a folder
  // and a conversion of their own.
  explicit ConverterApp(FileDialog& dialog, std::span<const ButtonRow> buttons = main_screen_buttons(),
                        std::string output_directory = std::string(working_directory), Conversion conversion = convert)
      : dialog_(dialog),
        buttons_(buttons),
        output_directory_(std::move(output_directory)),
        conversion_(conversion),
        drop_hint_(drop_hint_for(buttons)) {}

  // Draws the whole screen for one frame and handles a drop since the last frame and a click
  // on any button.
  void update(Ui& ui) override;

  // Keeps the files for the next frame, which converts one of a known form as its button
  // would, or refuses the drop in red. A drop while a frame's dialog or conversion runs is
  // lost, like a click on the frozen window.
  void drop_files(std::vector<std::string> paths) override;

  std::string status_text;
  picture::Color status_color{0, 0, 0, 0};
  // The picture of what CE0001.INT held after the last successful conversion; none before.
  std::optional<picture::ZonePicture> preview;
  // What it holds, in words; none before the first success.
  std::optional<ContentsLines> contents;
  // Over the picture and its lines while the status line tells of a later failure: whose they
  // are ("предыдущий файл: zone.kml"); none while they are of the status line's own file.
  std::optional<std::string> previous_file;

 private:
  struct NoDrop {};
  struct InFrame {};  // a drop now is lost
  // Between frames, nothing or the files of the last drop; during update, InFrame.
  using DropState = std::variant<NoDrop, std::vector<std::string>, InFrame>;

  // The note of the empty screen: the forms of input_formats that no button offers can be
  // dropped; empty when every form has its button.
  static std::string drop_hint_for(std::span<const ButtonRow> buttons);

  // Reads CE0001.INT back and builds its picture for this display, in the box and drawn part by
  // part as the summary's account has them, and its lines; once per conversion.
  void rebuild_preview(const Ui& ui, const ConversionSummary& summary);
  void show_contents(Ui& ui) const;
  // The status of the outcome, and the new picture and lines when it wrote the file.
  void show_outcome(ConversionOutcome outcome, const Ui& ui);
  void handle_drop(std::span<const std::string> paths, const Ui& ui);

  FileDialog& dialog_;
  std::span<const ButtonRow> buttons_;
  std::string output_directory_;
  Conversion conversion_;
  std::string drop_hint_;
  // The path of the file whose conversion the picture shows.
  std::string pictured_path_;
  DropState drop_ = NoDrop{};
};

}  // namespace quorvela
