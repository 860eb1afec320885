// contour_engine_test.cpp — the engine and thread count a run's environment
// picks, and what it does not understand.
#include "contour_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "region_store.h"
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

// Eight unit squares round a gap at `level`, from x = x0: finishing splits
// the gap off as a hole.
void add_ring_round_a_gap(int level, float x0) {
  for (int i = 0; i < 9; ++i) {
    if (i == 4) continue;
    const float x = x0 + static_cast<float>(i % 3), y = static_cast<float>(i / 3);
    const float xs[] = {x, x + 1, x + 1, x}, ys[] = {y, y, y + 1, y + 1};
    ASSERT_EQ(region_store_add(level, 4, xs, ys, nullptr, nullptr), 0);
  }
}

int rings_of_first_region(int level) {
  if (region_store_select_level(level) < 1) return -1;
  return region_store_select_region(0);
}

// Finishing a group of levels leaves the others as they are, on one thread
// and on several, with either engine; the levels a caller hands in at once
// are those the store builds side by side, all of them with the literal one.
TEST(EngineLevels, FinishingAGroupOfLevelsLeavesTheOthersAsTheyAre) {
  const struct Case {
    const ContourEngine* engine;
    int threads;
    int at_once;
  } cases[] = {{&kLiteralEngine, 2, 3}, {&kFastEngine, 1, 1}, {&kFastEngine, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.engine->name) + " " + std::to_string(c.threads));
    use_contour_engine(c.engine);
    use_contour_threads(c.threads);
    ASSERT_EQ(region_store_init(3, kStoreMergeOnAdd | kStoreThreaded, 5000.0), 0);
    EXPECT_EQ(region_store_levels_at_once(), c.at_once);
    for (int level = 0; level < 3; ++level) add_ring_round_a_gap(level, 4.0f * level);
    EXPECT_EQ(region_store_finish_levels(1, 2, kFinishSplit | kFinishSimplify), 0);
    EXPECT_EQ(rings_of_first_region(1), 2);
    EXPECT_EQ(region_store_release_rings(1), 0);
    EXPECT_EQ(region_store_finish_levels(0, 1, kFinishSplit | kFinishSimplify), 0);
    EXPECT_EQ(rings_of_first_region(0), 2);
    // Not yet finished (on workers a level is read only once finished).
    if (c.at_once == 1 || c.engine == &kLiteralEngine) {
      EXPECT_EQ(rings_of_first_region(2), 1);
    }
    EXPECT_EQ(region_store_finish_levels(2, 3, kFinishSplit | kFinishSimplify), 0);
    EXPECT_EQ(rings_of_first_region(2), 2);
    EXPECT_EQ(rings_of_first_region(1), 0);  // given back, and left so
    EXPECT_EQ(region_store_finish_levels(2, 4, 0), kStoreOutOfRange);
    EXPECT_EQ(region_store_finish_levels(2, 1, 0), kStoreOutOfRange);
    region_store_release();
    EXPECT_EQ(region_store_finish_levels(0, 1, 0), kStoreNotInitialised);
    EXPECT_EQ(region_store_levels_at_once(), kStoreNotInitialised);
  }
  use_contour_threads(0);
  use_contour_engine(nullptr);
}

}  // namespace
