// A zone picture as a standalone SVG document, drawn with the same shapes, sizes and colours as
// the window's preview: the background, the bounding box, the line, a square dot at each point
// and the corner texts.
#pragma once

#include <string>

#include "picture/zone_picture.h"

namespace quorvela::picture {

[[nodiscard]] std::string svg_document(const ZonePicture& picture);

}  // namespace quorvela::picture
