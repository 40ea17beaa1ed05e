// How a label wider than the panel is cut into lines, each of which the toolkit then centres
// like a label of its own. Kept apart from the toolkit, so that where a line breaks is tested
// with a width of the tests' own.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvela {

// The drawn width of a text, in the unit of the width given to label_lines.
using TextWidth = std::function<float(std::string_view text)>;

// The lines of a label made of pieces joined by spaces, at most `width` wide: as many whole
// pieces on each line as fit. A piece wider than that alone breaks at its own spaces, and a
// word wider than that stands on a line of its own (the toolkit then breaks it at the edge).
std::vector<std::string> label_lines(std::span<const std::string> pieces, float width, const TextWidth& width_of);

}  // namespace quorvela
