// e2e_job_loop_fixture.h — plotgen's job loop run as a process: the real
// binary in a temporary folder holding MAKEPLOT.JOB.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

class JobLoop : public ::testing::Test {
 protected:
  testing_support::RunResult run(const std::string& job, testing_support::EnvChanges env = {}) {
    testing_support::write_file(dir_.file("MAKEPLOT.JOB"), job);
    env.emplace("TEMP", dir_.path());
    env.emplace("HOME", std::nullopt);
    env.emplace("USERPROFILE", std::nullopt);
    env.emplace("DRAM", std::nullopt);
    env.emplace("VORKAGUI_TRACE", trace_path());
    return run_plotgen({}, env);
  }
  /// plotgen in the test's folder, its messages as UTF-8 text.
  testing_support::RunResult run_plotgen(const std::vector<std::string>& args,
                                         const testing_support::EnvChanges& env) {
    testing_support::RunResult r = testing_support::run_program(PLOTGEN_EXE, args, env, dir_.path(), "", 20);
    r.out = testing_support::console_as_utf8(r.out);
    r.err = testing_support::console_as_utf8(r.err);
    return r;
  }
  std::string trace_path() const { return dir_.file("trace.txt"); }
  std::string trace() const { return testing_support::read_written_file(trace_path()).value_or(""); }
  testing_support::TempDir dir_;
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
