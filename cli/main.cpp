// quorvela-cli: the window program's conversions and a reader for CE0001.INT, from the command
// line. This file only parses the arguments (with CLI11) and hands over to the commands.
// Exit status: 0 success, 1 the command failed, 2 the command line was wrong.
#include <CLI/CLI.hpp>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/dump_command.h"
#include "cli/format_names.h"
#include "cli/inspect_command.h"
#include "cli/standard_streams.h"
#include "convert/conversion_error.h"
#include "convert/platform/memory.h"
#include "convert/records/output_file.h"
#include "convert/status_text.h"
#if defined(_WIN32)
#include "cli/windows_console.h"
#endif

namespace {

using namespace quorvela;
using namespace quorvela::cli;

struct Arguments {
  ConvertRequest convert;
  InspectRequest inspect;
  std::string inspect_form = "text";
  std::string dump_form = "text";
  std::string dump_file{output_file_name};
};

// The printed forms; "svg" is the picture, drawn apart.
std::optional<RecordForm> record_form_named(const std::string& name) {
  if (name == "text") return RecordForm::text;
  if (name == "csv") return RecordForm::csv;
  if (name == "geojson") return RecordForm::geojson;
  if (name == "kml") return RecordForm::kml;
  return std::nullopt;
}

void add_convert(CLI::App& app, Arguments& arguments) {
  CLI::App* convert = app.add_subcommand(
      "convert",
      "Convert a " + format_list() +
          " file into CE0001.INT, as the window does, and print the window's status text. A KMZ is "
          "converted by its first .kml file.");
  convert->add_option("--format", arguments.convert.format,
                      "Input form (" + format_names("|") +
                          "); by default taken from the input's extension, in any letter case")
      ->type_name("FORMAT");
  convert->add_option("-C,--directory", arguments.convert.directory,
                      "Write CE0001.INT into DIR (which must exist) instead of the working "
                      "directory; INPUT is still named from where the command starts")
      ->type_name("DIR");
  convert->add_option("INPUT", arguments.convert.input, "The file to convert")
      ->required()
      ->type_name("");
  convert->footer(
      "Example:\n"
      "  quorvela-cli convert -C out zone.kml\n"
      "  Успешно: 2 точек записано, 0 ошибок, 16 байт -> CE0001.INT\n"
      "\n"
      "Warnings (several parts in one zone, an inner boundary, skipped lines or zones, reading\n"
      "cut short, points beyond ±90°/±180°) go to standard error, one per line after\n"
      "\"предупреждение: \"; they do not change the exit status.\n"
      "\n"
      "Exit status: 0 converted, 1 conversion failed (CE0001.INT unchanged unless writing it\n"
      "failed), 2 wrong command line.");
}

void add_inspect(CLI::App& app, Arguments& arguments) {
  CLI::App* inspect = app.add_subcommand(
      "inspect",
      "Read a " + format_list() +
          " file as convert does and print what it holds: its parts, the skipped lines or zones, "
          "where reading stopped, what would be written, and the warnings. Writes nothing.");
  inspect->add_option("--format", arguments.inspect.format,
                      "Input form (" + format_names("|") + "); by default taken from the input's extension")
      ->type_name("FORMAT");
  inspect->add_option("--as", arguments.inspect_form, "Output form: text (default) or json")->type_name("FORM");
  inspect->add_option("INPUT", arguments.inspect.input, "The file to read")->required()->type_name("");
  inspect->footer(
      "Example:\n"
      "  quorvela-cli inspect zone.kml\n"
      "  будет записано: 3 точки, 24 байт -> CE0001.INT\n"
      "\n"
      "Exit status: 0 read, 1 the file could not be read, 2 wrong command line.");
}

void add_dump(CLI::App& app, Arguments& arguments) {
  CLI::App* dump = app.add_subcommand(
      "dump",
      "Print the records of a CE0001.INT file as latitude and longitude in degrees, as KML, or "
      "as the window's picture in SVG.");
  // Any string is accepted here; main checks it after the parse, where svg is told apart from the
  // record forms.
  dump->add_option("--as", arguments.dump_form,
                   "Output form, on standard output: text (default), csv, geojson, kml (a "
                   "LineString that converts back to the same file) or svg (the window's picture)")
      ->type_name("FORM");
  dump->add_option("FILE", arguments.dump_file, "The file of 8-byte records (default CE0001.INT)")
      ->type_name("");
  dump->footer(
      "Examples:\n"
      "  quorvela-cli dump --as csv\n"
      "  latitude,longitude\n"
      "  55.755826,37.617778\n"
      "\n"
      "  quorvela-cli dump --as kml > zone.kml\n"
      "  quorvela-cli dump --as svg > zone.svg\n"
      "\n"
      "Exit status: 0 printed, 1 unreadable file or not a whole number of records, 2 wrong\n"
      "command line.");
}

// The subcommand the parse reached, for the help hint of a usage error.
std::string command_of(const CLI::App& app) {
  // Filled as the parse goes, so it is empty when the failure came before a subcommand was
  // recognised.
  const std::vector<CLI::App*> selected = app.get_subcommands();
  return selected.empty() ? std::string() : selected.front()->get_name();
}

// Without a command CLI11 only says that one is required; say what stood there instead.
std::string no_command_message(int argc, char** argv) {
  if (argc < 2) return "a command is required: convert, inspect or dump";
  const std::string first = argv[1];
  if (first.starts_with('-')) return "unknown option '" + first + "'";
  return "unknown command '" + first + "'; use convert, inspect or dump";
}

// Runs the command the parse reached.
int run_command(const CLI::App& app, Arguments& arguments) {
  if (app.got_subcommand("convert")) return run_convert(arguments.convert);
  if (app.got_subcommand("inspect")) {
    if (arguments.inspect_form != "text" && arguments.inspect_form != "json")
      return usage_error("unknown form '" + arguments.inspect_form + "'; use text or json", "inspect");
    arguments.inspect.as_json = arguments.inspect_form == "json";
    return run_inspect(arguments.inspect);
  }
  if (arguments.dump_form == "svg") return run_dump_svg(arguments.dump_file);
  const std::optional<RecordForm> form = record_form_named(arguments.dump_form);
  if (!form)
    return usage_error("unknown form '" + arguments.dump_form + "'; use text, csv, geojson, kml or svg",
                       "dump");
  return run_dump(arguments.dump_file, *form);
}

// The status line for memory refused outside the conversion. Building it asks for a little
// memory, which the unwinding has just given back; should even that be refused, the same line
// is written from a constant.
int out_of_memory_failure() {
  try {
    write_err(failure_text(ConversionError::from_os(platform::out_of_memory())) + "\n");
  } catch (const std::bad_alloc&) {
#if defined(_WIN32)
    // The system's own text is in the system's language, which a constant cannot know.
    write_err("Ошибка: недостаточно памяти (os error 8)\n");
#else
    write_err("Ошибка: Cannot allocate memory (os error 12)\n");
#endif
  }
  return exit_failure;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  prepare_output();
  auto split = utf8_arguments();
  if (!split)
    return usage_error("argument " + std::to_string(split.error()) + " is not valid Unicode text", "");
  std::vector<std::string>& utf8_argv = *split;
  std::vector<char*> utf8_pointers;
  for (std::string& argument : utf8_argv) utf8_pointers.push_back(argument.data());
  utf8_pointers.push_back(nullptr);
  if (!utf8_argv.empty()) {
    argc = static_cast<int>(utf8_argv.size());
    argv = utf8_pointers.data();
  }
#endif
  CLI::App app("Quorvela's command-line companion: convert zone files into CE0001.INT and "
               "read CE0001.INT back.",
               std::string(program_name));
  app.set_version_flag("--version", std::string(program_name) + " " + QUORVELA_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Examples:\n"
      "  quorvela-cli convert zone.kml\n"
      "  quorvela-cli inspect zone.kml\n"
      "  quorvela-cli dump --as geojson CE0001.INT\n"
      "\n"
      "Run 'quorvela-cli COMMAND --help' for a command's options.");
  Arguments arguments;
  add_convert(app, arguments);
  add_dump(app, arguments);
  add_inspect(app, arguments);

  // CLI11 reports parse outcomes as exceptions; they are turned into exit statuses here and
  // go no further.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    write_out(app.help());
    return finish_out(exit_success);
  } catch (const CLI::CallForVersion& version) {
    write_out(std::string(version.what()) + "\n");
    return finish_out(exit_success);
  } catch (const CLI::ParseError& error) {
    const std::string command = command_of(app);
    if (command.empty()) return usage_error(no_command_message(argc, argv), command);
    return usage_error(error.what(), command);
  }

  // The conversion turns memory it is refused into its own error; what the commands build after
  // it (the account, the status and warning texts) may be refused too, and fails the same way.
  try {
    return run_command(app, arguments);
  } catch (const std::bad_alloc&) {
    return out_of_memory_failure();
  }
}
