// The filter the GTK dialog gets: GTK itself decides which names it offers.
#include <gtest/gtest.h>

#include "app/platform/gtk_file_filter.h"

namespace quorvela {
namespace {

bool offers(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  // GTK skips a rule whose required fields are not flagged here, so the flag must go with the name
  // set below.
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info) != FALSE;
}

TEST(GtkFileFilter, OffersTheExtensionInAnyCaseAndNothingElse) {
  // The bare name "kml" is refused for want of a dot, and "zone.kml.txt" because the extension
  // must end the name.
  const struct {
    FileFilter filter;
    const char* name;
    bool offered;
  } cases[] = {
      {{"KML", "kml"}, "zone.kml", true},   {{"KML", "kml"}, "ZONE.KML", true},
      {{"KML", "kml"}, "Zone.Kml", true},   {{"KML", "kml"}, "a.b.kml", true},
      {{"KML", "kml"}, "zone.kmz", false},  {{"KML", "kml"}, "zone.kml.txt", false},
      {{"KML", "kml"}, "kml", false},       {{"KML", "kml"}, "zone.txt", false},
      {{"TXT", "txt"}, "points.TXT", true}, {{"TXT", "txt"}, "points.xml", false},
      {{"XML", "xml"}, "zones.Xml", true},  {{"XML", "xml"}, "zones.kml", false},
  };
  for (const auto& c : cases) {
    GtkFileFilter* filter = make_gtk_file_filter(c.filter);
    // Turns the floating reference of a new filter into one this loop owns, which the unref below
    // gives back; the EXPECT checks between them do not return early and skip it.
    g_object_ref_sink(filter);
    EXPECT_STREQ(gtk_file_filter_get_name(filter), std::string(c.filter.name).c_str());
    EXPECT_EQ(offers(filter, c.name), c.offered) << c.filter.extension << " / " << c.name;
    g_object_unref(filter);
  }
}

}  // namespace
}  // namespace quorvela
