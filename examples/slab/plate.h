// plate.h — bending moments of a simply supported rectangular plate under a
// uniform load, and the reinforcement they need.
//
// The moments come from Navier's double sine series: the load is expanded in
// sin(m·pi·x/a)·sin(n·pi·y/b) over odd m and n, and each term of the
// deflection is known in closed form, so the moments are series as well. The
// bending series converge slowly (their terms fall off as 1/(m·n·(m² + n²))),
// the twisting series faster; odd terms up to 99 each way give the printed
// digits. The design moments of each face follow Wood and Armer, so the
// twisting moment at the corners shows up as top and bottom reinforcement.
#pragma once

struct Plate {
  double span_x;   // a, m: supports at x = 0 and x = a
  double span_y;   // b, m: supports at y = 0 and y = b
  double load;     // q, kN/m², uniform, downward
  double poisson;  // nu of the material
  int terms;       // highest odd m and n of the series
};

struct PlateMoments {
  double mx;   // kNm/m, bends about the y axis, positive when the bottom face is in tension
  double my;   // kNm/m, bends about the x axis
  double mxy;  // kNm/m, twisting moment
};

/// The moments at (x, y), x in 0..span_x, y in 0..span_y.
PlateMoments plate_moments(const Plate& plate, double x, double y);

/// Design moments of one face, in the two reinforcement directions x and y,
/// both >= 0 (kNm/m): what the bars of that face must carry.
struct FaceMoments {
  double mx;
  double my;
};

/// Wood-Armer design moments of the bottom face (sagging) and of the top
/// face (hogging, given as positive numbers).
FaceMoments bottom_design_moments(const PlateMoments& m);
FaceMoments top_design_moments(const PlateMoments& m);

/// Cross-section of the slab and its materials.
struct Section {
  double depth;         // d, m: effective depth of the bars
  double lever_arm;     // z, m: inner lever arm
  double fyd;           // N/mm²: design yield strength of the steel
  double fcd;           // N/mm²: design compressive strength of the concrete
  double mu_limit;      // largest relative moment without compression bars
};

/// Required reinforcement for a design moment: as = m / (z · fyd), in cm²/m.
double required_reinforcement(const Section& section, double moment);
/// True when the relative moment m / (d² · fcd) exceeds the section's limit,
/// so that the face needs compression reinforcement as well.
bool needs_compression_bars(const Section& section, double moment);
