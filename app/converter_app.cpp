/*
 * Draws the main screen once per frame and carries a click or a waiting drop through to a
 * conversion. Both routes meet in convert_file, whose ConversionOutcome goes to show_outcome; a
 * refused drop enters there directly as a failure. An outcome with a summary replaces the contents
 * lines and rebuilds or clears the picture, while a failure keeps them and adds a note naming
 * their file. The drop_ state holds files between frames and turns new ones away while update
 * runs.
 */
#include "app/converter_app.h"

#include <algorithm>

#include "app/file_drop.h"
#include "convert/account/account_text.h"
#include "convert/records/record_reader.h"
#include "convert/status_text.h"
#include "convert/text/utf8.h"

namespace quorvela {
namespace {

// Where a path's folders end: after the last separator of the system's.
#ifdef _WIN32
constexpr std::string_view folder_separators = "/\\:";
#else
constexpr std::string_view folder_separators = "/";
#endif

// The last part of a path, after its folders; the bytes as they are, whatever they hold.
std::string file_name(std::string_view path) {
  const std::size_t separator = path.find_last_of(folder_separators);
  // With no separator the whole path is the name; a path ending in one gives an empty name.
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// The text cut after `characters` UTF-8 characters, with "…" after it.
std::string cut(std::string text, std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only bytes that begin a character are counted, so the cut falls on a character boundary:
    // with a limit of 40, the first byte of the 41st character triggers it, and a text of exactly
    // 40 comes back unchanged.
    if (!is_utf8_continuation(text[i]) && ++seen > characters) {
      text.resize(i);
      return text + "…";
    }
  }
  return text;
}

}  // namespace

ContentsLines contents_lines(const ConversionSummary& summary) {
  return {contents_pieces(summary.account, summary.point_count), account_warnings(summary.account)};
}

std::string previous_file_note(std::string_view path) {
  return "предыдущий файл: " + cut(one_line(file_name(path)), previous_file_characters);
}

std::string ConverterApp::drop_hint_for(std::span<const ButtonRow> buttons) {
  std::vector<const InputFormat*> without_button;
  for (const InputFormat* format : input_formats) {
    const auto offers = [format](const ButtonRow& row) { return row.format == format; };
    // Forms are matched by address, so a row must point at the very object listed in
    // input_formats.
    if (std::none_of(buttons.begin(), buttons.end(), offers)) without_button.push_back(format);
  }
  return drop_hint(without_button);
}

ConversionOutcome convert_file(const InputFormat& format, std::string_view path, std::string_view output_directory,
                               Conversion conversion) {
  ConversionResult result = conversion(format, path, output_directory);
  if (!result) return {failure_text(result.error()), failure_color, std::nullopt, std::string(path)};
  // Built before the summary is moved out of the result on the next line.
  std::string status = format.success_text(*result);
  return {std::move(status), success_color, std::move(*result), std::string(path)};
}

std::optional<ConversionOutcome> pick_and_convert(FileDialog& dialog, const ButtonRow& row,
                                                  std::string_view output_directory, Conversion conversion) {
  const InputFormat& format = *row.format;
  const std::optional<std::string> path = dialog.pick_file(FileFilter{format.name, format.extension});
  if (!path) return std::nullopt;
  return convert_file(format, *path, output_directory, conversion);
}

void ConverterApp::rebuild_preview(const Ui& ui, const ConversionSummary& summary) {
  contents = contents_lines(summary);
  const auto records = read_all_records(output_file_path(output_directory_));
  // Unreadable right after it was written: no picture rather than one of the previous file.
  if (!records) {
    preview.reset();
    return;
  }
  // The display's scale is taken here, and the picture is then kept until the next successful
  // conversion.
  preview = picture::build_zone_picture(*records, summary.account.range, summary.account.parts,
                                        picture::preview_layout, ui.pixels_per_point());
}

void ConverterApp::show_contents(Ui& ui) const {
  ui.space(contents_space);
  ui.label_of_pieces(contents->contents, LabelStyle{.heading = false, .size = {}, .color = {}});
  for (const std::string& warning : contents->warnings)
    ui.label(warning, LabelStyle{.heading = false, .size = {}, .color = warning_color});
}

void ConverterApp::show_outcome(ConversionOutcome outcome, const Ui& ui) {
  status_text = std::move(outcome.status_text);
  status_color = outcome.status_color;
  if (outcome.summary) {
    rebuild_preview(ui, *outcome.summary);
    pictured_path_ = std::move(outcome.path);
    previous_file.reset();
  } else if (contents) {
    // A failure leaves pictured_path_ alone, so it still names the last success. The test is on
    // contents, since preview may be missing after a success whose file could not be read back.
    previous_file = previous_file_note(pictured_path_);
  }
}

void ConverterApp::drop_files(std::vector<std::string> paths) {
  // An empty list leaves a waiting drop in place; a second drop before the next frame replaces the
  // first.
  if (std::holds_alternative<InFrame>(drop_) || paths.empty()) return;
  drop_ = std::move(paths);
}

void ConverterApp::handle_drop(std::span<const std::string> paths, const Ui& ui) {
  Expected<DroppedFile, std::string> file = accept_drop(paths);
  if (!file) {
    show_outcome({std::move(file.error()), failure_color, std::nullopt, {}}, ui);
    return;
  }
  // Converted exactly as its form's button converts a picked file, status included.
  show_outcome(convert_file(*file->format, file->path, output_directory_, conversion_), ui);
}

void ConverterApp::update(Ui& ui) {
  // Takes the files out and turns further drops away until the end of this call. Handling them
  // before any drawing lets the labels below show the result already.
  const DropState drop = std::exchange(drop_, InFrame{});
  if (const auto* paths = std::get_if<std::vector<std::string>>(&drop)) handle_drop(*paths, ui);
  ui.space(section_space);
  ui.label(heading_text, LabelStyle{.heading = true, .size = heading_size, .color = {}});
  ui.space(section_space);
  for (const ButtonRow& row : buttons_) {
    if (!ui.button(row.text, button_min_size)) continue;
    if (auto outcome = pick_and_convert(dialog_, row, output_directory_, conversion_))
      show_outcome(std::move(*outcome), ui);
  }
  ui.space(section_space);
  // The hint shows only until an outcome has set a status text.
  if (!status_text.empty()) {
    ui.label(status_text, LabelStyle{.heading = false, .size = {}, .color = status_color});
  } else if (!drop_hint_.empty()) {
    ui.label(drop_hint_, LabelStyle{.heading = false, .size = {}, .color = note_color});
  }
  // The note stands right over the picture it names.
  if (preview || previous_file) ui.space(preview_space);
  if (previous_file) ui.label(*previous_file, LabelStyle{.heading = false, .size = {}, .color = note_color});
  if (preview) ui.picture(*preview);
  if (contents) show_contents(ui);
  // Reached after any dialog and conversion of this frame are over, so drops are accepted again.
  drop_ = NoDrop{};
}

}  // namespace quorvela
