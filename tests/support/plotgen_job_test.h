// plotgen_job_test.h — the test fixture of the plot kinds' end-to-end tests:
// the real plotgen (PLOTGEN_EXE, defined by the test's target) on a job file
// and a desktop settings file in a folder of its own, the title block naming
// kTitleBlockNames. The kind's reviewed case lies in the folder PLOT_KIND_DATA
// (defined by the target as well): MAKEPLOT.JOB, PLOTPROP.PPS and
// expected_<plot file>.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "run_folder.h"

class PlotgenJobTest : public ::testing::Test {
 protected:
  /// The file `name` of the kind's data folder, or a text saying it is missing.
  static std::string data_file(const std::string& name) {
    return testing_support::read_file(std::string(PLOT_KIND_DATA) + "/" + name).value_or("(missing " + name + ")");
  }
  /// The reviewed job, run on the reviewed settings, makes the reviewed plot
  /// `plot_name` and says nothing.
  void expect_reviewed_plot(const std::string& plot_name) {
    const testing_support::RunResult r = run(data_file("MAKEPLOT.JOB"), data_file("PLOTPROP.PPS"));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(plot(plot_name), data_file("expected_" + plot_name));
  }
  /// Writes MAKEPLOT.JOB and PLOTPROP.PPS and runs plotgen on them.
  testing_support::RunResult run(const std::string& job, const std::string& settings) {
    dir_.write("MAKEPLOT.JOB", job);
    dir_.write("PLOTPROP.PPS", settings);
    return dir_.run(PLOTGEN_EXE, {}, dir_.environment(testing_support::kTitleBlockNames));
  }
  /// The plot file `name` with LF line ends, or a text saying it is missing.
  std::string plot(const std::string& name) const {
    return dir_.written(name).value_or("(no file " + name + ")");
  }
  testing_support::RunFolder dir_;
};
