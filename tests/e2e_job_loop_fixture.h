// e2e_job_loop_fixture.h — plotgen's job loop run as a process: the real
// binary in a temporary folder holding MAKEPLOT.JOB.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_support.h"

class JobLoop : public ::testing::Test {
 protected:
  /// plotgen on `job`, the desktop settings left out and the GUI layer
  /// traced; `env` comes last.
  testing_support::RunResult run(const std::string& job, const testing_support::EnvChanges& env = {}) {
    dir_.write("MAKEPLOT.JOB", job);
    testing_support::EnvChanges changes = {{"DRAM", std::nullopt}, {"VORKAGUI_TRACE", trace_path()}};
    for (const auto& [name, value] : env) changes[name] = value;
    return run_plotgen({}, dir_.environment(changes));
  }
  /// plotgen in the test's folder under `env` as run_program takes it.
  testing_support::RunResult run_plotgen(const std::vector<std::string>& args,
                                         const testing_support::EnvChanges& env) {
    return dir_.run(PLOTGEN_EXE, args, env, "", 20);
  }
  std::string trace_path() const { return dir_.file("trace.txt"); }
  std::string trace() const { return dir_.written("trace.txt").value_or(""); }
  testing_support::RunFolder dir_;
};

inline const std::string kFrame = "\xAET\xAF \xAE\xAF 0\n";

// A small plot that is made (kind 13) and one that fails (kind 7).
inline std::string made_plot(const std::string& name) {
  return "#JOB\n13 " + name + "\n\xAET\xAF \xAE\xAF 0\n0 0 0 4 3 \xAE" "cm\xAF\n"
         "3 1 1 0 1.5708 2.5 1.5 0\n0\n";
}
inline std::string failed_plot(const std::string& name) { return "#JOB\n7 " + name + "\n" + kFrame; }

inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
