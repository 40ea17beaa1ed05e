// Thins a run of placed points down to the pixels it covers: consecutive points that fall into
// the same cell collapse into the first of them, the last point is always kept (unless it lies
// exactly on the last one kept), and the order stays. The cells start as single pixels; should
// the kept points exceed the budget, the cells double in size and what was kept is thinned
// again. However many points come in, the result stays within the budget, so a frame draws at
// most that many.
//
// Points that jump about (a scatter rather than an outline) would need cells as large as the
// picture before consecutive ones share a cell. Past `line_cell_limit` the points are no longer
// taken as a line: one point is kept per cell that any point falls into, and the cells grow
// from there as needed. The picture then shows where the points lie, as dots without a line.
//
// The points may come in several paths (the parts of a KML file), each drawn on its own: a
// path's first point is kept whatever cell the point before it lies in, a line's last point is
// kept with it, and no run collapses across the start of a path. The budget counts all paths
// together; a path keeps at least its first point while the points form a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "picture/geometry.h"

namespace quorvela::picture {

class PixelDecimation {
 public:
  PixelDecimation(std::size_t budget, float line_cell_limit);

  void add(Point point);
  // The points added from now on form the next path; the first path is open from the start.
  void start_path();
  // The kept points, the last one added included while they still form a line. The object is
  // spent afterwards.
  std::vector<Point> finish();

  // The side of a cell in pixels (1, 2, 4, ...).
  float cell_size() const { return cell_; }
  // False once the points were thinned as a scatter: then they are to be drawn without a line.
  bool is_line() const { return line_; }
  // Where each path begins among the kept points, in order of the paths (the first at 0); a
  // path ends where the next begins. As a scatter a path may keep no point at all.
  const std::vector<std::size_t>& path_starts() const { return starts_; }

 private:
  struct Cell {
    std::int64_t column;
    std::int64_t row;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& cell) const {
      return std::hash<std::int64_t>{}(cell.column * 1'000'003 + cell.row);
    }
  };
  Cell cell_of(Point point) const;
  void coarsen();
  void coarsen_line();
  void coarsen_scatter();
  void keep_last_point();
  std::size_t path_end(std::size_t path) const {
    return path + 1 < starts_.size() ? starts_[path + 1] : kept_.size();
  }

  std::size_t budget_;
  float line_cell_limit_;
  float cell_ = 1;
  bool line_ = true;
  std::vector<Point> kept_;
  std::vector<std::size_t> starts_{0};
  bool path_empty_ = true;             // whether the open path keeps no point yet
  Cell last_cell_{};
  Point last_point_{};
  bool last_kept_ = true;              // whether the open path's last point is the last one kept
  std::unordered_set<Cell, CellHash> taken_;  // the cells holding a kept point, as a scatter
};

}  // namespace quorvela::picture
