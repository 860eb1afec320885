// erfas_values_test.cpp — rounding through text, base reinforcement, shown test.
#include "erfas_values.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Arguments run bottom before top and direction 2 before direction 1, so in section_with(0, 0, 0,
// 2.0f, 0) the 2.0 is top_dir1. Fields not named here keep the default settings.
ErfasSection section_with(float bottom2, float bottom1, float top2, float top1, int flags) {
  ErfasSection section = default_plot_settings().erfas;
  section.bottom_dir2 = bottom2;
  section.bottom_dir1 = bottom1;
  section.top_dir2 = top2;
  section.top_dir1 = top1;
  section.flags = flags;
  return section;
}

// The four base values differ, so a mixed-up layer or direction shows at once. The difference flag
// is set for every case, which makes kinds 13 and 14 prove that they ignore it. With 0 decimals
// the lift is 0.01, hence 2.51 from 2.5.
TEST(ErfasBase, TakesTheLayerOfTheKindAndLiftsItBelowTheLastDigit) {
  const ErfasSection section = section_with(1.5f, 2.5f, 3.5f, 4.5f, kErfasShowDifference);
  struct Case {
    int kind;
    int decimals;
    float b1, b2;
    bool difference, box;
  } cases[] = {
      {3, 2, 4.5001f, 3.5001f, true, true},
      {4, 2, 2.5001f, 1.5001f, true, true},
      {4, 0, 2.51f, 1.51f, true, true},
      {13, 2, 0.0f, 0.0f, false, false},
      {14, 2, 0.0f, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ErfasBase base = erfas_base(c.kind, section, c.decimals);
    // Exact comparison: the double sum of base and lift must narrow to the same float as the
    // literal.
    EXPECT_EQ(base.b1, c.b1);
    EXPECT_EQ(base.b2, c.b2);
    EXPECT_EQ(base.difference, c.difference);
    EXPECT_EQ(base.box, c.box);
  }
}

TEST(ErfasBase, ZeroBaseOfKinds3And4StillDrawsTheBox) {
  const ErfasBase base = erfas_base(3, section_with(0, 0, 0, 0, 0), 2);
  EXPECT_FLOAT_EQ(base.b1, 0.0001f);
  EXPECT_FALSE(base.difference);
  EXPECT_TRUE(base.box);
}

TEST(ErfasEvaluate, RoundsThroughTheTextBeforeComparing) {
  // Both bases come from erfas_base and so carry the lift: 0.0001 here and 2.0001 below.
  const float base0 = erfas_base(3, section_with(0, 0, 0, 0, 0), 2).b1;
  const float base2 = erfas_base(3, section_with(0, 0, 0, 2.0f, 0), 2).b1;
  struct Case {
    const char* name;
    int decimals;
    float as, base;
    bool difference;
    float value;
    const char* text;
    bool shown;
  } cases[] = {
      {"zero against zero base", 2, 0.0f, base0, false, 0.0f, "0.00", false},
      {"one hundredth against zero base", 2, 0.01f, base0, false, 0.01f, "0.01", true},
      {"rounds down to zero", 2, 0.004f, base0, false, 0.0f, "0.00", false},
      {"rounds to the base", 2, 2.004f, base2, false, 2.0f, "2.00", false},
      {"rounds above the base", 2, 2.006f, base2, false, 2.01f, "2.01", true},
      {"no decimals", 0, 2.6f, 2.0001f, false, 3.0f, "3", true},
      {"difference shown", 2, 3.5f, base2, true, 3.5f - base2, "1.50", true},
      {"difference at the base", 2, 2.0f, base2, true, 2.0f - base2, "-0.00", false},
      {"negative value", 1, -1.25f, 0.0f, false, -1.2f, "-1.2", false},
  };
  // In the last case -1.25 is exact in binary and lies halfway between two printable values; the
  // expected text takes the even digit, -1.2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ErfasValue v = erfas_evaluate(erfas_value_format(c.decimals), c.as, c.base, c.difference);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.shown, c.shown);
  }
}

TEST(ErfasValueFormat, HugeDecimalsAreClampedAndTheTextStaysWithinItsBuffer) {
  const ErfasValueFormat format = erfas_value_format(2147483647);
  EXPECT_EQ(format.decimals, kErfasMaxDecimals);
  // The widest text: sign, 39 integer digits, point and 58 decimals make 99 characters.
  const std::string text = erfas_value_text(format, -FLT_MAX);
  EXPECT_EQ(text.size(), 1u + 39u + 1u + kErfasMaxDecimals);
  EXPECT_LE(text.size(), 99u);
  // The first 41 characters are the sign, the 39 integer digits and the point.
  EXPECT_EQ(text.substr(0, 41), "-340282346638528859811704183484516925440.");
  EXPECT_EQ(erfas_value_format(-3).decimals, 0);
}

}  // namespace
