// contour_limits_test.cpp — the limits of the example's fields and the rules
// they follow for any range.
#include "contour_limits.h"

#include <gtest/gtest.h>

namespace {

struct LimitsCase {
  const char* what;
  Range range;
  double first;  // lowest limit
  double last;   // highest limit
  int decimals;
};

const LimitsCase kCases[] = {
    {"field from zero: no room below", {0.0, 80.24}, 7.5, 75.0, 1},
    {"symmetric field: limits on both sides of zero", {-50.24, 50.24}, -45.0, 45.0, 0},
    {"small range, from zero", {0.0, 8.54}, 1.0, 10.0, 0},
    {"narrow range away from zero", {2.3, 2.4}, 2.305, 2.395, 3},
    {"negative field: room split evenly", {-31.0, -2.0}, -40.0, 5.0, 0},
};

TEST(ContourLimits, RoundEvenlySpacedAndCoveringTheRange) {
  for (const LimitsCase& c : kCases) {
    const Limits limits = contour_limits(c.range);
    EXPECT_NEAR(limits.value[0], c.first, 1e-9) << c.what;
    EXPECT_NEAR(limits.value[9], c.last, 1e-9) << c.what;
    EXPECT_EQ(limits.decimals, c.decimals) << c.what;
    const double step = limits.value[1] - limits.value[0];
    for (int i = 1; i < 10; ++i) {
      EXPECT_NEAR(limits.value[i] - limits.value[i - 1], step, 1e-9) << c.what;
    }
    // The lowest level starts at or below the minimum, the highest ends at or
    // above the maximum.
    EXPECT_LE(limits.value[0] - step, c.range.min + 1e-9) << c.what;
    EXPECT_GE(limits.value[9] + step, c.range.max - 1e-9) << c.what;
  }
}

}  // namespace
