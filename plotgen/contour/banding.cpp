// banding.cpp — cutting a triangle of corner values into level pieces.
//
// The one hard idea: neighbouring triangles must produce identical crossing
// points on their shared edge, or the region store could not join their
// pieces. So every crossing is interpolated from the lower-valued end of its
// edge with the same single-precision operations, and an edge whose ends
// share an x (or y) divides by a huge slope instead of by zero, which leaves
// that coordinate as it is.
#include "banding.h"

#include <cmath>

#include "region_store.h"

namespace {

constexpr float kNoSlope = 1e15f;  // slope along an edge with equal x (or y) at both ends

struct Corner {
  float x, y, value;
};

// An edge from its lower-valued end, with the value's change per unit of x and y.
struct Edge {
  Corner low;
  float slope_x, slope_y;
};

Edge make_edge(const Corner& a, const Corner& b) {
  Edge edge{a, kNoSlope, kNoSlope};
  if (a.x != b.x) edge.slope_x = (b.value - a.value) / (b.x - a.x);
  if (a.y != b.y) edge.slope_y = (b.value - a.value) / (b.y - a.y);
  return edge;
}

Corner crossing(const Edge& edge, float h) {
  return {edge.low.x + (h - edge.low.value) / edge.slope_x,
          edge.low.y + (h - edge.low.value) / edge.slope_y, h};
}

struct Piece {
  float x[5], y[5], value[5];
  int code[5];
  int count = 0;

  void append(const Corner& c) {
    x[count] = c.x;
    y[count] = c.y;
    value[count] = c.value;
    ++count;
  }
};

struct Banding {
  int n;
  const float* limits;
  float tolerance;
  int first_level, end_level;  // the levels handed to the store

  bool on_limit(int i, float v) const { return std::fabs(limits[i] - v) < tolerance; }

  // Codes of the corners of a piece at `level`: the limit above the band, else
  // the one below it.
  void give_codes(Piece& piece, int level) const {
    for (int k = 0; k < piece.count; ++k) {
      float v = piece.value[k];
      if (level < n && on_limit(level, v)) {
        piece.code[k] = level;
      } else if (level > 0 && on_limit(level - 1, v)) {
        piece.code[k] = level - 1;
      } else {
        piece.code[k] = kNoLimit;
      }
    }
  }

  int add(Piece& piece, int level) const {
    if (level < first_level || level >= end_level) return 0;
    give_codes(piece, level);
    return region_store_add(level, piece.count, piece.x, piece.y, piece.code, piece.value);
  }
};

void swap_values(float value[3], int a, int b) {
  const float t = value[a];
  value[a] = value[b];
  value[b] = t;
}

void swap_corners(float x[3], float y[3], float value[3], int a, int b) {
  float t = x[a];
  x[a] = x[b];
  x[b] = t;
  t = y[a];
  y[a] = y[b];
  y[b] = t;
  t = value[a];
  value[a] = value[b];
  value[b] = t;
}

}  // namespace

int conplo_band_triangle(float x[3], float y[3], float value[3], int n, const float* limits) {
  return conplo_band_triangle_levels(x, y, value, n, limits, 0, n + 1);
}

// The corners sorted as the banding sorts them; the first level is the
// band of the lowest corner, and each limit below the highest corner one
// more, exactly as the banding walks them.
bool conplo_triangle_levels(const float value[3], int n, const float* limits, int* low,
                            int* high) {
  if (n < 1 || !limits) return false;
  float v[3] = {value[0], value[1], value[2]};
  if (v[0] > v[1]) swap_values(v, 0, 1);
  if (v[0] > v[2]) swap_values(v, 0, 2);
  if (v[1] > v[2]) swap_values(v, 1, 2);
  if (v[0] >= limits[n - 1]) {
    *low = *high = n;
    return true;
  }
  int i = 0;
  while (i < n && !(limits[i] > v[0])) ++i;
  if (i == n) return false;
  *low = i;
  while (i < n && limits[i] < v[2]) ++i;
  *high = i;
  return true;
}

int conplo_band_triangle_levels(float x[3], float y[3], float value[3], int n,
                                const float* limits, int first_level, int end_level) {
  if (n < 1 || !limits) return kStoreOutOfRange;
  if (value[0] > value[1]) swap_corners(x, y, value, 0, 1);
  if (value[0] > value[2]) swap_corners(x, y, value, 0, 2);
  if (value[1] > value[2]) swap_corners(x, y, value, 1, 2);
  const Corner p0{x[0], y[0], value[0]};
  const Corner p1{x[1], y[1], value[1]};
  const Corner p2{x[2], y[2], value[2]};

  const Banding banding{n, limits,
                        static_cast<float>(std::fabs(limits[n - 1] - limits[0]) * 0.001),
                        first_level, end_level};

  Piece piece;
  if (p0.value >= limits[n - 1]) {
    piece.append(p0);
    piece.append(p1);
    piece.append(p2);
    return banding.add(piece, n);
  }

  int i = 0;
  while (i < n && !(limits[i] > p0.value)) ++i;
  if (i == n) return kStoreOutOfRange;  // only with values or limits that are not numbers

  // Most triangles of a fine mesh lie within one band: the edges' slopes
  // (six divisions) are worked out only when a limit crosses the triangle.
  Edge long_edge{}, upper_edge{}, side_edge{};
  if (limits[i] < p2.value) {
    long_edge = make_edge(p0, p2);
    upper_edge = make_edge(p1, p2);
    side_edge = make_edge(p0, p1);
  }
  bool side_is_upper = false;
  if (limits[i] >= p1.value) {
    piece.append(p1);
    piece.append(p0);
    side_edge = upper_edge;
    side_is_upper = true;
  } else {
    piece.append(p0);
  }

  while (i < n && limits[i] < p2.value) {
    Corner a = crossing(long_edge, limits[i]);
    Corner b = crossing(side_edge, limits[i]);
    piece.append(a);
    piece.append(b);
    // Without memory the plot fails: the rest of the triangle need not be cut.
    if (banding.add(piece, i) == kStoreNoMemory) return kStoreNoMemory;
    ++i;
    if (i >= end_level) return 0;  // the rest lies above the levels asked for

    piece.count = 0;
    if (!side_is_upper && (i >= n || limits[i] >= p1.value)) {
      side_edge = upper_edge;
      side_is_upper = true;
      piece.append(p1);
    }
    piece.append(b);
    piece.append(a);
  }

  piece.append(p2);
  return banding.add(piece, i);
}
