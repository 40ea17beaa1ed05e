// The file type the Windows dialog gets for each row, and which names the shell's own pattern
// matching (PathMatchSpecW) offers with it.
#include <gtest/gtest.h>

#include "app/platform/file_dialog_win32.h"
#include "convert/platform/windows_api.h"

#include <shlwapi.h>

namespace quorvela {
namespace {

TEST(Win32FilterSpec, IsTheRowNameAndStarDotExtension) {
  const struct {
    FileFilter filter;
    Win32FilterSpec spec;
  } cases[] = {
      {{"KML", "kml"}, {L"KML", L"*.kml"}},
      {{"TXT", "txt"}, {L"TXT", L"*.txt"}},
      {{"XML", "xml"}, {L"XML", L"*.xml"}},
      {{"Зона", "зон"}, {L"\u0417\u043e\u043d\u0430", L"*.\u0437\u043e\u043d"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(make_win32_filter_spec(c.filter), c.spec) << c.filter.name;
  }
}

// Bad text in either field refuses the whole spec. FF cannot occur in UTF-8, and C3 opens a
// two-byte character whose second byte is absent.
TEST(Win32FilterSpec, RefusesTextThatIsNotUtf8) {
  EXPECT_EQ(make_win32_filter_spec({"KML", "k\xFFl"}), std::nullopt);
  EXPECT_EQ(make_win32_filter_spec({"\xC3", "kml"}), std::nullopt);
}

// The shell matches the pattern against the whole name without regard to case, so "zone.kml.txt"
// fails on its ending and plain "kml" fails for want of the dot.
TEST(Win32FilterSpec, OffersTheExtensionInAnyCaseAndNothingElse) {
  const struct {
    FileFilter filter;
    const wchar_t* name;
    bool offered;
  } cases[] = {
      {{"KML", "kml"}, L"zone.kml", true},   {{"KML", "kml"}, L"ZONE.KML", true},
      {{"KML", "kml"}, L"Zone.Kml", true},   {{"KML", "kml"}, L"a.b.kml", true},
      {{"KML", "kml"}, L"zone.kmz", false},  {{"KML", "kml"}, L"zone.kml.txt", false},
      {{"KML", "kml"}, L"kml", false},       {{"KML", "kml"}, L"zone.txt", false},
      {{"TXT", "txt"}, L"points.TXT", true}, {{"TXT", "txt"}, L"points.xml", false},
      {{"XML", "xml"}, L"zones.Xml", true},  {{"XML", "xml"}, L"zones.kml", false},
  };
  for (const auto& c : cases) {
    const auto spec = make_win32_filter_spec(c.filter);
    // Stops the test here, because the next line dereferences the spec.
    ASSERT_TRUE(spec);
    EXPECT_EQ(PathMatchSpecW(c.name, spec->pattern.c_str()) != FALSE, c.offered)
        << c.filter.extension << " against " << static_cast<const void*>(c.name);
  }
}

}  // namespace
}  // namespace quorvela
