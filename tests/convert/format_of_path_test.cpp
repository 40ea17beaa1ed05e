// The form a file name asks for: the extension after the last dot of the name itself, in any
// letter case; nothing for another extension, none at all, or a dot in a folder's name.
#include "convert/format_of_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorvela {
namespace {

TEST(FormatOfPath, TakesTheExtensionOfTheFileNameInAnyLetterCase) {
  const struct {
    std::string_view path;
    const InputFormat* format;
  } cases[] = {
      {"zone.kml", &kml_format},
      {"/home/op/ZONE.KML", &kml_format},
      {"C:\\Зоны\\points.Txt", &txt_format},
      {"a.b/zones.xMl", &xml_format},
      {"archive.tar.xml", &xml_format},  // the last dot counts
      {".kml", &kml_format},             // a name that is only an extension, as Windows sees it
      {"file.kml.bak", nullptr},
      {"kml", nullptr},
      {"/data/kml", nullptr},
      {"zone.", nullptr},
      {"zone.kmlx", nullptr},
      {"zone.km", nullptr},
      {"zone. kml", nullptr},
      {"zones.kml/readme", nullptr},    // the dot is in a folder's name
      {"C:\\zones.kml\\readme", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_of_path(c.path), c.format) << c.path;
  }
}

TEST(FormatOfPath, FindsEveryFormOfTheTable) {
  for (const InputFormat* format : input_formats) {
    EXPECT_EQ(format_of_path("/in/zone." + std::string(format->extension)), format) << format->name;
  }
}

}  // namespace
}  // namespace quorvela
