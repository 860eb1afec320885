// region_check_test.cpp — the store's integrity check is live where it has to
// be: a build with Q5_CHECKS stops at a corrupted store instead of handing it
// on, with either engine at its boundary, and the sanitizer builds CI runs
// the suite in are such builds.
#include <gtest/gtest.h>

#include <string>

#include "contour_engine.h"
#include "contour_test_support.h"
#include "region_store.h"
#include "region_store_internal.h"
#include "test_support.h"

namespace {

TEST(StoreCheck, ACorruptedStoreStopsTheFinishAndNamesTheFault) {
  if (!kStoreChecks) {
    EXPECT_FALSE(testing_support::kAddressSanitizer)
        << "the sanitizer build, in which CI runs the suite, must check the store (Q5_CHECKS)";
    GTEST_SKIP() << "built without Q5_CHECKS: the store is not checked";
  }
  // The child runs the test again from its start: no worker thread of the
  // fast engine is forked half-way.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A pair left queued: neither engine's finishing touches the queue, so the
  // literal engine finds it before it finishes, the fast one after.
  const struct {
    const ContourEngine* engine;
    const char* message;  // a regular expression
  } cases[] = {
      {&kLiteralEngine, "Regionenspeicher fehlerhaft vor dem Abschluss \\(literal\\): pair queue not empty"},
      {&kFastEngine, "Regionenspeicher fehlerhaft nach dem Abschluss \\(fast\\): pair queue not empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engine->name);
    use_contour_engine(c.engine);
    ASSERT_EQ(region_store_init(2, kStoreMergeOnAdd, 1.0), 0);
    ASSERT_EQ(add_piece(1, {{0, 0}, {4, 0}, {0, 4}}), 0);
    ASSERT_EQ(region_store_check(), "");
    EdgePair left{};
    g_region_store.queue_head = g_region_store.queue_tail = &left;
    EXPECT_DEATH(region_store_finish(kFinishSplit | kFinishSimplify), c.message);
    g_region_store.queue_head = g_region_store.queue_tail = nullptr;
    EXPECT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), 0);
    region_store_release();
  }
  use_contour_engine(nullptr);
}

}  // namespace
