// plotgen_job_test.h — the test fixture of the plot kinds' end-to-end tests:
// the real plotgen (PLOTGEN_EXE, defined by the test's target) on a job file
// and a desktop settings file in a folder of its own, the title block naming
// kTitleBlockNames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "run_folder.h"

class PlotgenJobTest : public ::testing::Test {
 protected:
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
