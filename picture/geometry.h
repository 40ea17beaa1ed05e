// The plain values a picture is made of: positions and sizes in pixels, and colours (the window's
// status line uses Color too). Free of any toolkit, so the window and the SVG writer draw alike.
#pragma once

#include <cstdint>

namespace quorvela::picture {

// A position in pixels from the top-left corner of the picture's box; y grows downwards.
struct Point {
  float x = 0;
  float y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  Point min;  // top-left
  Point max;  // bottom-right

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace quorvela::picture
