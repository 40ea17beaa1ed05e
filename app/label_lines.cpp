/*
 * Breaks a label into lines by greedy filling. label_lines feeds LineFiller whole pieces that fit
 * the width and the separate words of those that do not; finish then hands over the lines. Words
 * of a broken piece may share a line with its neighbours.
 */
#include "app/label_lines.h"

#include <algorithm>
#include <utility>

namespace quorvela {
namespace {

// Fills lines greedily with units that are never broken here.
class LineFiller {
 public:
  LineFiller(float width, const TextWidth& width_of) : width_(width), width_of_(width_of) {}

  void add(std::string_view unit) {
    if (line_.empty()) {
      line_ = unit;
      return;
    }
    std::string longer = line_ + ' ';
    longer += unit;
    if (width_of_(longer) <= width_) {
      line_ = std::move(longer);
      return;
    }
    lines_.push_back(std::exchange(line_, std::string(unit)));
  }

  std::vector<std::string> finish() && {
    // Empty input still gives one empty line.
    if (!line_.empty() || lines_.empty()) lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  float width_;
  const TextWidth& width_of_;
  std::string line_;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> label_lines(std::span<const std::string> pieces, float width, const TextWidth& width_of) {
  LineFiller filler(width, width_of);
  for (const std::string& piece : pieces) {
    if (width_of(piece) <= width) {
      filler.add(piece);
      continue;
    }
    const std::string_view text = piece;
    for (std::size_t start = 0; start < text.size();) {
      // Clamping npos to the size ends the loop after the last word; npos + 1 would wrap to 0 and
      // start over.
      const std::size_t space = std::min(text.find(' ', start), text.size());
      if (space > start) filler.add(text.substr(start, space - start));
      start = space + 1;
    }
  }
  return std::move(filler).finish();
}

}  // namespace quorvela
