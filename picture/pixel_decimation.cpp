#include "picture/pixel_decimation.h"

#include <algorithm>
#include <cmath>

namespace quorvela::picture {

// Room for the last point, which is kept whatever its cell.
PixelDecimation::PixelDecimation(std::size_t budget, float line_cell_limit)
    : budget_(std::max<std::size_t>(budget, 2) - 1), line_cell_limit_(line_cell_limit) {}

PixelDecimation::Cell PixelDecimation::cell_of(Point point) const {
  return {static_cast<std::int64_t>(std::floor(point.x / cell_)), static_cast<std::int64_t>(std::floor(point.y / cell_))};
}

void PixelDecimation::add(Point point) {
  const Cell cell = cell_of(point);
  if (!line_) {
    if (taken_.insert(cell).second) kept_.push_back(point);
  } else {
    last_point_ = point;
    if (!kept_.empty() && cell == last_cell_) {
      last_kept_ = false;
      return;
    }
    kept_.push_back(point);
    last_cell_ = cell;
    last_kept_ = true;
  }
  while (kept_.size() > budget_) coarsen();
}

void PixelDecimation::coarsen() {
  if (line_ && cell_ * 2 > line_cell_limit_) {
    line_ = false;  // the same cells, now taken as a scatter
    if (!last_kept_) kept_.push_back(last_point_);
    coarsen_scatter();
    return;
  }
  cell_ *= 2;
  if (line_) {
    coarsen_line();
  } else {
    coarsen_scatter();
  }
}

// Thinning the kept points with cells twice as large gives what thinning every point with them
// would have: a run within a large cell begins with a point that began a run of a small one.
void PixelDecimation::coarsen_line() {
  std::size_t out = 0;
  bool back_survives = false;
  Cell previous{};
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    const Cell cell = cell_of(kept_[i]);
    back_survives = out == 0 || cell != previous;
    if (!back_survives) continue;
    kept_[out++] = kept_[i];
    previous = cell;
  }
  // The last point added is kept at the end even when its cell merged into the one before.
  if (!back_survives) last_kept_ = false;
  kept_.resize(out);
  last_cell_ = previous;
}

// One point per cell: the first kept in it.
void PixelDecimation::coarsen_scatter() {
  taken_.clear();
  std::size_t out = 0;
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (taken_.insert(cell_of(kept_[i])).second) kept_[out++] = kept_[i];
  }
  kept_.resize(out);
}

std::vector<Point> PixelDecimation::finish() {
  // A last point that lies exactly where the last kept one does adds nothing to draw.
  if (line_ && !last_kept_ && !(kept_.back() == last_point_)) kept_.push_back(last_point_);
  last_kept_ = true;
  return std::move(kept_);
}

}  // namespace quorvela::picture
