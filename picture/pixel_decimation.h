// Thins a run of placed points down to the pixels it covers: consecutive points that fall into
// the same cell collapse into the first of them, the last point is always kept (unless it lies
// exactly on the last one kept), and the order stays. The cells start as single pixels; should the kept points ever exceed the budget, the
// cells double in size and what was kept is thinned again, so however many points come in, the
// result stays within the budget and a frame draws at most that many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/geometry.h"

namespace quorvela::picture {

class PixelDecimation {
 public:
  explicit PixelDecimation(std::size_t budget);

  void add(Point point);
  // The kept points, the last one added included. The object is spent afterwards.
  std::vector<Point> finish();

  // The side of a cell in pixels (1, 2, 4, ...).
  float cell_size() const { return cell_; }

 private:
  struct Cell {
    std::int64_t column;
    std::int64_t row;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  Cell cell_of(Point point) const;
  void coarsen();

  std::size_t budget_;
  float cell_ = 1;
  std::vector<Point> kept_;
  Cell last_cell_{};
  Point last_point_{};
  bool last_kept_ = true;  // whether the last point added is the last one kept
};

}  // namespace quorvela::picture
