/*
 * Turns a finished ZonePicture into SVG text without laying anything out again: positions, sizes
 * and colours are taken as the picture holds them, in pixels. svg_document walks the picture once,
 * and each helper appends its piece to the same string, so the order of calls is the order of
 * painting, and later elements cover earlier ones. Coordinates go through append_number, and
 * colours through append_color. Dots, markers and coasts are each gathered into a single path
 * element, which keeps the document small when there are thousands of points.
 */
#include "picture/svg_picture.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "convert/xml/escape.h"

namespace quorvela::picture {
namespace {

// Pixel positions with two decimals at most: finer than any screen, and short.
void append_number(std::string& out, float value) {
  // Rounding is done in double because to_chars then prints the shortest text that reads back as
  // that double: 0.126 becomes 12.6, 13, then "0.13". A rounded float widened to double would
  // print a long tail of digits.
  const double rounded = std::round(static_cast<double>(value) * 100.0) / 100.0;
  char digits[32];
  // A small negative such as -0.001 rounds to -0.0, which also equals 0, so "0" is written and not
  // "-0". The shortest form of a double fits well within 32 characters.
  const auto end = std::to_chars(digits, digits + sizeof digits, rounded == 0 ? 0.0 : rounded).ptr;
  out.append(digits, end);
}

void append_attribute(std::string& out, const char* name, float value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value);
  out += '"';
}

void append_color(std::string& out, const char* name, Color color) {
  // Exactly '#', six hex digits and the terminating null.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color.red, color.green, color.blue);
  out += ' ';
  out += name;
  out += "=\"";
  out += hex;
  out += '"';
  // SVG takes a missing opacity as 1, so opaque colours need no second attribute. With name "fill"
  // and alpha 96 this adds fill-opacity="0.38".
  if (color.alpha != 255) {
    out += ' ';
    out += name;
    out += "-opacity=\"";
    append_number(out, static_cast<float>(color.alpha) / 255.0f);
    out += '"';
  }
}

const char* anchor_of(Align align) {
  switch (align) {
    case Align::left: return "start";
    case Align::center: return "middle";
    case Align::right: return "end";
  }
  return "start";
}

// Where the window's font puts the baseline below the top of a line of text, per unit of size.
constexpr float baseline_per_size = 0.8f;

// A view into picture.line, valid only while that vector is alive and unchanged. The path must lie
// within the line, since subspan does not check it.
std::span<const Point> points_of(const ZonePicture& picture, const Path& path) {
  return std::span<const Point>(picture.line).subspan(path.first, path.count);
}

void append_polyline(std::string& out, const ZonePicture& picture, const Path& path) {
  // Without fill="none" SVG would fill the area the line encloses with black.
  out += "<polyline fill=\"none\"";
  append_color(out, "stroke", path.kind == PathKind::inner_boundary ? picture.palette.inner_line : picture.palette.line);
  append_attribute(out, "stroke-width", picture.line_width);
  out += " stroke-linejoin=\"round\" points=\"";
  bool first = true;
  for (const Point& p : points_of(picture, path)) {
    if (!first) out += ' ';
    first = false;
    append_number(out, p.x);
    out += ',';
    append_number(out, p.y);
  }
  out += "\"/>\n";
}

// One path of squares, each centred on its point, as the window draws them: the points of every
// line.
void append_dots(std::string& out, const ZonePicture& picture) {
  std::string d;
  const float half = picture.dot_size / 2;
  for (const Path& path : picture.paths) {
    if (path.kind == PathKind::point) continue;
    for (const Point& p : points_of(picture, path)) {
      d += 'M';
      append_number(d, p.x - half);
      d += ' ';
      append_number(d, p.y - half);
      // The sides are relative moves: a dot of size 4 at (10, 20) becomes M8 18h4v4h-4z, and z
      // draws the fourth side.
      d += 'h';
      append_number(d, picture.dot_size);
      d += 'v';
      append_number(d, picture.dot_size);
      d += 'h';
      append_number(d, -picture.dot_size);
      d += 'z';
    }
  }
  if (d.empty()) return;
  out += "<path";
  append_color(out, "fill", picture.palette.dot);
  out += " d=\"" + d + "\"/>\n";
}

// One path of circles, two half arcs each, for the points of every Point.
void append_markers(std::string& out, const ZonePicture& picture) {
  std::string d;
  const float r = picture.marker_size / 2;
  for (const Path& path : picture.paths) {
    if (path.kind != PathKind::point) continue;
    for (const Point& p : points_of(picture, path)) {
      d += 'M';
      append_number(d, p.x - r);
      d += ' ';
      append_number(d, p.y);
      // An arc that ends where it starts is not drawn, hence one half across and one back. For a
      // marker of 10 at (50, 30): M45 30a5 5 0 1 0 10 0a5 5 0 1 0 -10 0z.
      for (const float across : {2 * r, -2 * r}) {
        d += 'a';
        append_number(d, r);
        d += ' ';
        append_number(d, r);
        d += " 0 1 0 ";
        append_number(d, across);
        d += " 0";
      }
      d += 'z';
    }
  }
  if (d.empty()) return;
  out += "<path";
  append_color(out, "fill", picture.palette.marker);
  out += " d=\"" + d + "\"/>\n";
}

// Leaves the element open: the caller adds its colours and then closes the tag.
void append_rect(std::string& out, const Rect& r) {
  out += "<rect";
  append_attribute(out, "x", r.min.x);
  append_attribute(out, "y", r.min.y);
  append_attribute(out, "width", r.width());
  append_attribute(out, "height", r.height());
}

// The world map: its sea, its coasts as one path of rings, the zone's box over them.
void append_inset(std::string& out, const ZonePicture& picture) {
  const WorldInset& inset = *picture.inset;
  const Palette& colors = picture.palette;
  append_rect(out, inset.frame);
  append_color(out, "fill", colors.inset_sea);
  out += "/>\n";

  std::string d;
  for (std::size_t r = 0; r < inset.coast_starts.size(); ++r) {
    const std::size_t begin = inset.coast_starts[r];
    // A line ends where the next begins, the last one at the end of land: starts {0, 5} with 8
    // points give [0, 5) and [5, 8).
    const std::size_t end = r + 1 < inset.coast_starts.size() ? inset.coast_starts[r + 1] : inset.land.size();
    if (end - begin < 2) continue;
    for (std::size_t i = begin; i < end; ++i) {
      // Each M lifts the pen, so separate coasts are not joined. No z follows, because a ring cut
      // at the map's edge would otherwise be closed by a stray line.
      d += i == begin ? 'M' : 'L';
      append_number(d, inset.land[i].x);
      d += ' ';
      append_number(d, inset.land[i].y);
    }
  }
  out += "<path fill=\"none\"";
  append_color(out, "stroke", colors.inset_land);
  append_attribute(out, "stroke-width", picture.line_width);
  out += " stroke-linejoin=\"round\" d=\"" + d + "\"/>\n";

  for (const Rect& mark : inset.zone_marks) {
    append_rect(out, mark);
    // Only the fill takes the reduced alpha, so the coasts drawn before it show through while the
    // outline keeps its full colour.
    append_color(out, "fill", {colors.inset_mark.red, colors.inset_mark.green, colors.inset_mark.blue, inset_mark_fill_alpha});
    append_color(out, "stroke", colors.inset_mark);
    append_attribute(out, "stroke-width", picture.line_width);
    out += "/>\n";
  }
}

}  // namespace

std::string svg_document(const ZonePicture& picture) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
  append_attribute(out, "width", picture.width);
  append_attribute(out, "height", picture.height);
  // The viewBox matches width and height, so one unit is one pixel at natural size and the drawing
  // scales as a whole when resized.
  out += " viewBox=\"0 0 ";
  append_number(out, picture.width);
  out += ' ';
  append_number(out, picture.height);
  out += "\">\n";

  out += "<rect";
  append_attribute(out, "width", picture.width);
  append_attribute(out, "height", picture.height);
  append_color(out, "fill", picture.palette.background);
  out += "/>\n";

  if (picture.drawn_bounds) {
    const Rect& r = *picture.drawn_bounds;
    out += "<rect";
    append_attribute(out, "x", r.min.x);
    append_attribute(out, "y", r.min.y);
    append_attribute(out, "width", r.width());
    append_attribute(out, "height", r.height());
    out += " fill=\"none\"";
    append_color(out, "stroke", picture.palette.bounds);
    append_attribute(out, "stroke-width", picture.line_width);
    out += "/>\n";
  }

  if (picture.joined) {
    for (const Path& path : picture.paths) {
      // A single point has no line to draw, but append_dots still marks it.
      if (path.kind == PathKind::point || path.count < 2) continue;
      append_polyline(out, picture, path);
    }
  }
  append_dots(out, picture);
  append_markers(out, picture);
  if (picture.inset) append_inset(out, picture);

  for (const Label& label : picture.labels) {
    out += "<text";
    append_attribute(out, "x", label.at.x);
    // SVG places text by its baseline while label.at is the top: a top of 20 with size 13 gives y
    // = 20 + 10.4 = 30.4.
    append_attribute(out, "y", label.at.y + picture.label_size * baseline_per_size);
    append_attribute(out, "font-size", picture.label_size);
    out += " font-family=\"DejaVu Sans, Segoe UI, sans-serif\" text-anchor=\"";
    out += anchor_of(label.align);
    out += '"';
    append_color(out, "fill", picture.palette.label);
    out += '>';
    append_xml_text(out, label.text);
    out += "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace quorvela::picture
