// region_rules.h — the rules both engines of the region store apply, written
// once so that the fast engine cannot drift from the literal one: how an
// input coordinate goes onto the grid, which corners of a piece are kept and
// which way round it turns, and, when simplifying, the tolerance and how
// significant an outline vertex is (and whether it may go at all).
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>

#include "region_store.h"

/// Grid value of an input coordinate: (coordinate × scale) truncated toward
/// zero, the product taken in extended precision. False when it does not fit
/// an int (too large, infinite or NaN).
inline bool to_grid(float coordinate, double scale, int* grid) {
  long double product = static_cast<long double>(coordinate) * static_cast<long double>(scale);
  if (!(product > static_cast<long double>(INT_MIN) - 1.0L &&
        product < static_cast<long double>(INT_MAX) + 1.0L))
    return false;
  *grid = static_cast<int>(product);
  return true;
}

/// True when the scale has at most 29 significant bits: then the product of
/// a float (24 bits) and the scale is exact in double, and
/// to_grid_exact_in_double gives what to_grid gives, without extended precision.
inline bool scale_fits_double(double scale) {
  if (!std::isfinite(scale)) return false;
  int exponent = 0;
  const double bits = std::ldexp(std::frexp(scale, &exponent), 29);
  return bits == std::floor(bits);
}

/// to_grid for a scale for which scale_fits_double holds.
inline bool to_grid_exact_in_double(float coordinate, double scale, int* grid) {
  const double product = static_cast<double>(coordinate) * scale;
  if (!(product > static_cast<double>(INT_MIN) - 1.0 &&
        product < static_cast<double>(INT_MAX) + 1.0))
    return false;
  *grid = static_cast<int>(product);
  return true;
}

/// Cleaning of a piece's corners, fed one grid corner at a time in the
/// piece's order: a corner equal to the last one kept is dropped, and at the
/// end the last kept corner goes too when it equals the first (its edge in
/// is then the closing edge). The doubled signed area sums the kept edges in
/// order, the closing one last, in double, so that both engines get the same
/// sum and hence the same verdict on a piece of (nearly) no area.
struct PieceCleaning {
  int first_x = 0, first_y = 0;  // the first corner, grid units
  int last_x = 0, last_y = 0;    // the last corner kept so far
  int kept = 0;                  // corners kept so far
  double doubled_area = 0.0;     // grid units²; positive counter-clockwise

  /// False when the corner is to be dropped.
  bool keep(int x, int y) {
    if (kept == 0) {
      first_x = x;
      first_y = y;
    } else if (x == last_x && y == last_y) {
      return false;
    } else {
      doubled_area += static_cast<double>(last_x) * y - static_cast<double>(last_y) * x;
    }
    last_x = x;
    last_y = y;
    ++kept;
    return true;
  }

  /// After the last corner: true when the last kept corner is to be dropped.
  bool drop_last() {
    if (kept > 1 && last_x == first_x && last_y == first_y) {
      --kept;
      return true;
    }
    doubled_area += static_cast<double>(last_x) * first_y - static_cast<double>(last_y) * first_x;
    return false;
  }

  /// After drop_last: a piece of fewer than three corners or of no area is
  /// not stored at all.
  bool degenerate() const { return kept < 3 || doubled_area == 0.0; }
  /// After drop_last: a clockwise piece is stored the other way round.
  bool clockwise() const { return doubled_area < 0.0; }
};

/// The tolerance of simplifying, grid units: grid scale × 0.001, formed in
/// double (5 grid units, or 0.001 input units, at the contour plot's 5000).
/// An eligible vertex whose significance is no more than this may go.
inline double simplify_tolerance(double grid_scale) { return grid_scale * 0.001; }

/// The significance of a vertex that must stay: above the tolerance.
inline float kept_significance(double tolerance) { return static_cast<float>(tolerance + 1); }

/// Significance of w between v and u when simplifying: its distance from the
/// line through v and u, or from v when u lies on v (grid units).
inline float distance_from(const RingVertex* v, const RingVertex* w, const RingVertex* u) {
  double ax = static_cast<double>(w->x) - v->x;
  double ay = static_cast<double>(w->y) - v->y;
  double bx = static_cast<double>(u->x) - v->x;
  double by = static_cast<double>(u->y) - v->y;
  double b_length = std::sqrt(bx * bx + by * by);
  if (b_length >= 0.5) return static_cast<float>(std::fabs(bx * ay - by * ax) / b_length);
  return static_cast<float>(std::sqrt(ax * ax + ay * ay));
}

/// A vertex w (between v and u) may go only where its code continues on at
/// least one side.
inline bool eligible(const RingVertex* v, const RingVertex* w, const RingVertex* u) {
  return v->code == w->code || w->code == u->code;
}
