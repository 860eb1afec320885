// End-to-end tests of the number plots: the real plotgen in a temporary
// folder holding MAKEPLOT.JOB and PLOTPROP.PPS.
//
// tests/data/numplo holds a job of kind 5 and the plot file it must give,
// reviewed line by line: mode 1002 (ranges, an angle per point), two rows,
// crosses at 0, 90, 45 and −30 degrees, a small cross for a point whose
// values are all 0, extremes marked in the first and the second value, the
// outline drawn at code 999 and at the end, the legend of minima and maxima.
#include <gtest/gtest.h>

#include <string>

#include "plotgen_job_test.h"
#include "test_support.h"

namespace {

using namespace testing_support;

class NumploRun : public PlotgenJobTest {};

TEST_F(NumploRun, ReviewedPlotOfKind5) { expect_reviewed_plot("numplo.plt"); }

std::string job(const std::string& name, const std::string& block) {
  return "#JOB\n5 " + name + "\n\xAE" + name + "\xAF \xAE\xAF 0\n0 0 0 6 4\n" + block;
}

const std::string kRows3 = "3\n\xAE" "a\xAF \xAEu\xAF -12.5 12\n\xAE" "b\xAF \xAEv\xAF -2 2\n"
                           "\xAE" "c\xAF \xAEw\xAF -3 3\n";

TEST_F(NumploRun, WholeNumbersForTheWholeRunAndAnEarlyEndKeepsTheHeader) {
  // Decimals −1: the first plot sets them to 0 for the rest of the run.
  const RunResult r = run(job("mode3.plt", "3 " + kRows3 + "3 1 1 12 0 0\n0\n") +
                              job("badrow.plt", "0 2\n\xAE" "a\xAF \xAEu\xAF -1 1\n\xAE" "b\xAF \xAEv\xAF 1 x\n3 1 1 5 5\n") +
                              job("second.plt", "0 1\n\xAE" "a\xAF \xAEu\xAF -12.5 12\n3 1 1 12\n"),
                          "\n#NUMPLO\n-1 50.0 4096\n50.0 50.0 50.0 3.0 0\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");

  const std::string mode3 = plot("mode3.plt");
  EXPECT_NE(mode3.find("\xAE" "12.\xAF\n\xAE" "0.\xAF\n\xAE" "0.\xAF\n"), std::string::npos) << mode3;
  EXPECT_NE(mode3.find("-text / 9 252 3 0 0 1 "), std::string::npos) << mode3;
  EXPECT_NE(mode3.find("\xAEZeile 1: a\xAF\n\xAE  Min: -12. u\xAF\n\xAE\xAF\n"
                       "\xAEZeile 2: b\xAF\n\xAE  Min: -2. v\xAF\n\xAE\xAF\n"
                       "\xAEZeile 3: c\xAF\n\xAE  Max: 3. w\xAF\n"),
            std::string::npos)
      << mode3;

  // The second row's maximum is unreadable: the file holds the header alone.
  const std::string badrow = plot("badrow.plt");
  const std::string header_end = "*ENTITIES\n-setlayer 0\n-setcoorsys 0\n*EOI\n\n";
  ASSERT_GE(badrow.size(), header_end.size());
  EXPECT_EQ(badrow.substr(badrow.size() - header_end.size()), header_end);
  EXPECT_EQ(badrow.find("-opengroup"), std::string::npos);

  const std::string second = plot("second.plt");
  EXPECT_NE(second.find("3 1 0 9 1.000000 1.000000 0.000000 1.1 -0.300000 0.300000\n\xAE" "12.\xAF\n"),
            std::string::npos)
      << second;
}

// Every number a plot uses must be finite: nan, inf and 1e39 (beyond float
// range, read as inf) make the record faulty. Each case puts one of them in
// place of the @ of its data block; the job fails with its message and
// leaves no file, and the run goes on with the next job.
TEST_F(NumploRun, NumbersThatAreNotFiniteFailTheJob) {
  const std::string kScale = "Formatfehler: Zahlenplot -> Ma\xC3\x9Fstab ff\n";
  const std::string kRows = "Formatfehler: Zahlenplot -> Extremwerte\n";
  const std::string kPoint = "Formatfehler: Zahlenplot -> Werte\n";
  const std::string kLine = "Formatfehler: Draw_Single_Line -> Werte\n";
  const std::string row = "\xAE" "a\xAF \xAEu\xAF -12 12\n";
  const std::string scale = "0 0 0 6 4\n";
  struct Case {
    const char* place;
    std::string data;  // scale line and data block
    std::string message;
  } cases[] = {
      {"unused number of the scale line", "@ 0 0 6 4\n0 1\n" + row + "3 1 1 5\n", kScale},
      {"x_max", "0 0 0 @ 4\n0 1\n" + row + "3 1 1 5\n", kScale},
      {"row minimum", scale + "0 1\n\xAE" "a\xAF \xAEu\xAF @ 12\n3 1 1 5\n", kRows},
      {"row maximum", scale + "0 2\n" + row + "\xAE" "b\xAF \xAEv\xAF -1 @\n3 1 1 5 1\n", kRows},
      {"point x", scale + "0 1\n" + row + "3 @ 1 5\n", kPoint},
      {"point y", scale + "0 1\n" + row + "3 1 1 5\n3 1 @ 5\n", kPoint},
      {"angle", scale + "1000 1\n" + row + "3 1 1 @ 5\n", kPoint},
      {"value of the second row", scale + "0 2\n" + row + row + "3 1 1 5 @\n", kPoint},
      {"second value of a range", scale + "2 1\n" + row + "3 1 1 5 @\n", kPoint},
      {"outline line", scale + "0 1\n" + row + "2 0 0 @ 0 0\n3 1 1 5\n", kLine},
  };
  const char* const values[] = {"nan", "inf", "-inf", "1e39"};
  std::string jobs;
  std::string expected;
  int n = 0;
  for (const Case& c : cases) {
    for (const char* value : values) {
      std::string data = c.data;
      data.replace(data.find('@'), 1, value);
      const std::string name = "bad" + std::to_string(n++) + ".plt";
      jobs += "#JOB\n5 " + name + "\n\xAE" + name + "\xAF \xAE\xAF 0\n" + data + "0\n";
      expected += c.message + "Plan nicht erstellt: " + name + "\n";
    }
  }
  const RunResult r = run(jobs + job("good.plt", "0 1\n" + row + "3 1 1 5\n0\n"),
                          "\n#NUMPLO\n2 50.0 4096\n50.0 50.0 50.0 3.0 0\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, expected);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(std::string(cases[i / 4].place) + " " + values[i % 4]);
    EXPECT_FALSE(file_exists(dir_.file("bad" + std::to_string(i) + ".plt")));
  }
  EXPECT_TRUE(file_exists(dir_.file("good.plt")));
}

}  // namespace
