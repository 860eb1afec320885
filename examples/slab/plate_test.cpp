// plate_test.cpp — the plate moments against the published coefficients of
// the simply supported plate, and the design moments and reinforcement.
#include "plate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Moments at the centre of a plate with a = 1, q = 1, nu = 0.3, as
// coefficients of q·a² (Timoshenko and Woinowsky-Krieger, table 8).
struct CentreCase {
  double ratio;  // b / a
  double mx;
  double my;
};

const CentreCase kCentreCases[] = {
    {1.0, 0.0479, 0.0479},
    {1.5, 0.0812, 0.0498},
    {2.0, 0.1017, 0.0464},
};

TEST(PlateMoments, CentreMomentsMatchTheTable) {
  for (const CentreCase& c : kCentreCases) {
    const Plate plate{1.0, c.ratio, 1.0, 0.3, 99};
    const PlateMoments m = plate_moments(plate, 0.5, 0.5 * c.ratio);
    EXPECT_NEAR(m.mx, c.mx, 6e-5) << "b/a = " << c.ratio;
    EXPECT_NEAR(m.my, c.my, 6e-5) << "b/a = " << c.ratio;
    EXPECT_NEAR(m.mxy, 0.0, 1e-12) << "no twisting on the axes of symmetry";
  }
}

TEST(PlateMoments, SquarePlateCornerTwistIsHalfTheCornerForce) {
  // Corner force R = 0.065 q a² for the square plate; R = 2 |mxy|.
  const Plate plate{1.0, 1.0, 1.0, 0.3, 99};
  const PlateMoments corner = plate_moments(plate, 0.0, 0.0);
  EXPECT_NEAR(std::fabs(corner.mxy), 0.0325, 5e-4);
  EXPECT_NEAR(corner.mx, 0.0, 1e-12);
  EXPECT_NEAR(corner.my, 0.0, 1e-12);
  // Opposite corners along one edge twist the other way.
  EXPECT_NEAR(plate_moments(plate, 1.0, 0.0).mxy, -corner.mxy, 1e-9);
}

TEST(PlateMoments, EdgesCarryNoBendingMoment) {
  const Plate plate{12.0, 8.0, 16.0, 0.2, 99};
  for (double t : {0.1, 0.37, 0.5, 0.81}) {
    EXPECT_NEAR(plate_moments(plate, 12.0 * t, 0.0).my, 0.0, 1e-9);
    EXPECT_NEAR(plate_moments(plate, 0.0, 8.0 * t).mx, 0.0, 1e-9);
  }
}

struct DesignCase {
  const char* what;
  PlateMoments m;
  FaceMoments bottom;
  FaceMoments top;
};

const DesignCase kDesignCases[] = {
    {"bending only", {10, 5, 0}, {10, 5}, {0, 0}},
    {"twisting only", {0, 0, 4}, {4, 4}, {4, 4}},
    {"twisting sign does not matter", {0, 0, -4}, {4, 4}, {4, 4}},
    {"top x would turn positive", {10, 2, 4}, {14, 6}, {0, 0}},
    {"bottom y negative, top x positive", {8, -5, 2}, {8.8, 0}, {0, 5.5}},
    {"top y would turn positive", {-2, 8, 3}, {1, 11}, {3.125, 0}},
    {"hogging both ways", {-10, -5, 2}, {0, 0}, {12, 7}},
};

TEST(DesignMoments, WoodArmerBothFaces) {
  for (const DesignCase& c : kDesignCases) {
    const FaceMoments bottom = bottom_design_moments(c.m);
    const FaceMoments top = top_design_moments(c.m);
    EXPECT_NEAR(bottom.mx, c.bottom.mx, 1e-12) << c.what;
    EXPECT_NEAR(bottom.my, c.bottom.my, 1e-12) << c.what;
    EXPECT_NEAR(top.mx, c.top.mx, 1e-12) << c.what;
    EXPECT_NEAR(top.my, c.top.my, 1e-12) << c.what;
  }
}

TEST(Section, ReinforcementAndCompressionLimit) {
  const Section section{0.24, 0.2, 434.8, 17.0, 0.296};
  EXPECT_NEAR(required_reinforcement(section, 86.96), 10.0, 1e-9);  // cm²/m
  EXPECT_DOUBLE_EQ(required_reinforcement(section, 0.0), 0.0);
  // Limit moment 0.296 · 0.24² · 17000 = 289.8 kNm/m.
  EXPECT_FALSE(needs_compression_bars(section, 289.0));
  EXPECT_TRUE(needs_compression_bars(section, 291.0));
}

}  // namespace
