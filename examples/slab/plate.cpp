// plate.cpp — Navier series for the moments, Wood-Armer design moments,
// reinforcement of a slab section.
//
// With alpha = m/a and beta = n/b (odd m, n) and c = 16·q/pi⁴ every term is
//   mx  += c · (alpha² + nu·beta²) / (m·n·(alpha² + beta²)²) · sin(m·pi·x/a)·sin(n·pi·y/b)
//   my  += c · (beta² + nu·alpha²) / (m·n·(alpha² + beta²)²) · sin(..)·sin(..)
//   mxy -= c · (1 − nu)·alpha·beta / (m·n·(alpha² + beta²)²) · cos(m·pi·x/a)·cos(n·pi·y/b)
// The sines and cosines of one point are worked out once per m and per n, so
// a point costs one product per term.
#include "plate.h"

#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

}  // namespace

PlateMoments plate_moments(const Plate& plate, double x, double y) {
  const int count = (plate.terms + 1) / 2;  // odd numbers 1, 3, ..., terms
  std::vector<double> sin_x(count), cos_x(count), sin_y(count), cos_y(count);
  for (int i = 0; i < count; ++i) {
    const int k = 2 * i + 1;
    sin_x[i] = std::sin(k * kPi * x / plate.span_x);
    cos_x[i] = std::cos(k * kPi * x / plate.span_x);
    sin_y[i] = std::sin(k * kPi * y / plate.span_y);
    cos_y[i] = std::cos(k * kPi * y / plate.span_y);
  }
  const double c = 16.0 * plate.load / (kPi * kPi * kPi * kPi);
  const double nu = plate.poisson;
  PlateMoments sum{0.0, 0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    const double m = 2 * i + 1;
    const double alpha = m / plate.span_x;
    for (int j = 0; j < count; ++j) {
      const double n = 2 * j + 1;
      const double beta = n / plate.span_y;
      const double sum_sq = alpha * alpha + beta * beta;
      const double w = c / (m * n * sum_sq * sum_sq);
      const double sines = sin_x[i] * sin_y[j];
      sum.mx += w * (alpha * alpha + nu * beta * beta) * sines;
      sum.my += w * (beta * beta + nu * alpha * alpha) * sines;
      sum.mxy -= w * (1.0 - nu) * alpha * beta * cos_x[i] * cos_y[j];
    }
  }
  return sum;
}

// Wood-Armer: each face carries its normal moment plus the magnitude of the
// twisting moment; where that would ask the other sign of one direction, that
// direction gets nothing and the other carries mxy² / |m| instead.
FaceMoments bottom_design_moments(const PlateMoments& m) {
  const double t = std::fabs(m.mxy);
  FaceMoments face{m.mx + t, m.my + t};
  if (face.mx < 0.0) {
    face.mx = 0.0;
    face.my = m.my + m.mxy * m.mxy / std::fabs(m.mx);
  } else if (face.my < 0.0) {
    face.my = 0.0;
    face.mx = m.mx + m.mxy * m.mxy / std::fabs(m.my);
  }
  face.mx = std::fmax(face.mx, 0.0);
  face.my = std::fmax(face.my, 0.0);
  return face;
}

FaceMoments top_design_moments(const PlateMoments& m) {
  const double t = std::fabs(m.mxy);
  double mx = m.mx - t;
  double my = m.my - t;
  if (mx > 0.0) {
    mx = 0.0;
    my = m.my - m.mxy * m.mxy / std::fabs(m.mx);
  } else if (my > 0.0) {
    my = 0.0;
    mx = m.mx - m.mxy * m.mxy / std::fabs(m.my);
  }
  return FaceMoments{std::fmax(-mx, 0.0), std::fmax(-my, 0.0)};
}

// kNm/m over m · N/mm² gives 1e-3 m²/m, that is 10 cm²/m.
double required_reinforcement(const Section& section, double moment) {
  return 10.0 * moment / (section.lever_arm * section.fyd);
}

// N/mm² = 1000 kN/m².
bool needs_compression_bars(const Section& section, double moment) {
  const double mu = moment / (section.depth * section.depth * section.fcd * 1000.0);
  return mu > section.mu_limit;
}
