// The picture of a zone: its records in order as a line with a dot at each point, in a box of a
// given size, with the coordinates of the bounding box's north-west and south-east corners in
// small text beside those corners. It is built once, at the resolution it is shown at, and
// thinned to the pixels it covers, so drawing it costs the same for ten points as for ten million.
// The window and `quorvela-cli dump --as svg` both draw it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/records/point_buffer.h"
#include "picture/geometry.h"
#include "picture/projection.h"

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
};

// The window's preview and the SVG of the command line.
inline constexpr Layout preview_layout{640, 260, 13, 4, 1, 8000, 1};

struct Palette {
  Color background;
  Color bounds;  // the bounding box's outline
  Color line;
  Color dot;
  Color label;

  friend bool operator==(const Palette&, const Palette&) = default;
};

// Neither clearly green nor clearly red, so nothing in the picture reads as a status colour.
inline constexpr Palette preview_palette{
    {26, 26, 30, 255}, {70, 70, 80, 255}, {90, 160, 255, 255}, {255, 190, 60, 255}, {170, 170, 180, 255}};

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
  Palette palette{};

  std::uint64_t record_count = 0;
  std::optional<Bounds> bounds;       // of the records; nothing without records
  std::optional<Rect> drawn_bounds;   // the bounding box as drawn
  std::vector<Point> line;            // the records' places in order, thinned
  // Whether `line` is drawn as a line with its dots, or only as dots: records that jump about
  // too much to thin as a line are shown by the cells they fall into.
  bool joined = true;
  std::vector<Label> labels;

  friend bool operator==(const ZonePicture&, const ZonePicture&) = default;
};

// "59.938600, 30.314100": latitude, then longitude, in degrees as `dump` writes them.
std::string corner_text(std::int32_t latitude, std::int32_t longitude);

[[nodiscard]] ZonePicture build_zone_picture(std::span<const PointRecord> records, const Layout& layout,
                                             float pixels_per_point, const Palette& palette = preview_palette);

}  // namespace quorvela::picture
