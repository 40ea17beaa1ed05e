// Writes a realistic input of at least a given size for the benchmarks, the same bytes for the
// same seed on every run: KML polygons (a plain shape, and the shape Google Earth saves),
// "lon,lat" text lines, XML zones, a GPX track or a GeoJSON FeatureCollection of polygons. Prints the number of
// points written, which the harness turns into points per second.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// splitmix64: tiny, fast and the same everywhere, unlike the standard distributions.
class Random {
 public:
  // The seed sets the whole stream, so two runs with the same seed and arguments make the same
  // draws.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The state advances by a fixed odd constant and only the returned copy is scrambled. Overflow
    // in these unsigned operations wraps, which the algorithm relies on.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [low, high].
  std::int64_t between(std::int64_t low, std::int64_t high) {
    // The span counts both ends, hence the + 1: between(0, 3) takes next() % 4 and gives 0, 1, 2
    // or 3. The caller must pass low <= high.
    return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // True about once in n calls; n must not be zero. Each call uses up a draw whichever way it
  // falls, so adding, removing or moving a call changes everything generated after it.
  bool one_in(std::uint64_t n) { return next() % n == 0; }

 private:
  std::uint64_t state_;
};

// Appends ten-millionths of a degree as a decimal with 6 or 7 places ("-37.6177780" or "55.755826").
void append_degrees(std::string& out, std::int64_t ten_millionths, bool seven_places) {
  // The sign is written by hand because the whole part alone would lose it: -5000000 divides to 0,
  // yet must come out as "-0.5000000".
  if (ten_millionths < 0) {
    out += '-';
    ten_millionths = -ten_millionths;
  }
  out += std::to_string(ten_millionths / 10000000);
  char fraction[8];
  // The zero padding keeps the place value: a remainder of 42 becomes "0000042". Seven digits and
  // the terminator fill the eight bytes exactly.
  std::snprintf(fraction, sizeof fraction, "%07lld", static_cast<long long>(ten_millionths % 10000000));
  out += '.';
  // Six places drop the last digit without rounding: 557558269 gives "55.755826".
  out.append(fraction, seven_places ? 7 : 6);
}

// A point that wanders around a centre, as the outline of a surveyed zone does.
struct Walker {
  // Both coordinates are in ten-millionths of a degree, the unit append_degrees expects, so
  // walking stays in exact integers.
  std::int64_t lon = 0;
  std::int64_t lat = 0;

  void restart(Random& random) {
    // Starting points stay within 179 degrees of longitude and 89 of latitude, which leaves a
    // degree of room for the steps that follow.
    lon = random.between(-1790000000, 1790000000);
    lat = random.between(-890000000, 890000000);
  }
  // Moves up to 0.002 degrees along each axis, with no clamping. In a ring of 500 tuples the last
  // walked point is at most 498 steps from the start, or 0.996 degrees, so it stays inside the
  // degree that restart leaves free. Longer rings or larger steps would need a wider margin.
  void step(Random& random) {
    lon += random.between(-20000, 20000);
    lat += random.between(-20000, 20000);
  }
};

// Collects output in memory and passes it to the file in large blocks. Writers append straight to
// text and call flush_if_full between records, so the buffer can grow past 1 MiB by the length of
// a record. The FILE is borrowed: main opens and closes it, and must call flush at the end because
// nothing here does so on destruction.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) { text.reserve(1 << 20); }
  std::string text;
  std::uint64_t written = 0;
  void flush_if_full() {
    if (text.size() >= (1u << 20)) flush();
  }
  void flush() {
    std::fwrite(text.data(), 1, text.size(), file_);
    written += text.size();
    text.clear();
  }
  // Counts the bytes still waiting in text as well as those handed on, so the writers' size checks
  // don't depend on when a flush happens.
  std::uint64_t size() const { return written + text.size(); }

 private:
  std::FILE* file_;
};

// UTF-8 names in two alphabets, so the documents mix one-byte and two-byte characters.
const char* const place_words[] = {"Северный", "Лесной", "Озёрный", "North", "Ridge", "Valley", "Речной"};

// The size is checked only before a placemark, so the result passes the target by up to a
// placemark and the closing tags, and is always a complete document. A target of 0 gives just the
// header and footer, with 0 points.
std::uint64_t write_kml(Output& out, Random& random, std::uint64_t target) {
  out.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
              "  <Document>\n    <name>Зоны обследования</name>\n";
  std::uint64_t points = 0;
  Walker walker;
  for (std::uint64_t zone = 1; out.size() < target; ++zone) {
    const char* word = place_words[random.next() % std::size(place_words)];
    out.text += "    <Placemark>\n      <name>" + std::string(word) + " участок " + std::to_string(zone) +
                "</name>\n      <description>Zone " + std::to_string(zone) +
                " &amp; surroundings, surveyed " + std::to_string(random.between(2001, 2024)) +
                "</description>\n      <Polygon>\n        <outerBoundaryIs>\n          <LinearRing>\n"
                "            <coordinates>\n";
    walker.restart(random);
    // A copy, since the walker moves on while the ring still needs its starting point for the last
    // tuple.
    const Walker first = walker;
    // The count includes the closing tuple, so a ring of 50 has 49 walked points and a repeat of
    // the first. The returned total counts that repeat too.
    const std::int64_t tuples = random.between(50, 500);
    // Drawn once per ring, so all its coordinates have the same number of decimals.
    const bool seven = random.one_in(2);
    for (std::int64_t i = 0; i < tuples; ++i) {
      const Walker& at = i + 1 == tuples ? first : walker;  // rings close on their first point
      out.text += "              ";
      append_degrees(out.text, at.lon, seven);
      out.text += ',';
      append_degrees(out.text, at.lat, seven);
      out.text += ",0\n";
      walker.step(random);
    }
    points += static_cast<std::uint64_t>(tuples);
    out.text += "            </coordinates>\n          </LinearRing>\n        </outerBoundaryIs>\n"
                "      </Polygon>\n    </Placemark>\n";
    out.flush_if_full();
  }
  out.text += "  </Document>\n</kml>\n";
  return points;
}

// The shape Google Earth saves: tab indentation five to seven levels deep, shared and inline
// styles, names and descriptions in Cyrillic with CDATA markup, several rings per placemark
// (an outer boundary and holes, sometimes several polygons), and each ring's tuples on one
// line separated by spaces.
void append_earth_ring(Output& out, Random& random, Walker& walker, const char* boundary, const std::string& indent,
                       std::uint64_t& points) {
  // Every line is prefixed with the caller's indent, which lets the same code serve a lone polygon
  // and the deeper ones inside a MultiGeometry. The tuples then follow on the line begun here.
  out.text += indent + "<" + boundary + ">\n" + indent + "\t<LinearRing>\n" + indent + "\t\t<coordinates>\n" + indent +
              "\t\t\t";
  // Each ring gets a new random centre, so a hole has no geometric relation to the outer boundary
  // written before it.
  walker.restart(random);
  const Walker first = walker;
  const std::int64_t tuples = random.between(20, 300);
  for (std::int64_t i = 0; i < tuples; ++i) {
    const Walker& at = i + 1 == tuples ? first : walker;
    if (i != 0) out.text += ' ';
    append_degrees(out.text, at.lon, true);
    out.text += ',';
    append_degrees(out.text, at.lat, true);
    out.text += ",0";
    walker.step(random);
  }
  points += static_cast<std::uint64_t>(tuples);
  // The space after the last tuple leaves the coordinate text ending in mixed whitespace: a space,
  // a newline and tabs.
  out.text += " \n" + indent + "\t\t</coordinates>\n" + indent + "\t</LinearRing>\n" + indent + "</" + boundary + ">\n";
}

// Writes one outer ring and then zero to three holes, each hole in its own innerBoundaryIs
// element. Rings sit one tab deeper than the polygon, and points grows by the tuples of every
// ring.
void append_earth_polygon(Output& out, Random& random, Walker& walker, const std::string& indent,
                          std::uint64_t& points) {
  out.text += indent + "<Polygon>\n" + indent + "\t<tessellate>1</tessellate>\n";
  append_earth_ring(out, random, walker, "outerBoundaryIs", indent + "\t", points);
  for (std::int64_t hole = random.between(0, 3); hole > 0; --hole) {
    append_earth_ring(out, random, walker, "innerBoundaryIs", indent + "\t", points);
  }
  out.text += indent + "</Polygon>\n";
}

// Follows the same size rule as write_kml, but its placemarks are larger: three polygons of four
// rings with 300 tuples make 3,600 tuples of up to 27 bytes, about 97 KB that the buffer may hold
// beyond its flush mark.
std::uint64_t write_kml_earth(Output& out, Random& random, std::uint64_t target) {
  out.text +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
      "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
      "<Document>\n\t<name>Зоны обследования.kml</name>\n"
      "\t<Style id=\"s_ylw-pushpin_hl\">\n\t\t<IconStyle>\n\t\t\t<scale>1.3</scale>\n\t\t\t<Icon>\n"
      "\t\t\t\t<href>http://maps.google.com/mapfiles/kml/pushpin/ylw-pushpin.png</href>\n\t\t\t</Icon>\n"
      "\t\t\t<hotSpot x=\"20\" y=\"2\" xunits=\"pixels\" yunits=\"pixels\"/>\n\t\t</IconStyle>\n"
      "\t\t<LineStyle>\n\t\t\t<color>ff0000ff</color>\n\t\t\t<width>2</width>\n\t\t</LineStyle>\n"
      "\t\t<PolyStyle>\n\t\t\t<color>4d0000ff</color>\n\t\t</PolyStyle>\n\t</Style>\n"
      "\t<StyleMap id=\"m_ylw-pushpin\">\n\t\t<Pair>\n\t\t\t<key>normal</key>\n"
      "\t\t\t<styleUrl>#s_ylw-pushpin</styleUrl>\n\t\t</Pair>\n\t\t<Pair>\n\t\t\t<key>highlight</key>\n"
      "\t\t\t<styleUrl>#s_ylw-pushpin_hl</styleUrl>\n\t\t</Pair>\n\t</StyleMap>\n"
      "\t<Folder>\n\t\t<name>Участки</name>\n\t\t<open>1</open>\n";
  std::uint64_t points = 0;
  Walker walker;
  for (std::uint64_t zone = 1; out.size() < target; ++zone) {
    const char* word = place_words[random.next() % std::size(place_words)];
    // The description carries markup inside CDATA and an area with a decimal comma, such as
    // "45,7". That looks like a coordinate pair but stands outside any coordinates element, and
    // isn't counted as a point.
    out.text += "\t\t<Placemark>\n\t\t\t<name>" + std::string(word) + " участок №" + std::to_string(zone) +
                "</name>\n\t\t\t<description><![CDATA[<b>Участок " + std::to_string(zone) +
                "</b><br/>Обследован в " + std::to_string(random.between(2001, 2024)) +
                " г. — площадь " + std::to_string(random.between(1, 90)) + "," +
                std::to_string(random.between(0, 9)) + " га<br/><i>Примечание: граница уточнена</i>]]></description>\n"
                "\t\t\t<styleUrl>#m_ylw-pushpin</styleUrl>\n";
    if (random.one_in(4)) {
      out.text += "\t\t\t<Style>\n\t\t\t\t<LineStyle>\n\t\t\t\t\t<color>ff00aa00</color>\n"
                  "\t\t\t\t</LineStyle>\n\t\t\t</Style>\n";
    }
    // About a third of the placemarks hold two or three polygons. The wrapper element adds a
    // level, so those polygons are indented by four tabs instead of three.
    if (random.one_in(3)) {
      out.text += "\t\t\t<MultiGeometry>\n";
      for (std::int64_t polygon = random.between(2, 3); polygon > 0; --polygon) {
        append_earth_polygon(out, random, walker, "\t\t\t\t", points);
      }
      out.text += "\t\t\t</MultiGeometry>\n";
    } else {
      append_earth_polygon(out, random, walker, "\t\t\t", points);
    }
    out.text += "\t\t</Placemark>\n";
    out.flush_if_full();
  }
  out.text += "\t</Folder>\n</Document>\n</kml>\n";
  return points;
}

// Produces deliberately uneven lines: blanks, comments, padding, both line endings and mixed
// precision. Only coordinate lines add to the returned count.
std::uint64_t write_txt(Output& out, Random& random, std::uint64_t target) {
  out.text += "lon;lat\n";  // a header without exactly one comma is passed over
  std::uint64_t points = 0;
  Walker walker;
  walker.restart(random);
  while (out.size() < target) {
    if (random.one_in(400)) walker.restart(random);
    // Neither the blank line nor the comment contains a comma, so they can't be taken for a pair.
    if (random.one_in(500)) out.text += random.one_in(2) ? "\n" : "# zone boundary; next survey\n";
    // One draw decides the padding for the whole line: leading spaces, blanks around the comma and
    // a tab at the end appear together or not at all.
    const bool spaced = random.one_in(20);
    if (spaced) out.text += "  ";
    // Precision is drawn separately for each number, so a line may pair six decimals with seven.
    append_degrees(out.text, walker.lon, random.one_in(2));
    out.text += spaced ? " , " : ",";
    append_degrees(out.text, walker.lat, random.one_in(2));
    if (spaced) out.text += '\t';
    out.text += random.one_in(10) ? "\r\n" : "\n";
    walker.step(random);
    ++points;
    out.flush_if_full();
  }
  return points;
}

std::uint64_t write_xml(Output& out, Random& random, std::uint64_t target) {
  out.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Zones source=\"survey\">\n";
  std::uint64_t points = 0;
  Walker walker;
  walker.restart(random);
  for (std::uint64_t id = 1; out.size() < target; ++id) {
    if (random.one_in(400)) walker.restart(random);
    const bool seven = random.one_in(2);
    // The numbers are formatted before the element is chosen, because the two shapes below put
    // them in opposite order.
    std::string lat;
    std::string lon;
    append_degrees(lat, walker.lat, seven);
    append_degrees(lon, walker.lon, seven);
    // About a third of the zones put lon first and have a name but no id. A reader therefore has
    // to find attributes by name, not by position.
    if (random.one_in(3)) {
      out.text += "  <Zone lon=\"" + lon + "\" lat=\"" + lat + "\" name=\"Точка " + std::to_string(id) + "\"/>\n";
    } else {
      out.text += "  <Zone id=\"" + std::to_string(id) + "\" lat=\"" + lat + "\" lon=\"" + lon + "\"/>\n";
    }
    walker.step(random);
    ++points;
    out.flush_if_full();
  }
  out.text += "</Zones>\n";
  return points;
}

// The shape a GPS unit saves: one long track, its points with elevation and time, a new segment
// where the signal was lost; points written with their children or bare now and then.
std::uint64_t write_gpx(Output& out, Random& random, std::uint64_t target) {
  out.text +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"Quorvela bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
      "  <metadata><name>Обход участка</name><time>2024-06-01T06:00:00Z</time></metadata>\n"
      "  <trk>\n    <name>Маршрут обхода</name>\n    <trkseg>\n";
  std::uint64_t points = 0;
  Walker walker;
  walker.restart(random);
  // Six in the morning, matching the time in the metadata above.
  std::uint64_t seconds = 6 * 3600;
  while (out.size() < target) {
    // Closing and reopening together keeps exactly one segment open, which the footer relies on.
    // The draw may succeed before the first point, leaving an empty segment.
    if (random.one_in(2000)) out.text += "    </trkseg>\n    <trkseg>\n";
    std::string lat;
    std::string lon;
    append_degrees(lat, walker.lat, random.one_in(2));
    append_degrees(lon, walker.lon, random.one_in(2));
    out.text += "      <trkpt lat=\"" + lat + "\" lon=\"" + lon + "\"";
    if (random.one_in(50)) {
      out.text += "/>\n";
    } else {
      // Points with children are one to four seconds apart; bare points leave the clock alone.
      // From 21600, a step of 3 prints 06:00:03.
      seconds += 1 + (random.next() % 4);
      // The longest tail is 59 characters and a terminator, since the elevation runs from 120.0 to
      // 179.9 and the clock fields have two digits. Recount before adding a child element.
      char tail[96];
      std::snprintf(tail, sizeof tail, "><ele>%u.%u</ele><time>2024-06-01T%02u:%02u:%02uZ</time></trkpt>\n",
                    static_cast<unsigned>(120 + (random.next() % 60)), static_cast<unsigned>((random.next() % 10)),
                    static_cast<unsigned>(seconds / 3600 % 24), static_cast<unsigned>(seconds / 60 % 60),
                    static_cast<unsigned>(seconds % 60));
      out.text += tail;
    }
    walker.step(random);
    ++points;
    out.flush_if_full();
  }
  out.text += "    </trkseg>\n  </trk>\n</gpx>\n";
  return points;
}

// A FeatureCollection of many polygons as GIS programs write it: a feature a line, rings of
// 20 to 300 positions, now and then a hole or a MultiPolygon. Its only numbers are the
// positions' longitudes and latitudes, so that the floors read the same numbers as we do.
void append_geojson_ring(Output& out, Random& random, Walker& walker, std::uint64_t& points) {
  out.text += '[';
  walker.restart(random);
  const Walker first = walker;
  const std::int64_t positions = random.between(20, 300);
  // Precision is chosen per ring, so the rings of one polygon may differ.
  const bool seven = random.one_in(2);
  for (std::int64_t i = 0; i < positions; ++i) {
    const Walker& at = i + 1 == positions ? first : walker;  // rings close on their first position
    if (i != 0) out.text += ',';
    out.text += '[';
    append_degrees(out.text, at.lon, seven);
    out.text += ',';
    append_degrees(out.text, at.lat, seven);
    out.text += ']';
    walker.step(random);
  }
  points += static_cast<std::uint64_t>(positions);
  out.text += ']';
}

// A polygon is an array of rings with the outer one first. About four in five have no holes; the
// rest have one or two, each preceded by its comma.
void append_geojson_polygon(Output& out, Random& random, Walker& walker, std::uint64_t& points) {
  out.text += '[';
  append_geojson_ring(out, random, walker, points);
  for (std::int64_t hole = random.one_in(5) ? random.between(1, 2) : 0; hole > 0; --hole) {
    out.text += ',';
    append_geojson_ring(out, random, walker, points);
  }
  out.text += ']';
}

std::uint64_t write_geojson(Output& out, Random& random, std::uint64_t target) {
  out.text += "{\"type\":\"FeatureCollection\",\"name\":\"Зоны обследования\",\"features\":[\n";
  std::uint64_t points = 0;
  Walker walker;
  for (bool first = true; out.size() < target; first = false) {
    const char* word = place_words[random.next() % std::size(place_words)];
    // JSON allows no trailing comma, so the separator goes before every feature but the first. The
    // loop can then stop after any feature and the footer still closes a valid array.
    if (!first) out.text += ",\n";
    out.text += "{\"type\":\"Feature\",\"properties\":{\"name\":\"" + std::string(word) +
                " участок\",\"note\":\"граница уточнена\"},\"geometry\":";
    if (random.one_in(6)) {
      out.text += "{\"type\":\"MultiPolygon\",\"coordinates\":[";
      for (std::int64_t polygon = random.between(2, 3); polygon > 0; --polygon) {
        append_geojson_polygon(out, random, walker, points);
        // The counter runs down, so 1 marks the last polygon, which takes no comma.
        if (polygon != 1) out.text += ',';
      }
      // Closes the coordinates array, the geometry and the feature. The Polygon branch has no
      // bracket to close because append_geojson_polygon writes its own.
      out.text += "]}}";
    } else {
      out.text += "{\"type\":\"Polygon\",\"coordinates\":";
      append_geojson_polygon(out, random, walker, points);
      out.text += "}}";
    }
    out.flush_if_full();
  }
  out.text += "\n]}\n";
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s kml|kml-earth|txt|xml|gpx|geojson SIZE_BYTES SEED OUTPUT\n", argv[0]);
    return 2;
  }
  const std::string_view format = argv[1];
  // Text that isn't a number reads as 0, which yields a document without points.
  const std::uint64_t target = std::strtoull(argv[2], nullptr, 10);
  Random random(std::strtoull(argv[3], nullptr, 10));
  // Binary mode keeps "\n" and "\r\n" as written on platforms that translate line endings, so the
  // byte counts hold there too.
  std::FILE* file = std::fopen(argv[4], "wb");
  if (file == nullptr) {
    std::perror(argv[4]);
    return 1;
  }
  Output out(file);
  std::uint64_t points;
  if (format == "kml") {
    points = write_kml(out, random, target);
  } else if (format == "kml-earth") {
    points = write_kml_earth(out, random, target);
  } else if (format == "txt") {
    points = write_txt(out, random, target);
  } else if (format == "xml") {
    points = write_xml(out, random, target);
  } else if (format == "gpx") {
    points = write_gpx(out, random, target);
  } else if (format == "geojson") {
    points = write_geojson(out, random, target);
  } else {
    std::fprintf(stderr, "unknown format '%s'\n", argv[1]);
    return 2;
  }
  // Whatever was added since the last full block, the closing tags included, is still in memory
  // here and has to go out before the file is closed.
  out.flush();
  // The C library may hold back data until the close, so a full disk can show up only here.
  if (std::fclose(file) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  std::printf("%llu\n", static_cast<unsigned long long>(points));
  return 0;
}
