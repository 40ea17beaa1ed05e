#include "picture/zone_picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

#include "convert/number/degrees_text.h"
#include "picture/pixel_decimation.h"

namespace quorvela::picture {
namespace {

// A corner text's band: the text and a little air between it and the drawing.
constexpr float label_band_per_size = 1.4f;
constexpr float label_gap_per_size = 0.2f;

PathKind kind_of(PartShape shape) {
  switch (shape) {
    case PartShape::point: return PathKind::point;
    case PartShape::inner_boundary: return PathKind::inner_boundary;
    case PartShape::line_string:
    case PartShape::outer_boundary:
    case PartShape::other: return PathKind::line;
  }
  return PathKind::line;
}

// The records of each part go to the decimation in a loop of their own, so splitting them into
// paths costs per part, not per record.
class PathSplit {
 public:
  PathSplit(std::span<const PointRecord> records, const Projection& projection, PixelDecimation& decimation)
      : records_(records), projection_(projection), decimation_(decimation) {}

  // Records [first, first + count) as a path of this kind, cut to the records there are; records
  // skipped since the last path come first as a line of their own.
  void add(std::uint64_t first, std::uint64_t count, PathKind kind) {
    const std::uint64_t size = records_.size();
    first = std::clamp(first, next_, size);
    if (first > next_) add_path(next_, first, PathKind::line);
    add_path(first, first + std::min(count, size - first), kind);
  }
  // The records after the last path, if any, or all of them without paths, as a line.
  std::vector<PathKind> finish() {
    if (next_ < records_.size() || kinds_.empty()) add_path(next_, records_.size(), PathKind::line);
    return std::move(kinds_);
  }

 private:
  void add_path(std::uint64_t begin, std::uint64_t end, PathKind kind) {
    if (!kinds_.empty()) decimation_.start_path();
    kinds_.push_back(kind);
    for (const PointRecord& record : records_.subspan(begin, end - begin)) decimation_.add(projection_.place(record));
    next_ = end;
  }

  std::span<const PointRecord> records_;
  const Projection& projection_;
  PixelDecimation& decimation_;
  std::uint64_t next_ = 0;
  std::vector<PathKind> kinds_;
};

// The range of records in memory. A record's two int32 are its file bytes on a little-endian
// host, so the records' box is taken where they lie; elsewhere they are copied as file bytes.
RecordRange range_of(std::span<const PointRecord> records) {
  if constexpr (std::endian::native == std::endian::little && sizeof(PointRecord) == PointRecord::size) {
    return range_of_records(std::as_bytes(records));
  } else {
    std::vector<std::byte> bytes(records.size() * PointRecord::size);
    for (std::size_t i = 0; i < records.size(); ++i)
      encode_record(bytes.data() + i * PointRecord::size, records[i].latitude, records[i].longitude);
    return range_of_records(bytes);
  }
}

// Where a label's text lies, from the width a digit of the window's font takes (its corner
// texts are digits, points and commas): enough to keep the map off it.
constexpr float label_advance_per_size = 0.64f;

Rect label_extent(const Label& label, float size) {
  const float width = static_cast<float>(label.text.size()) * size * label_advance_per_size;
  float left = label.at.x;
  if (label.align == Align::center) left -= width / 2;
  if (label.align == Align::right) left -= width;
  return {{left, label.at.y}, {left + width, label.at.y + size}};
}

bool overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// How much of the picture a map in `frame` would hide: a corner text outweighs any number of
// the zone's points, then the points under it count.
std::uint64_t hidden_under(const ZonePicture& picture, const Rect& frame) {
  std::uint64_t hidden = 0;
  for (const Label& label : picture.labels) {
    if (overlap(label_extent(label, picture.label_size), frame)) hidden += std::uint64_t{1} << 32;
  }
  const float reach = std::max(picture.dot_size, picture.marker_size) / 2;
  const Rect covered{{frame.min.x - reach, frame.min.y - reach}, {frame.max.x + reach, frame.max.y + reach}};
  for (const Point& p : picture.line) {
    if (p.x >= covered.min.x && p.x <= covered.max.x && p.y >= covered.min.y && p.y <= covered.max.y) ++hidden;
  }
  return hidden;
}

// The world map in the corner where it hides the least; of corners alike, the first of
// top right, bottom left, bottom right and top left (the texts sit at the other two mostly).
void add_world_inset(ZonePicture& picture, const Layout& layout, float scale) {
  const float width = layout.inset_width * scale;
  const float height = layout.inset_height * scale;
  if (!(width > 0 && height > 0) || width > picture.width || height > picture.height || !picture.range) return;
  const float right = picture.width - width;
  const float bottom = picture.height - height;
  const Point corners[] = {{right, 0}, {0, bottom}, {right, bottom}, {0, 0}};
  Rect best{};
  std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
  for (const Point& corner : corners) {
    const Rect frame{corner, {corner.x + width, corner.y + height}};
    const std::uint64_t hidden = hidden_under(picture, frame);
    if (hidden < least) {
      least = hidden;
      best = frame;
    }
  }
  picture.inset = build_world_inset(*picture.range, best, layout.inset_mark * scale);
}

}  // namespace

std::string corner_text(std::int32_t latitude, std::int32_t longitude) {
  std::string text = degrees_text(latitude);
  text += ", ";
  append_degrees(text, longitude);
  return text;
}

ZonePicture build_zone_picture(std::span<const PointRecord> records, const Layout& layout, float pixels_per_point,
                               const Palette& palette) {
  return build_zone_picture(records, range_of(records), {}, layout, pixels_per_point, palette);
}

ZonePicture build_zone_picture(std::span<const PointRecord> records, std::span<const RecordPart> parts,
                               const Layout& layout, float pixels_per_point, const Palette& palette) {
  return build_zone_picture(records, range_of(records), parts, layout, pixels_per_point, palette);
}

ZonePicture build_zone_picture(std::span<const PointRecord> records, const RecordRange& range,
                               std::span<const RecordPart> parts, const Layout& layout, float pixels_per_point,
                               const Palette& palette) {
  const float scale = pixels_per_point > 0 ? pixels_per_point : 1.0f;
  ZonePicture picture;
  picture.width = std::max(0.0f, layout.width * scale);
  picture.height = std::max(0.0f, layout.height * scale);
  picture.label_size = layout.label_size * scale;
  picture.dot_size = layout.dot_size * scale;
  picture.line_width = layout.line_width * scale;
  picture.marker_size = picture.dot_size * marker_per_dot;
  picture.palette = palette;
  picture.record_count = records.size();
  if (records.empty()) {
    picture.labels.push_back(
        {std::string(no_points_text), {picture.width / 2, (picture.height - picture.label_size) / 2}, Align::center});
    return picture;
  }

  // The drawing sits between a band for the north-west text above and one for the south-east
  // text below,
  const float band = picture.label_size * label_band_per_size;
  // and half a dot in from the sides so no dot is cut off (half a marker with Points to draw).
  const bool has_markers = std::ranges::any_of(parts, [](const RecordPart& p) { return p.shape == PartShape::point; });
  const float edge = (has_markers ? picture.marker_size : picture.dot_size) / 2;
  const Rect area{{edge, band + edge}, {picture.width - edge, picture.height - band - edge}};
  picture.range = range;
  if (!(area.width() > 0 && area.height() > 0)) return picture;  // no room to draw in
  const Projection projection(range, area);

  PixelDecimation decimation(layout.point_budget, picture.dot_size * layout.line_cell_limit_in_dots);
  PathSplit split(records, projection, decimation);
  for (const RecordPart& part : parts) split.add(part.first, part.count, kind_of(part.shape));
  const std::vector<PathKind> kinds = split.finish();
  picture.joined = decimation.is_line();
  picture.line = decimation.finish();
  const std::vector<std::size_t>& starts = decimation.path_starts();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : picture.line.size();
    picture.paths.push_back({starts[i], end - starts[i], kinds[i]});
  }

  const Rect drawn = projection.drawn_bounds();
  picture.drawn_bounds = drawn;
  const float gap = picture.label_size * label_gap_per_size;
  picture.labels.push_back({corner_text(range.max_latitude, range.west_longitude),
                            {drawn.min.x, drawn.min.y - edge - gap - picture.label_size},
                            Align::left});
  picture.labels.push_back(
      {corner_text(range.min_latitude, range.east_longitude), {drawn.max.x, drawn.max.y + edge + gap}, Align::right});
  add_world_inset(picture, layout, scale);
  return picture;
}

}  // namespace quorvela::picture
