// plot_kinds_test.cpp — which plot kind makes which job kind.
#include "plot_driver.h"

#include <gtest/gtest.h>

#include "conplo_plot.h"
#include "erfas_plot.h"
#include "numplo_plot.h"

namespace {

// Looks up each number with find_plot_kind and compares addresses, so a copy of a row would not
// pass.
TEST(PlotKinds, EveryJobKindFindsItsPlotAndNoOtherDoes) {
  struct Case {
    int kind;
    const PlotKind* plot;  // nullptr: "unknown Typ"
  };
  // Zero must find nothing although rows pad their unused places with it; 6 and 12 border the
  // valid 5 and 13.
  const Case cases[] = {
      {1, &kConploKind}, {2, &kConploKind}, {3, &kErfasKind},  {4, &kErfasKind},
      {13, &kErfasKind}, {14, &kErfasKind}, {5, &kNumploKind}, {0, nullptr},
      {6, nullptr},      {12, nullptr},     {-1, nullptr},     {999, nullptr},
  };
  for (const Case& c : cases) {
    // Names the failing kind, since all cases share one expectation.
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(find_plot_kind(c.kind), c.plot);
  }
}

TEST(PlotKinds, EachRowNamesItsDriverSectionAndMarkPen) {
  EXPECT_EQ(kConploKind.plot, conplo_plot);
  EXPECT_EQ(kErfasKind.plot, erfas_plot);
  EXPECT_EQ(kNumploKind.plot, numplo_plot);
  EXPECT_STREQ(kConploKind.section, "#CONPLO");
  EXPECT_STREQ(kErfasKind.section, "#ERFAS");
  EXPECT_STREQ(kNumploKind.section, "#NUMPLO");
  EXPECT_EQ(kConploKind.logo_pen, 7);
  // Written as a number, so changing kValuePlotLogoPen fails here.
  EXPECT_EQ(kErfasKind.logo_pen, 5);
  EXPECT_EQ(kNumploKind.logo_pen, 5);
}

}  // namespace
