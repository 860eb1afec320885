// contour_limits.cpp — round limits for the contour plots of the example.
//
// The limits are multiples of half the step, which centres a symmetric field:
// ±5, ±15, ... rather than a limit on zero, where a field that is zero along
// a line of symmetry would draw that line as a border.
#include "contour_limits.h"

#include <algorithm>
#include <cmath>

namespace {

double round_step(double raw) {
  static const double kMantissas[] = {1.0, 2.0, 2.5, 5.0, 7.5};
  for (double decade = std::pow(10.0, std::floor(std::log10(raw)));; decade *= 10.0) {
    for (double mantissa : kMantissas) {
      if (mantissa * decade >= raw * (1.0 - 1e-9)) return mantissa * decade;
    }
  }
}

int decimals_of(double value) {
  for (int d = 0; d < 3; ++d) {
    const double scaled = value * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6) return d;
  }
  return 3;
}

}  // namespace

Limits contour_limits(Range range) {
  const int kLevels = 11;
  const double eps = 1e-9;
  double low = 0.0;
  double step = round_step(std::fmax(range.max - range.min, 1e-3) / kLevels);
  for (;; step = round_step(step * 1.01)) {
    const double half = 0.5 * step;
    const double highest = std::floor(range.min / half + eps) * half;    // low <= min
    const double lowest = std::ceil((range.max - kLevels * step) / half - eps) * half;  // covers max
    if (lowest > highest + eps) continue;
    low = std::round((0.5 * (range.min + range.max) - 0.5 * kLevels * step) / half) * half;
    if (range.min >= 0.0 && lowest <= 0.0) low = 0.0;
    low = std::fmin(std::fmax(low, lowest), highest);
    break;
  }
  Limits limits;
  limits.decimals = 0;
  for (int i = 0; i < 10; ++i) {
    limits.value[i] = low + (i + 1) * step;
    limits.decimals = std::max(limits.decimals, decimals_of(limits.value[i]));
  }
  return limits;
}

