// hatching.cpp — hatch lines: the tile that fixes their spacings, their
// families across the sheet, and the stretches of them an area needs.
//
// Cutting a family to an area: an edge of the outline holds the lines of u
// from its lower end's up to, not including, its upper end's, so a line
// through a corner crosses one of its two edges and every line crosses a
// closed subpath an even number of times; the stretches between crossings
// are inside.
#include "hatching.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinHatchSpacing = 0.05;  // mm; closer hatching renders as a solid tint anyway
constexpr double kHatchWidthPerSpacing = 0.3;  // keeps the same tint at any resolution, lines or not
// The tile's bounds, mm. No canvas repeats the tile any longer, but its size
// fixes the spacings as drawn (a whole number of lines in it), which stay
// what they were when the tile was laid, some ten centimetres wide.
constexpr double kMinHatchTile = 100;
constexpr double kMaxHatchTile = 250;
// 41 / 29 is within 0.03 % of √2: a tile of 41 spacings also holds 29
// diagonal spacings along each edge, so slanted lines wrap seamlessly too.
constexpr int kTileSpacings = 41;
// mm a hatch line runs on past where its stroke leaves its area: the clip
// makes the edge, and a renderer smooths the clip's edge pixels as if the
// line went on, so it must go on for a pixel or more at any resolution a
// sheet is looked at (a pixel is 1 mm at 25 dpi).
constexpr double kHatchOverrun = 1.0;
// mm; stretches of one line closer than this are drawn as one line, the
// clip cutting the gap: a renderer pays more for a line it starts than for
// a few millimetres of it.
constexpr double kHatchGapBridged = 10.0;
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
  int direction = ((set % 4 + 1) % 4 + 4) % 4;  // quarter turns of 45°: 0 horizontal, 1 rising, 2 vertical, 3 falling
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

std::vector<HatchFamily> hatch_families(const std::vector<HatchSet>& sets) {
  std::vector<HatchFamily> families;
  if (sets.empty()) return families;
  // The tile fixes each set's spacing as drawn (a whole number of lines per
  // tile); its lines give the family's step and where it starts.
  HatchTile tile = hatch_tile(sets);
  for (size_t i = 0; i < sets.size() && i < tile.sets.size(); ++i) {
    const HatchTileSet& drawn = tile.sets[i];
    if (drawn.lines.empty()) continue;
    HatchFamily family;
    family.direction = ((sets[i].set % 4 + 1) % 4 + 4) % 4;  // the set first, which may be INT_MAX
    auto u = [&family](const HatchLine& l) {
      switch (family.direction) {
        case 0: return l.y1;
        case 1: return l.x1 + l.y1;
        case 2: return l.x1;
        default: return l.x1 - l.y1;
      }
    };
    family.step = drawn.lines.size() > 1 ? std::fabs(u(drawn.lines[1]) - u(drawn.lines[0])) : tile.size;
    if (!(family.step > 0)) continue;
    family.offset = u(drawn.lines[0]) - family.step * std::floor(u(drawn.lines[0]) / family.step);
    family.width = drawn.width;
    family.colour = drawn.colour;
    families.push_back(family);
  }
  return families;
}

// An arc of height h over its chord lies within |h| of the chord's ends'
// box: a minor arc between the chord and its apex, a major one within |h|
// of the chord's middle (its radius is at most |h| then).
HatchArea hatch_area(const std::vector<std::vector<SheetSegment>>& rings, double width_cm, double height_cm) {
  HatchArea area;
  HatchBox& box = area.box;
  box = HatchBox{1e300, 1e300, -1e300, -1e300};
  auto mm = [height_cm](SheetPoint p) { return SheetPoint{10 * p.x, 10 * (height_cm - p.y)}; };
  for (const std::vector<SheetSegment>& ring : rings) {
    SheetPoint at;
    for (size_t i = 0; i < ring.size(); ++i) {
      const SheetSegment& s = ring[i];
      SheetPoint a = mm(s.from), b = mm(s.to);
      double reach = 0;
      if (!drawn_straight(std::hypot(b.x - a.x, b.y - a.y), 10 * s.bulge)) {
        area.arcs = true;
        reach = std::fabs(10 * s.bulge);
      }
      box.x1 = std::min(box.x1, std::min(a.x, b.x) - reach), box.y1 = std::min(box.y1, std::min(a.y, b.y) - reach);
      box.x2 = std::max(box.x2, std::max(a.x, b.x) + reach), box.y2 = std::max(box.y2, std::max(a.y, b.y) + reach);
      // A segment that does not start where the last one ended starts a
      // subpath, and so does every ring.
      if (i == 0 || at.x != a.x || at.y != a.y) area.outline.push_back({a});
      area.outline.back().push_back(b);
      at = b;
    }
  }
  box.x1 = std::max(box.x1, 0.0), box.y1 = std::max(box.y1, 0.0);
  box.x2 = std::min(box.x2, 10 * width_cm), box.y2 = std::min(box.y2, 10 * height_cm);
  return area;
}

const std::vector<HatchLine>& HatchCutter::cut(const HatchFamily& f, const HatchBox& box, const HatchOutline* outline) {
  lines_.clear();
  // A line of the family is u = const; v runs along it (y for vertical
  // lines, else x).
  double x1 = box.x1 - f.width, x2 = box.x2 + f.width;
  double y1 = box.y1 - f.width, y2 = box.y2 + f.width;
  auto u_of = [&f](double x, double y) {
    return f.direction == 0 ? y : f.direction == 1 ? x + y : f.direction == 2 ? x : x - y;
  };
  auto v_of = [&f](double x, double y) { return f.direction == 2 ? y : x; };
  double low = 0, high = 0;
  switch (f.direction) {
    case 0: low = y1, high = y2; break;
    case 1: low = x1 + y1, high = x2 + y2; break;
    case 2: low = x1, high = x2; break;
    default: low = x1 - y2, high = x2 - y1; break;
  }
  double first = std::ceil((low - f.offset) / f.step), last = std::floor((high - f.offset) / f.step);
  if (first > last) return lines_;
  // The stretch [from, to] of line u within the box, in v.
  auto box_stretch = [&](double u, double* from, double* to) {
    switch (f.direction) {
      case 0: *from = x1, *to = x2; break;
      case 2: *from = y1, *to = y2; break;
      case 1: *from = std::max(x1, u - y2), *to = std::min(x2, u - y1); break;
      default: *from = std::max(x1, u + y1), *to = std::min(x2, u + y2); break;
    }
  };
  auto line = [&](double u, double from, double to) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    switch (f.direction) {
      case 0: ax = from, bx = to, ay = by = u; break;
      case 2: ay = from, by = to, ax = bx = u; break;
      case 1: ax = from, bx = to, ay = u - ax, by = u - bx; break;
      default: ax = from, bx = to, ay = ax - u, by = bx - u; break;
    }
    lines_.push_back(HatchLine{ax, ay, bx, by});
  };
  if (outline == nullptr) {
    for (double k = first; k <= last; ++k) {
      double u = f.offset + k * f.step, from = 0, to = 0;
      box_stretch(u, &from, &to);
      if (from <= to) line(u, from, to);
    }
    return lines_;
  }
  // Where each line crosses the outline's edges (see the top of the file).
  // A line's stroke, half its width to either side, also reaches the parts
  // of edges that pass within that half width (where a line meets an edge
  // at a shallow angle, or a corner pokes into the stroke without crossing
  // the line), and those are added to its stretches.
  const double half = f.width / 2;
  crossings_.clear();
  stretches_.clear();
  for (const std::vector<SheetPoint>& path : *outline) {
    for (size_t i = 0; i < path.size(); ++i) {
      const SheetPoint& p = path[i];
      const SheetPoint& q = path[i + 1 < path.size() ? i + 1 : 0];
      double pu = u_of(p.x, p.y), qu = u_of(q.x, q.y);
      double pv = v_of(p.x, p.y), qv = v_of(q.x, q.y);
      double u_low = std::min(pu, qu), u_high = std::max(pu, qu);
      double near_low = std::max(first, std::ceil((u_low - half - f.offset) / f.step));
      double near_high = std::min(last, std::floor((u_high + half - f.offset) / f.step));
      for (double k = near_low; k <= near_high; ++k) {
        double u = f.offset + k * f.step;
        double from = std::min(pv, qv), to = std::max(pv, qv);
        if (pu != qu) {
          double t1 = std::clamp((u - half - pu) / (qu - pu), 0.0, 1.0);
          double t2 = std::clamp((u + half - pu) / (qu - pu), 0.0, 1.0);
          from = std::min(pv + t1 * (qv - pv), pv + t2 * (qv - pv));
          to = std::max(pv + t1 * (qv - pv), pv + t2 * (qv - pv));
        }
        stretches_.push_back(Stretch{k, from, to});
      }
      if (pu == qu) continue;
      double k_low = std::max(first, std::ceil((u_low - f.offset) / f.step));
      double k_high = std::min(last, std::ceil((u_high - f.offset) / f.step) - 1);
      for (double k = k_low; k <= k_high; ++k) {
        double t = (f.offset + k * f.step - pu) / (qu - pu);
        crossings_.push_back(Crossing{k, pv + t * (qv - pv)});
      }
    }
  }
  std::sort(crossings_.begin(), crossings_.end());
  for (size_t i = 0; i < crossings_.size();) {
    size_t end = i;
    while (end < crossings_.size() && crossings_[end].k == crossings_[i].k) ++end;
    // Inside between the first and second crossing, the third and
    // fourth...; were rounding to leave one unpaired, it is let go.
    for (size_t a = i; a + 1 < end; a += 2) {
      stretches_.push_back(Stretch{crossings_[i].k, crossings_[a].v, crossings_[a + 1].v});
    }
    i = end;
  }
  // Each line drawn once over the union of its stretches, small gaps
  // bridged.
  std::sort(stretches_.begin(), stretches_.end());
  for (size_t i = 0; i < stretches_.size();) {
    const double k = stretches_[i].k;
    double u = f.offset + k * f.step, box_from = 0, box_to = 0;
    box_stretch(u, &box_from, &box_to);
    while (i < stretches_.size() && stretches_[i].k == k) {
      double from = stretches_[i].from, to = stretches_[i].to;
      for (++i; i < stretches_.size() && stretches_[i].k == k && stretches_[i].from <= to + kHatchGapBridged; ++i) {
        to = std::max(to, stretches_[i].to);
      }
      from = std::max(box_from, from - kHatchOverrun);
      to = std::min(box_to, to + kHatchOverrun);
      if (from <= to) line(u, from, to);
    }
  }
  return lines_;
}
