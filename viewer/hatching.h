// hatching.h — the square tile that a filling's hatch lines repeat in.
//
// Every canvas lays a filling as one tile repeated across the area, so that
// an area of any size costs the same. The tile holds a whole number of lines
// of every set, which lets the lines run on seamlessly from tile to tile;
// SVG and PDF use the same tile, so their pictures agree line for line.
//
// - hatch lines are drawn 0.3 × their spacing wide, so lines closer than a
//   pixel still leave the same tint;
// - the tile is some ten centimetres wide: renderers lay a pattern tile by
//   tile, and tiles of one spacing (fractions of a pixel on a screen) vanish
//   or take minutes.
#pragma once

#include <vector>

#include "plot_canvas.h"

struct HatchLine {
  double x1, y1, x2, y2;  // mm in the tile, y downward
};

/// The lines of one set of a filling, as they are drawn in the tile.
struct HatchTileSet {
  std::vector<HatchLine> lines;  // reach a little beyond the tile; its edge cuts them
  double width = 0;              // mm, line width
  Rgb colour;
};

struct HatchTile {
  double size = 0;  // mm, side of the square tile, its corner at the sheet's top left
  std::vector<HatchTileSet> sets;
};

/// The tile of a filling; `sets` not empty.
HatchTile hatch_tile(const std::vector<HatchSet>& sets);
