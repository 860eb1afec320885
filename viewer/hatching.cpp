// hatching.cpp — hatch lines laid out in a square tile.
#include "hatching.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinHatchSpacing = 0.05;  // mm; closer hatching renders as a solid tint anyway
constexpr double kHatchWidthPerSpacing = 0.3;  // keeps the same tint at any resolution, lines or not
constexpr double kMinHatchTile = 100;   // mm; renderers pay for every tile they lay
constexpr double kMaxHatchTile = 250;   // mm; a tile is rendered whole, so it must stay a modest bitmap
// 41 / 29 is within 0.03 % of √2: a tile of 41 spacings also holds 29
// diagonal spacings along each edge, so slanted lines wrap seamlessly too.
constexpr int kTileSpacings = 41;
// mm; hatching this wide puts no line on any sheet, and a tile (as wide as
// its widest set) needs no more room than this.
constexpr double kMaxHatchSpacing = 1e6;
// Line steps of one set along a tile edge. Tiles up to 500 mm (any spacing
// down to kMinHatchSpacing beside a set up to 500 mm apart) stay exact; the
// fine sets of a wider tile are drawn coarser instead of as a path of
// millions of lines.
constexpr double kMaxHatchSteps = 10000;

// Side of the square hatch tile, mm: a whole number of the widest spacing.
double hatch_tile_size(double widest) {
  double count = kTileSpacings * std::ceil(kMinHatchTile / (kTileSpacings * widest));
  if (count * widest > kMaxHatchTile) count = std::max(1.0, std::floor(kMaxHatchTile / widest));
  return count * widest;
}

// The lines of set `set` in a square tile of side `tile`. Along an edge a
// tile holds n line steps: spacing·n for lines parallel to an edge,
// spacing·√2·n for diagonals, n rounded. Lines sit half a step in from the
// tile's corner and reach a little beyond its edges, so that the tile's clip
// (not a line end) cuts them where the next tile goes on.
// Also gives the spacing of the lines as drawn, mm.
std::vector<HatchLine> hatch_lines(int set, double spacing, double tile, double* drawn_spacing) {
  int direction = (set % 4 + 1) % 4;  // quarter turns of 45°: 0 horizontal, 1 rising, 2 vertical, 3 falling
  bool diagonal = direction % 2 == 1;
  double along_edge = diagonal ? spacing * std::sqrt(2.0) : spacing;
  int n = static_cast<int>(std::min(kMaxHatchSteps, std::max(1.0, std::round(tile / along_edge))));
  double step = tile / n;
  double over = step;  // how far the lines reach beyond the tile
  std::vector<HatchLine> lines;
  lines.reserve(static_cast<size_t>(diagonal ? 2 * n : n));
  auto line = [&lines](double x1, double y1, double x2, double y2) { lines.push_back(HatchLine{x1, y1, x2, y2}); };
  if (!diagonal) {
    for (int j = 0; j < n; ++j) {
      double c = (j + 0.5) * step;
      if (direction == 0) line(-over, c, tile + over, c);
      else line(c, -over, c, tile + over);
    }
  } else {
    // Rising lines (on the sheet) are x + y = c in the tile, falling ones
    // x − y = c; 2n of them cross the tile.
    for (int j = 0; j < 2 * n; ++j) {
      if (direction == 1) {
        double c = (j + 0.5) * step;
        double x1 = std::max(0.0, c - tile) - over, x2 = std::min(tile, c) + over;
        line(x1, c - x1, x2, c - x2);
      } else {
        double c = (j + 0.5) * step - tile;
        double x1 = std::max(0.0, c) - over, x2 = std::min(tile, tile + c) + over;
        line(x1, x1 - c, x2, x2 - c);
      }
    }
  }
  *drawn_spacing = diagonal ? step / std::sqrt(2.0) : step;
  return lines;
}

}  // namespace

HatchTile hatch_tile(const std::vector<HatchSet>& sets) {
  double widest = 0;
  for (const HatchSet& set : sets) {
    widest = std::max(widest, std::clamp(set.spacing, kMinHatchSpacing, kMaxHatchSpacing));
  }
  HatchTile tile;
  tile.size = hatch_tile_size(widest);
  for (const HatchSet& set : sets) {
    double spacing = std::clamp(set.spacing, kMinHatchSpacing, kMaxHatchSpacing);
    HatchTileSet drawn;
    double drawn_spacing = spacing;
    drawn.lines = hatch_lines(set.set, spacing, tile.size, &drawn_spacing);
    drawn.width = drawn_spacing * kHatchWidthPerSpacing;
    drawn.colour = set.colour;
    tile.sets.push_back(std::move(drawn));
  }
  return tile;
}
