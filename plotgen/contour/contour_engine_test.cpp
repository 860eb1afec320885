// contour_engine_test.cpp — the engine and thread count a run's environment
// picks, and what it does not understand.
#include "contour_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "test_support.h"

namespace {

using testing_support::set_env;

int cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : (n < 64 ? static_cast<int>(n) : 64);
}

// A value not understood leaves the default in force and is among the
// faults; an empty one counts as not set.
TEST(EngineSettings, EnvironmentPicksEngineAndThreadsOrNamesTheValue) {
  const struct Case {
    const char* engine;   // Q5_CONTOUR_ENGINE, nullptr unset
    const char* threads;  // Q5_THREADS
    const char* engine_used;
    int threads_used;     // 0: the machine's cores
    std::string faults;   // the variables named, in order
  } cases[] = {
      {nullptr, nullptr, "fast", 0, ""},
      {"literal", "3", "literal", 3, ""},
      {"fast", " 2", "fast", 2, ""},
      {"", "", "fast", 0, ""},
      {"LITERAL", "1000", "fast", 64, "Q5_CONTOUR_ENGINE "},
      {nullptr, "0", "fast", 0, "Q5_THREADS "},
      {"x", "2x", "fast", 0, "Q5_CONTOUR_ENGINE Q5_THREADS "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.engine ? c.engine : "-") + " " + (c.threads ? c.threads : "-"));
    set_env("Q5_CONTOUR_ENGINE", c.engine);
    set_env("Q5_THREADS", c.threads);
    EXPECT_STREQ(contour_engine()->name, c.engine_used);
    EXPECT_EQ(contour_threads(), c.threads_used != 0 ? c.threads_used : cores());
    std::string named;
    for (const EngineSettingFault& fault : engine_setting_faults()) {
      named += std::string(fault.variable) + " ";
    }
    EXPECT_EQ(named, c.faults);
  }
  set_env("Q5_CONTOUR_ENGINE", nullptr);
  set_env("Q5_THREADS", nullptr);
}

}  // namespace
