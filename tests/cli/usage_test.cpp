// End-to-end tests of quorvela-cli's command line: help, version and usage errors. A usage
// error exits with 2, prints one line and a hint to --help, and touches no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/scratch_dir.h"

namespace quorvela::testing {
namespace {

// The tests start the CLI as a separate process through run_cli and compare its exit status,
// standard output and standard error. An expected error is one message followed by one of these
// hints: the program's own while no command is recognised, the command's once it is known. Tests
// that care about files enter a WorkingScratchDir first, because the child resolves relative names
// against the test's working directory.
const std::string main_hint = "Run 'quorvela-cli --help' for more information.\n";
const std::string convert_hint = "Run 'quorvela-cli convert --help' for more information.\n";
const std::string dump_hint = "Run 'quorvela-cli dump --help' for more information.\n";

// The err text is the whole of standard error, compared for equality, so it must hold the message,
// the hint and both line ends.
struct UsageCase {
  std::vector<std::string> arguments;
  std::string err;
};

TEST(Usage, ErrorsExitWithTwoAndTouchNothing) {
  const UsageCase cases[] = {
      {{}, "quorvela-cli: a command is required: convert, inspect or dump\n" + main_hint},
      {{"bogus"}, "quorvela-cli: unknown command 'bogus'; use convert, inspect or dump\n" + main_hint},
      {{"--bogus"}, "quorvela-cli: unknown option '--bogus'\n" + main_hint},
      {{"convert"}, "quorvela-cli: INPUT is required\n" + convert_hint},
      {{"convert", "a.kml", "b.kml"},
       "quorvela-cli: The following argument was not expected: b.kml\n" + convert_hint},
      {{"convert", "--bogus", "a.kml"},
       "quorvela-cli: The following argument was not expected: --bogus\n" + convert_hint},
      {{"convert", "--format"}, "quorvela-cli: --format: 1 required FORMAT missing\n" + convert_hint},
      {{"convert", "--format", "pdf", "a.kml"},
       "quorvela-cli: unknown format 'pdf'; use one of kml, kmz, txt, xml, geojson, gpx\n" + convert_hint},
      {{"convert", "zone.pdf"},
       "quorvela-cli: cannot tell the format of 'zone.pdf' from its extension (.kml, .kmz, .txt, .xml, .geojson, .gpx); "
       "give --format kml|kmz|txt|xml|geojson|gpx\n" + convert_hint},
      {{"convert", "zone"},
       "quorvela-cli: cannot tell the format of 'zone' from its extension (.kml, .kmz, .txt, .xml, .geojson, .gpx); "
       "give --format kml|kmz|txt|xml|geojson|gpx\n" + convert_hint},
      {{"convert", "dir.txt/zone"},
       "quorvela-cli: cannot tell the format of 'dir.txt/zone' from its extension (.kml, .kmz, .txt, .xml, .geojson, .gpx); "
       "give --format kml|kmz|txt|xml|geojson|gpx\n" + convert_hint},
      {{"convert", "-C", "nowhere", "zone.kml"},
       "quorvela-cli: no such directory: nowhere\n" + convert_hint},
      {{"convert", "-C", "CE0001.INT", "zone.kml"},
       "quorvela-cli: not a directory: CE0001.INT\n" + convert_hint},
      {{"dump", "--as", "xml"}, "quorvela-cli: unknown form 'xml'; use text, csv, geojson, kml or svg\n" + dump_hint},
      {{"dump", "a.int", "b.int"},
       "quorvela-cli: The following argument was not expected: b.int\n" + dump_hint},
      {{"dump", "--bogus"},
       "quorvela-cli: The following argument was not expected: --bogus\n" + dump_hint},
  };
  // One directory serves all the cases, so it has to be set up before the loop and a file changed
  // by one run would show in the next check.
  WorkingScratchDir dir;
  // A recognisable old content for the output file: truncating or rewriting it would change these
  // eight bytes. None of them is NUL, which would end the string built from this literal early.
  const std::string previous = "\x01\x02\x03\x04\x05\x06\x07\x08";
  write_file("CE0001.INT", previous);
  // The inputs exist and hold a valid pair, so it is the command line that stops these runs and
  // not a missing or empty file.
  write_file("zone.kml", "<coordinates>1,2</coordinates>");
  write_file("a.kml", "<coordinates>1,2</coordinates>");
  for (const UsageCase& c : cases) {
    const CliRun run = run_cli(c.arguments);
    // Labels a failure with the first and last argument. The empty list needs its own branch
    // because front() and back() are undefined on an empty vector; a single argument is simply
    // shown twice, as "bogus bogus".
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front() + " " + c.arguments.back();
    EXPECT_EQ(run.exit_status, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err, c.err) << shown;
    // Read again after each run, so the label names the case that changed the file.
    EXPECT_EQ(read_file("CE0001.INT"), previous) << shown;
  }
  // The case with "-C nowhere" must report the missing directory without creating it.
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
}

// Only the usage line, the word "Example" and one example line are looked for, so the descriptions
// of options can change without breaking this test. The dump case also covers the short form -h.
TEST(Usage, HelpForTheProgramAndEachCommand) {
  const struct {
    std::vector<std::string> arguments;
    std::string usage_line;
    std::string example;
  } cases[] = {
      {{"--help"}, "Usage: quorvela-cli [OPTIONS] SUBCOMMAND\n", "  quorvela-cli convert zone.kml\n"},
      {{"convert", "--help"}, "Usage: quorvela-cli convert [OPTIONS] INPUT\n",
       "  quorvela-cli convert -C out zone.kml\n"},
      {{"dump", "-h"}, "Usage: quorvela-cli dump [OPTIONS] [FILE]\n", "  quorvela-cli dump --as csv\n"},
  };
  WorkingScratchDir dir;
  for (const auto& c : cases) {
    const CliRun run = run_cli(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.usage_line;
    EXPECT_NE(run.out.find(c.usage_line), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Example"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.example), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  // The test itself writes nothing here, so anything found would have been left by a help run.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The expected line starts from a std::string because + cannot join two string literals.
TEST(Usage, VersionIsTheProjectsVersion) {
  const CliRun run = run_cli({"--version"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, std::string("quorvela-cli ") + QUORVELA_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace quorvela::testing
