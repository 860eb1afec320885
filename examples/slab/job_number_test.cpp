// job_number_test.cpp — the job files' numbers: "%.*f", zero never signed.
#include "job_number.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
  double value;
  int decimals;
  const char* text;
};

const NumberCase kCases[] = {
    {-0.004, 2, "0.00"},     // a twisting moment on an axis of symmetry
    {-0.0, 2, "0.00"},       // what rounding a small negative value leaves
    {-0.04, 1, "0.0"},       // zero at one decimal, not at two
    {-0.4, 0, "0"},          // a contour limit with no decimals
    {-0.01, 2, "-0.01"},     // the smallest value that keeps its sign
    {-0.006, 2, "-0.01"},    // rounds away from zero
    {-50.24, 2, "-50.24"},
    {-10.0, 0, "-10"},       // zeros after the sign, but not zero
    {0.004, 2, "0.00"},
    {80.24, 2, "80.24"},
    {2.305, 3, "2.305"},
};

TEST(JobNumber, PrintsLikePrintfButZeroWithoutSign) {
  for (const NumberCase& c : kCases) {
    EXPECT_EQ(job_number(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

}  // namespace
