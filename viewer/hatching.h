// hatching.h — a filling's hatch lines: the families they belong to, and
// the lines of a family that an area needs.
//
// A set of a filling is one family of parallel lines across the whole sheet,
// u = offset + k·step for every whole k, where u is y (horizontal lines),
// x + y (rising), x (vertical) or x − y (falling) in millimetres from the
// sheet's top left corner, y downward. Every canvas draws an area's hatch as
// the lines of its families that cross the area, clipped to the area: no
// tiles, so no seam anywhere and none where two areas meet, and the work
// follows the ink, not the number or size of the areas.
//
// The spacings as drawn come from a square tile that holds a whole number of
// lines of every set (hatch_tile): the families are its lines, repeated.
//
// - hatch lines are drawn 0.3 × their spacing wide, so lines closer than a
//   pixel still leave the same tint;
// - a line runs on a little past where its stroke leaves the area: the clip
//   makes the edge, so a renderer smooths it as the edge of the area.
#pragma once

#include <vector>

#include "plot_canvas.h"

struct HatchLine {
  double x1, y1, x2, y2;  // mm, y downward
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

/// One set of a filling as a family of lines across the sheet (see above).
struct HatchFamily {
  int direction;  // quarter turns of 45°: 0 horizontal, 1 rising, 2 vertical, 3 falling
  double step;    // mm between neighbouring values of u, > 0
  double offset;  // mm, u of the family's lines modulo step
  double width;   // mm, line width
  Rgb colour;
};

/// The families of a filling's sets, in the sets' order; empty for none.
std::vector<HatchFamily> hatch_families(const std::vector<HatchSet>& sets);

struct HatchBox {
  double x1, y1, x2, y2;  // mm, y downward; x1 <= x2, y1 <= y2
};

/// The subpaths of an area's outline as a clip closes them, mm, y downward.
using HatchOutline = std::vector<std::vector<SheetPoint>>;

/// An area as the hatch needs it: its box cut to the sheet, and its outline
/// when it is made of straight segments only.
struct HatchArea {
  HatchBox box;          // empty (x1 >= x2 or y1 >= y2) when the area misses the sheet
  HatchOutline outline;  // every ring's subpaths
  bool arcs = false;     // some segment is an arc: the box alone bounds the lines
};

/// `rings` (sheet cm, y upward) on a sheet of `width_cm` × `height_cm`.
HatchArea hatch_area(const std::vector<std::vector<SheetSegment>>& rings, double width_cm, double height_cm);

/// Cuts the lines of a family to what an area needs of them.
struct HatchCutter {
  /// The lines of `family` that cross `box`, cut at its edges. With
  /// `outline`, a line is kept only over the stretches where its stroke
  /// touches the area (even-odd, as the clip), run on 1 mm at each end, and
  /// stretches of one line less than 10 mm apart are joined. The lines come
  /// in order of u, each line's stretches in order along it.
  const std::vector<HatchLine>& cut(const HatchFamily& family, const HatchBox& box, const HatchOutline* outline);

 private:
  struct Crossing {
    double k, v;  // the line u = offset + k·step crosses the outline at v
    bool operator<(const Crossing& o) const { return k != o.k ? k < o.k : v < o.v; }
  };
  struct Stretch {
    double k, from, to;  // line u = offset + k·step is drawn over [from, to] of v
    bool operator<(const Stretch& o) const { return k != o.k ? k < o.k : from < o.from; }
  };
  std::vector<Crossing> crossings_;
  std::vector<Stretch> stretches_;
  std::vector<HatchLine> lines_;
};
