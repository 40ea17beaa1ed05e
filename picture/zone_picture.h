// The picture of a zone: its records in order as a line with a dot at each point, in a box of a
// given size; records that came in parts (a KML file's Placemarks) are drawn part by part, a
// Point as a round marker and an inner boundary in a colour of its own, with the coordinates of the bounding box's north-west and south-east corners in
// small text beside those corners, and a small map of the world with the zone's box marked in
// the corner where it hides the least (picture/world_inset.h). It is built once, at the resolution it is shown at, and
// thinned to the pixels it covers, so drawing it costs the same for ten points as for ten million.
// The window and `quorvela-cli dump --as svg` both draw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/account/conversion_account.h"
#include "convert/records/point_record.h"
#include "convert/records/record_range.h"
#include "picture/geometry.h"
#include "picture/projection.h"
#include "picture/world_inset.h"

namespace quorvela::picture {

// Sizes in points; a picture is built for a number of pixels per point.
struct Layout {
  float width = 0;
  float height = 0;
  float label_size = 0;  // font size of the corner texts
  float dot_size = 0;    // side of the square dot at each point
  float line_width = 0;
  // Points kept at most after thinning; what a frame draws is bounded by it.
  std::size_t point_budget = 0;
  // Beyond cells of this many dots' sides the records are thinned as a scatter, without a line.
  float line_cell_limit_in_dots = 1;
  // The world map in a corner (none without a width); the zone's box is marked on it at least
  // inset_mark a side.
  float inset_width = 0;
  float inset_height = 0;
  float inset_mark = 0;
};

// The window's preview and the SVG of the command line.
inline constexpr Layout preview_layout{640, 260, 13, 4, 1, 8000, 1, 120, 60, 4};

struct Palette {
  Color background;
  Color bounds;  // the bounding box's outline
  Color line;
  Color dot;
  Color label;
  Color inner_line;  // an inner boundary's line, apart from its outer one
  Color marker;      // the round marker of a Point
  Color inset_sea;   // the world map's background
  Color inset_land;  // its coasts
  Color inset_mark;  // the zone's box on it

  friend bool operator==(const Palette&, const Palette&) = default;
};

// Neither clearly green nor clearly red, so nothing in the picture reads as a status colour. The
// map stays quiet but for the zone's mark, pale beside the dots' amber.
inline constexpr Palette preview_palette{{26, 26, 30, 255},    {70, 70, 80, 255},    {90, 160, 255, 255},
                                         {255, 190, 60, 255},  {170, 170, 180, 255}, {205, 120, 255, 255},
                                         {255, 120, 200, 255}, {36, 40, 52, 255},    {96, 104, 120, 255},
                                         {255, 235, 150, 255}};

// The zone's box on the world map is filled with its colour at this opacity, and outlined.
inline constexpr std::uint8_t inset_mark_fill_alpha = 96;

// A Point's marker is a filled circle this many dots' sides across.
inline constexpr float marker_per_dot = 2.5f;

// How a path is drawn: a line with dots, such a line in the inner boundary's colour, or a
// marker at each of its points without a line.
enum class PathKind : std::uint8_t { line, inner_boundary, point };

// A run of ZonePicture::line drawn on its own: no line joins it to the path before.
struct Path {
  std::size_t first = 0;
  std::size_t count = 0;
  PathKind kind = PathKind::line;

  friend bool operator==(const Path&, const Path&) = default;
};

enum class Align { left, center, right };

struct Label {
  std::string text;
  Point at;  // the top of the text, at its left edge, centre or right edge as `align` says
  Align align = Align::left;

  friend bool operator==(const Label&, const Label&) = default;
};

// The text shown in place of a line when the file holds no records.
inline constexpr std::string_view no_points_text = "Нет точек";

struct ZonePicture {
  // In pixels.
  float width = 0;
  float height = 0;
  float label_size = 0;
  float dot_size = 0;
  float line_width = 0;
  float marker_size = 0;  // a Point's marker across
  Palette palette{};

  std::uint64_t record_count = 0;
  std::optional<RecordRange> range;  // of the records, as given; nothing without records
  std::optional<Rect> drawn_bounds;  // the bounding box as drawn
  std::vector<Point> line;           // the records' places in order, thinned
  std::vector<Path> paths;           // runs of `line` in order, covering it
  // Whether `line` is drawn as a line with its dots, or only as dots: records that jump about
  // too much to thin as a line are shown by the cells they fall into.
  bool joined = true;
  std::vector<Label> labels;
  std::optional<WorldInset> inset;  // drawn over the zone, under the texts

  friend bool operator==(const ZonePicture&, const ZonePicture&) = default;
};

// "59.938600, 30.314100": latitude, then longitude, in degrees as `dump` writes them.
std::string corner_text(std::int32_t latitude, std::int32_t longitude);

// The records drawn part by part: each part as a path of its shape's kind, records between or
// after the parts (past the last one an account keeps) as one more line each, fitted to
// `range`, theirs (the account of the conversion that wrote them has it already).
[[nodiscard]] ZonePicture build_zone_picture(std::span<const PointRecord> records, const RecordRange& range,
                                             std::span<const RecordPart> parts, const Layout& layout,
                                             float pixels_per_point, const Palette& palette = preview_palette);

// Records read without an account (a file dumped on its own): their range is taken first.
// Without parts this is one line of all records.
[[nodiscard]] ZonePicture build_zone_picture(std::span<const PointRecord> records, std::span<const RecordPart> parts,
                                             const Layout& layout, float pixels_per_point,
                                             const Palette& palette = preview_palette);
[[nodiscard]] ZonePicture build_zone_picture(std::span<const PointRecord> records, const Layout& layout,
                                             float pixels_per_point, const Palette& palette = preview_palette);

}  // namespace quorvela::picture
