// `quorvela-cli inspect`, as text and as JSON, beside `convert`'s warnings, for the files whose
// account says something an operator could miss: a KMZ holding more than one KML document,
// columns written "lat,lon", parts of a single record, a long Placemark name, a TXT that fails
// on a number. Records and convert's status texts stay as they were; only what is said beside
// them is checked here, line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/run_cli.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/zip_builder.h"

namespace quorvela::testing {
namespace {

struct InspectCase {
  const char* name;  // the input file's name; its extension picks the form
  std::string input;
  int status;                        // of all three commands
  std::string convert_err;           // convert's standard error, whole
  std::vector<std::string> text;     // whole lines inspect prints (standard output, then error)
  std::vector<std::string> json;     // pieces of inspect --as json's standard output
  std::vector<std::string> absent;   // pieces neither inspect's text nor its JSON may hold
};

std::string zone_kml(const std::string& coordinates) { return "<kml><coordinates>" + coordinates + "</coordinates></kml>"; }

const std::string swapped_hint = "; похоже, широта и долгота переставлены";
// 84 characters, 154 bytes: cut to 61 bytes, then "…".
const std::string long_name = [] {
  std::string name;
  for (int i = 0; i < 6; ++i) name += "Участок у реки ";
  return name;
}();
const std::string cut_name = "Участок у реки Участок у реки Уча…";

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(InspectTexts, WhatTheAccountSaysBesideTheRecords) {
  const std::string others_warning =
      "из архива прочитан только первый файл KML, ещё 2 не прочитаны: «zones/second.kml», «Третий.KML»";
  const InspectCase cases[] = {
      {"three.kmz",
       make_zip({{.name = "doc.kml", .content = zone_kml("37.62,55.75 30.5,60.25")},
                 {.name = "files/photo.png", .content = "png"},
                 {.name = "zones/second.kml", .content = zone_kml("1,2")},
                 {.name = "Третий.KML", .content = "<kml/>"}}),
       0,
       "предупреждение: " + others_warning + "\n",
       {"будет записано: 2 точки, 16 байт -> CE0001.INT", "  1. kml: записи 1–2 (2)",
        "предупреждение: " + others_warning},
       {"\"warnings\":[\"" + others_warning + "\"]"},
       {"photo.png", "doc.kml"}},
      {"five.kmz",
       make_zip({{.name = "a.kml", .content = zone_kml("1,2")}, {.name = "b.kml", .content = "x"},
                 {.name = "c.kml", .content = "x"}, {.name = "d.kml", .content = "x"}, {.name = "e.kml", .content = "x"}}),
       0,
       "предупреждение: из архива прочитан только первый файл KML, ещё 4 не прочитаны: «b.kml», «c.kml», «d.kml» "
       "и другие\n",
       {"  1. kml: запись 1"},
       {"«d.kml» и другие\"]"},
       {"e.kml"}},
      {"vladivostok.txt", "43.1,131.9\n43.12,131.88\n43.11,131.95\n", 0,
       "предупреждение: точек за пределами ±90° широты или ±180° долготы: 3" + swapped_hint + "\n",
       {"широта от 131.880000 до 131.949999, долгота от 43.100000 до 43.120000",
        "предупреждение: точек за пределами ±90° широты или ±180° долготы: 3" + swapped_hint},
       {"\"beyond\":3", "\"warnings\":[\"точек за пределами ±90° широты или ±180° долготы: 3" + swapped_hint + "\"]"},
       {}},
      {"moscow.txt", "55.75,37.61\n55.76,37.62\n", 0, "",
       {"широта от 37.610000 до 37.620000, долгота от 55.750000 до 55.760000"},
       {"\"beyond\":0", "\"warnings\":[]"},
       {"переставлены", "за пределами"}},
      {"parts.kml",
       "<kml><Placemark><name>" + long_name + "</name><Point><coordinates>30,60</coordinates></Point>"
       "<LineString><coordinates>30,60 31,61</coordinates></LineString></Placemark>"
       "<Placemark><name>Столб</name><Point><coordinates>32,62</coordinates></Point></Placemark></kml>",
       0, "предупреждение: 3 части записаны подряд в одну зону\n",
       {"  1. точка «" + cut_name + "»: запись 1", "  2. линия «" + cut_name + "»: записи 2–3 (2)",
        "  3. точка «Столб»: запись 4"},
       {"\"name\":\"" + cut_name + "\"", "\"name\":\"Столб\""},
       {"записи 1–1", "записи 4–4", long_name}},
      {"number.txt", "30.5,60.25\nзаголовок\n1,abc\n", 1, "Ошибка: invalid float literal\n",
       {"Ошибка: строка 3: invalid float literal"},
       {"{\"error\":\"invalid float literal\",\"line\":3}\n"},
       {}},
      {"empty-number.txt", "30.5,\n", 1, "Ошибка: cannot parse float from empty string\n",
       {"Ошибка: строка 1: cannot parse float from empty string"},
       {"{\"error\":\"cannot parse float from empty string\",\"line\":1}\n"},
       {}},
      {"utf8.txt", "30.5,60.25\n\xFF\n", 1, "Ошибка: stream did not contain valid UTF-8\n",
       {"Ошибка: stream did not contain valid UTF-8"},
       {"{\"error\":\"stream did not contain valid UTF-8\",\"line\":null}\n"},
       {}},
  };
  for (const InspectCase& c : cases) {
    WorkingScratchDir dir;
    write_file(c.name, c.input);
    const CliRun converted = run_cli({"convert", c.name});
    EXPECT_EQ(converted.exit_status, c.status) << c.name;
    EXPECT_EQ(converted.err, c.convert_err) << c.name;

    const CliRun text = run_cli({"inspect", c.name});
    const CliRun json = run_cli({"inspect", "--as", "json", c.name});
    EXPECT_EQ(text.exit_status, c.status) << c.name;
    EXPECT_EQ(json.exit_status, c.status) << c.name;
    const std::string printed = text.out + text.err;
    for (const std::string& line : c.text) EXPECT_TRUE(has_line(printed, line)) << c.name << ": " << line << "\n" << printed;
    for (const std::string& piece : c.json) EXPECT_NE(json.out.find(piece), std::string::npos) << c.name << ": " << piece << "\n" << json.out;
    for (const std::string& piece : c.absent) {
      EXPECT_EQ(printed.find(piece), std::string::npos) << c.name << ": " << piece;
      EXPECT_EQ(json.out.find(piece), std::string::npos) << c.name << ": " << piece;
    }
    // The failure's text on standard error in both forms; JSON's object alone on its output.
    if (c.status != 0) {
      EXPECT_EQ(text.out, "") << c.name;
      EXPECT_EQ(json.err, text.err) << c.name;
    }
  }
}

}  // namespace
}  // namespace quorvela::testing
