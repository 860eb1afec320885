// End-to-end tests of the required-reinforcement plots: the real plotgen in a
// temporary folder holding MAKEPLOT.JOB and PLOTPROP.PPS.
//
// tests/data/erfas holds a job of kind 3 and the plot file it must give,
// reviewed line by line: outline drawn at code 999, shown points with their
// values, quiet points (one rounded to its base), compression bars in both
// directions, a tie of maxima, the maxima legend, the compression warning,
// the base box, title block and text block with company lines.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "plotgen_job_test.h"
#include "test_support.h"

namespace {

using namespace testing_support;

class ErfasRun : public PlotgenJobTest {};

TEST_F(ErfasRun, ReviewedPlotOfKind3) { expect_reviewed_plot("erfas3.plt"); }

// A settings file saved by an editor that took any typed number: what no
// plot can use is replaced by the built-in value, which the reviewed
// settings hold in these places, so the reviewed plot comes out unchanged.
TEST_F(ErfasRun, SettingsThatAreNotFiniteGiveThePlotOfTheBuiltInValues) {
  std::string settings = data_file("PLOTPROP.PPS");
  const std::string reviewed =
      "2 50.000000 0.000000 0.000000 1.500000 2.000000 4096\n"
      "50.000000 50.000000 50.000000 3.000000 0\n";
  const size_t at = settings.find(reviewed);
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, reviewed.size(),
                   "2 inf nan -inf 1.500000 2.000000 4096\n1e39 nan -inf inf 0\n");
  const RunResult r = run(data_file("MAKEPLOT.JOB"), settings);
  EXPECT_EQ(r.exit_code, 0);
  const struct {
    const char* field;
    const char* shown;
    const char* builtin;
  } replaced[] = {
      {"Maßstab", "inf", "50"},  // the group's, which the section takes
      {"Planhöhe", "nan", "50"},
      {"Planbreite", "-inf", "50"},
      {"Basisschriftgröße", "inf", "3"},
      {"Grundbewehrung unten -2-", "nan", "0"},
      {"Grundbewehrung unten -1-", "-inf", "0"},
  };
  std::string expected;
  for (const auto& f : replaced) {
    expected += "Einstellungen " + native_path(dir_.path(), "PLOTPROP.PPS") + ": " + f.field +
                " der erf.As-Plots ungültig (" + f.shown + "), Standardwert " + f.builtin +
                " genommen\n";
  }
  EXPECT_EQ(r.out, expected);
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
  EXPECT_EQ(r.out, "Formatfehler: erf.as-plot -> Maßstab ff\nPlan nicht erstellt: bad.plt\n");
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

// Every number a plot uses must be finite: nan, inf and 1e39 (beyond float
// range, read as inf) make the record faulty. Each case puts one of them in
// place of the @ of its record; the job fails with its message and leaves no
// file, and the run goes on with the next job.
TEST_F(ErfasRun, NumbersThatAreNotFiniteFailTheJob) {
  const std::string kScale = "Formatfehler: erf.as-plot -> Ma\xC3\x9Fstab ff\n";
  const std::string kPoint = "Formatfehler: erf.as-plot -> Werte\n";
  const std::string kLine = "Formatfehler: Draw_Single_Line -> Werte\n";
  const std::string point = "3 1 1 0 1.5707963 1.26 0.06 0\n";
  struct Case {
    const char* place;
    std::string scale_line;
    std::string records;
    std::string message;
  } cases[] = {
      {"unused number of the scale line", "@ 0 0 6 4\n", point, kScale},
      {"x_min", "0 @ 0 6 4\n", point, kScale},
      {"y_max", "0 0 0 6 @\n", point, kScale},
      {"point x", "0 0 0 6 4\n", "3 @ 1 0 1.5707963 1.26 0.06 0\n", kPoint},
      {"point y", "0 0 0 6 4\n", point + "3 1 @ 0 1.5707963 1.26 0.06 0\n", kPoint},
      {"angle a1", "0 0 0 6 4\n", "3 1 1 @ 1.5707963 1.26 0.06 0\n", kPoint},
      {"angle da", "0 0 0 6 4\n", "3 1 1 0 @ 1.26 0.06 0\n", kPoint},
      {"as1", "0 0 0 6 4\n", "3 1 1 0 1.5707963 @ 0.06 0\n", kPoint},
      {"as2", "0 0 0 6 4\n", "3 1 1 0 1.5707963 1.26 @ 0\n", kPoint},
      {"outline line x1", "0 0 0 6 4\n", "2 @ 0 6 0 0\n" + point, kLine},
      {"outline line arc height", "0 0 0 6 4\n", point + "2 0 0 6 0 @\n999\n", kLine},
  };
  const char* const values[] = {"nan", "inf", "-inf", "1e39"};
  const int kinds[] = {3, 4, 13, 14};
  std::string jobs;
  std::string expected;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    for (int v = 0; v < 4; ++v) {
      std::string scale_line = c.scale_line;
      std::string records = c.records;
      for (std::string* text : {&scale_line, &records}) {
        const size_t at = text->find('@');
        if (at != std::string::npos) text->replace(at, 1, values[v]);
      }
      names.push_back("bad" + std::to_string(names.size()) + ".plt");
      jobs += job(kinds[v], names.back(), scale_line, records);
      expected += c.message + "Plan nicht erstellt: " + names.back() + "\n";
    }
  }
  // Finite numbers whose results are not: a span beyond float range, and two
  // angles adding up beyond it.
  names.push_back("span.plt");
  jobs += job(3, names.back(), "0 -3e38 0 3e38 4\n", point);
  expected += kScale + "Plan nicht erstellt: span.plt\n";
  names.push_back("angles.plt");
  jobs += job(13, names.back(), "0 0 0 6 4\n", "3 1 1 3e38 3e38 1.26 0.06 0\n");
  expected += kPoint + "Plan nicht erstellt: angles.plt\n";

  const RunResult r = run(jobs + job(3, "good.plt", "0 0 0 6 4\n", point), kDifferenceSettings);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, expected);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i < 4 * std::size(cases) ? std::string(cases[i / 4].place) + " " + values[i % 4]
                                          : names[i]);
    EXPECT_FALSE(file_exists(dir_.file(names[i])));
  }
  EXPECT_TRUE(file_exists(dir_.file("good.plt")));
}

}  // namespace
