#include "picture/zone_picture.h"

#include <algorithm>

#include "convert/number/degrees_text.h"
#include "picture/pixel_decimation.h"

namespace quorvela::picture {
namespace {

// A corner text's band: the text and a little air between it and the drawing.
constexpr float label_band_per_size = 1.4f;
constexpr float label_gap_per_size = 0.2f;

}  // namespace

std::string corner_text(std::int32_t latitude, std::int32_t longitude) {
  std::string text = degrees_text(latitude);
  text += ", ";
  append_degrees(text, longitude);
  return text;
}

ZonePicture build_zone_picture(std::span<const PointRecord> records, const Layout& layout, float pixels_per_point,
                               const Palette& palette) {
  const float scale = pixels_per_point > 0 ? pixels_per_point : 1.0f;
  ZonePicture picture;
  picture.width = std::max(0.0f, layout.width * scale);
  picture.height = std::max(0.0f, layout.height * scale);
  picture.label_size = layout.label_size * scale;
  picture.dot_size = layout.dot_size * scale;
  picture.line_width = layout.line_width * scale;
  picture.palette = palette;
  picture.record_count = records.size();
  picture.bounds = bounds_of(records);

  if (!picture.bounds) {
    picture.labels.push_back(
        {std::string(no_points_text), {picture.width / 2, (picture.height - picture.label_size) / 2}, Align::center});
    return picture;
  }

  // The drawing sits between a band for the north-west text above and one for the south-east
  // text below, and half a dot in from the sides so no dot is cut off.
  const float band = picture.label_size * label_band_per_size;
  const float inset = picture.dot_size / 2;
  const Rect area{{inset, band + inset}, {picture.width - inset, picture.height - band - inset}};
  if (!(area.width() > 0 && area.height() > 0)) return picture;  // no room to draw in
  const Projection projection(*picture.bounds, area);

  PixelDecimation decimation(layout.point_budget, picture.dot_size * layout.line_cell_limit_in_dots);
  for (const PointRecord& record : records) decimation.add(projection.place(record));
  picture.joined = decimation.is_line();
  picture.line = decimation.finish();

  const Rect drawn = projection.drawn_bounds();
  picture.drawn_bounds = drawn;
  const Bounds& b = *picture.bounds;
  const float gap = picture.label_size * label_gap_per_size;
  picture.labels.push_back(
      {corner_text(b.north, b.west), {drawn.min.x, drawn.min.y - inset - gap - picture.label_size}, Align::left});
  picture.labels.push_back({corner_text(b.south, b.east), {drawn.max.x, drawn.max.y + inset + gap}, Align::right});
  return picture;
}

}  // namespace quorvela::picture
