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
    if (!path_empty_ && cell == last_cell_) {
      last_kept_ = false;
      return;
    }
    kept_.push_back(point);
    last_cell_ = cell;
    last_kept_ = true;
    path_empty_ = false;
  }
  while (kept_.size() > budget_) coarsen();
}

// A line's last point is kept unless it lies exactly on the last one kept.
void PixelDecimation::keep_last_point() {
  if (line_ && !last_kept_ && !(kept_.back() == last_point_)) kept_.push_back(last_point_);
  last_kept_ = true;
}

void PixelDecimation::start_path() {
  keep_last_point();
  starts_.push_back(kept_.size());
  path_empty_ = true;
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
// Each path is thinned on its own; a path already closed keeps its last point.
void PixelDecimation::coarsen_line() {
  std::size_t out = 0;
  bool back_survives = true;
  Cell previous{};
  const std::size_t open_path = starts_.size() - 1;
  for (std::size_t path = 0; path < starts_.size(); ++path) {
    const std::size_t begin = starts_[path];
    const std::size_t end = path_end(path);
    starts_[path] = out;
    for (std::size_t i = begin; i < end; ++i) {
      const Cell cell = cell_of(kept_[i]);
      const bool closing = path != open_path && i + 1 == end;
      back_survives = i == begin || cell != previous || closing;
      if (!back_survives) continue;
      kept_[out++] = kept_[i];
      previous = cell;
    }
  }
  // The open path's last point is kept at the end even when its cell merged into the one before.
  if (!back_survives) last_kept_ = false;
  kept_.resize(out);
  last_cell_ = previous;
}

// One point per cell: the first kept in it, whichever path it belongs to.
void PixelDecimation::coarsen_scatter() {
  taken_.clear();
  std::size_t out = 0;
  for (std::size_t path = 0; path < starts_.size(); ++path) {
    const std::size_t begin = starts_[path];
    const std::size_t end = path_end(path);
    starts_[path] = out;
    for (std::size_t i = begin; i < end; ++i) {
      if (taken_.insert(cell_of(kept_[i])).second) kept_[out++] = kept_[i];
    }
  }
  kept_.resize(out);
}

std::vector<Point> PixelDecimation::finish() {
  keep_last_point();
  return std::move(kept_);
}

}  // namespace quorvela::picture
