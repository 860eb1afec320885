// End-to-end tests of the required-reinforcement plots: the real plotgen in a
// temporary folder holding MAKEPLOT.JOB and PLOTPROP.PPS.
//
// tests/data/erfas holds a job of kind 3 and the plot file it must give,
// reviewed line by line: outline drawn at code 999, shown points with their
// values, quiet points (one rounded to its base), compression bars in both
// directions, a tie of maxima, the maxima legend, the compression warning,
// the base box, title block and text block with company lines.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

using namespace testing_support;

std::string data_file(const std::string& name) {
  return read_file(std::string(TEST_DATA_DIR) + "/erfas/" + name).value_or("(missing " + name + ")");
}

class ErfasRun : public ::testing::Test {
 protected:
  RunResult run(const std::string& job, const std::string& settings) {
    write_file(dir_.file("MAKEPLOT.JOB"), job);
    write_file(dir_.file("PLOTPROP.PPS"), settings);
    EnvChanges env;
    env.emplace("TEMP", dir_.path());
    env.emplace("HOME", std::nullopt);
    env.emplace("DRAM", dir_.path());
    env.emplace("VORKAGUI_COMPONENT", "Decke");
    env.emplace("VORKAGUI_PROJECT", "Haus");
    env.emplace("VORKAGUI_SUFFIX", std::nullopt);
    env.emplace("VORKAGUI_TRACE", std::nullopt);
    env.emplace("VORKAGUI_SCRIPT", std::nullopt);
    return run_program(PLOTGEN_EXE, {}, env, dir_.path());
  }
  std::string plot(const std::string& name) const {
    return read_file(dir_.file(name)).value_or("(no file " + name + ")");
  }
  TempDir dir_;
};

TEST_F(ErfasRun, ReviewedPlotOfKind3) {
  const RunResult r = run(data_file("MAKEPLOT.JOB"), data_file("PLOTPROP.PPS"));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(plot("erfas3.plt"), data_file("expected_erfas3.plt"));
}

// Difference mode with bottom 1.0 / 0.5 and top 2.0 / 1.5, one decimal.
const std::string kDifferenceSettings =
    "\n#ERFAS\n1 50.0 0.5 1.0 1.5 2.0 4097\n50.0 50.0 50.0 3.0 0\n";

std::string job(int kind, const std::string& name, const std::string& scale_line,
                const std::string& records) {
  return "#JOB\n" + std::to_string(kind) + " " + name + "\n\xAE" + name + "\xAF \xAE\xAF 0\n" +
         scale_line + "\xAE" "cm2/m\xAF\n" + records + "0\n";
}

TEST_F(ErfasRun, KindsDifferInTheirBaseAndABadScaleLineLosesOnlyItsPlot) {
  const std::string point = "3 1 1 0 1.5707963 1.26 0.06 0\n";
  const RunResult r = run(job(4, "k4.plt", "0 0 0 6 4\n", point) +
                              job(3, "bad.plt", "0 0 0 6\n", point) +
                              job(13, "k13.plt", "0 0 0 6 4\n", point) +
                              job(14, "k14.plt", "0 0 0 6 4\n", point),
                          kDifferenceSettings);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "Formatfehler: erf.as-plot -> Maßstab ff\n");
  EXPECT_FALSE(file_exists(dir_.file("bad.plt")));

  // Kind 4: bottom base in difference mode; 1.3 − 1.0 shows 0.3, 0.1 − 0.5
  // is not shown; the box is 4.7 wide and says so.
  const std::string k4 = plot("k4.plt");
  EXPECT_NE(k4.find("\xAE" "0.3\xAF\n-closegroup\n"), std::string::npos) << k4;
  EXPECT_EQ(k4.find("\xAE-0.4\xAF"), std::string::npos) << k4;
  EXPECT_NE(k4.find(" \xAEMax-1: 0.3 cm2/m\xAF\n"), std::string::npos) << k4;
  EXPECT_NE(k4.find("-point @25 20.200001 "), std::string::npos) << k4;
  EXPECT_NE(k4.find("   \xAE" "Es wird die Differenzbewehrung\xAF\n"
                    "   \xAE" "erf. as - vorh. as > 0 dargestellt:\xAF\n"
                    "   \xAE\xAF\n"
                    "   \xAEvorh. as1 = 1.00 cm2/m\xAF\n"
                    "   \xAEvorh. as2 = 0.50 cm2/m\xAF\n"),
            std::string::npos)
      << k4;

  // Kinds 13 and 14: every positive value as it stands, no box.
  for (const char* name : {"k13.plt", "k14.plt"}) {
    SCOPED_TRACE(name);
    const std::string text = plot(name);
    EXPECT_NE(text.find("\xAE" "1.3\xAF\n-text / 1 4 4 0 1 7"), std::string::npos) << text;
    EXPECT_NE(text.find("\xAE" "0.1\xAF\n-closegroup\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("vorh. as"), std::string::npos) << text;
    EXPECT_NE(text.find("-point @1 "), std::string::npos) << "point numbers start again";
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(text.substr(text.size() - 6), "*EOI\n\n");
  }
}

}  // namespace
