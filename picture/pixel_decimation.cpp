#include "picture/pixel_decimation.h"

#include <algorithm>
#include <cmath>

namespace quorvela::picture {

// Room for the last point, which is kept whatever its cell.
PixelDecimation::PixelDecimation(std::size_t budget) : budget_(std::max<std::size_t>(budget, 2) - 1) {}

PixelDecimation::Cell PixelDecimation::cell_of(Point point) const {
  return {static_cast<std::int64_t>(std::floor(point.x / cell_)), static_cast<std::int64_t>(std::floor(point.y / cell_))};
}

void PixelDecimation::add(Point point) {
  last_point_ = point;
  const Cell cell = cell_of(point);
  if (!kept_.empty() && cell == last_cell_) {
    last_kept_ = false;
    return;
  }
  kept_.push_back(point);
  last_cell_ = cell;
  last_kept_ = true;
  while (kept_.size() > budget_) coarsen();
}

// Thinning the kept points with cells twice as large gives what thinning every point with them
// would have: a run within a large cell begins with a point that began a run of a small one.
void PixelDecimation::coarsen() {
  cell_ *= 2;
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

std::vector<Point> PixelDecimation::finish() {
  // A last point that lies exactly where the last kept one does adds nothing to draw.
  if (!last_kept_ && !(kept_.back() == last_point_)) kept_.push_back(last_point_);
  last_kept_ = true;
  return std::move(kept_);
}

}  // namespace quorvela::picture
