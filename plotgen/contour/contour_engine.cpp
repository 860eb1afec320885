// contour_engine.cpp — the region store operations, handed to the engine
// chosen when the store is initialised.
#include "contour_engine.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "fast_store_internal.h"
#include "region_store.h"
#include "region_store_internal.h"

namespace {

// The literal engine is the reference: it builds a plot as one whole.
int literal_levels_at_once() { return g_region_store.level_count; }

}  // namespace

const ContourEngine kLiteralEngine = {"literal",
                                      literal_store_init,
                                      literal_store_add,
                                      literal_store_finish,
                                      literal_store_release,
                                      literal_store_release_rings,
                                      literal_levels_at_once};

namespace {

// The engine picked by a test, and the one serving the store now: a store
// made by one engine is finished and released by the same engine.
const ContourEngine* g_chosen = nullptr;
const ContourEngine* g_serving = nullptr;
int g_chosen_threads = 0;

// Beyond this a thread would find no level to build.
constexpr int kMostThreads = 64;

// A variable set to nothing counts as not set.
const char* setting(const char* variable) {
  const char* text = std::getenv(variable);
  return text != nullptr && *text != '\0' ? text : nullptr;
}

// The engine a value of Q5_CONTOUR_ENGINE names, or nullptr.
const ContourEngine* engine_named(const char* name) {
  for (const ContourEngine* engine : {&kFastEngine, &kLiteralEngine}) {
    if (std::strcmp(name, engine->name) == 0) return engine;
  }
  return nullptr;
}

// The thread count a value of Q5_THREADS gives, or 0: a whole number from 1,
// at most kMostThreads.
int threads_given(const char* text) {
  char* end = nullptr;
  const long threads = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || threads < 1) return 0;
  return threads < kMostThreads ? static_cast<int>(threads) : kMostThreads;
}

}  // namespace

const ContourEngine* contour_engine() {
  if (g_chosen != nullptr) return g_chosen;
  const char* name = setting("Q5_CONTOUR_ENGINE");
  const ContourEngine* named = name != nullptr ? engine_named(name) : nullptr;
  return named != nullptr ? named : &kFastEngine;
}

void use_contour_engine(const ContourEngine* engine) { g_chosen = engine; }

int contour_threads() {
  if (g_chosen_threads > 0) return g_chosen_threads;
  const char* text = setting("Q5_THREADS");
  const int threads = text != nullptr ? threads_given(text) : 0;
  if (threads > 0) return threads;
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) return 1;
  return cores < kMostThreads ? static_cast<int>(cores) : kMostThreads;
}

void use_contour_threads(int threads) { g_chosen_threads = threads > 0 ? threads : 0; }

std::vector<EngineSettingFault> engine_setting_faults() {
  std::vector<EngineSettingFault> faults;
  const char* name = setting("Q5_CONTOUR_ENGINE");
  if (name != nullptr && engine_named(name) == nullptr) {
    faults.push_back({"Q5_CONTOUR_ENGINE", "fast oder literal", "fast"});
  }
  const char* threads = setting("Q5_THREADS");
  if (threads != nullptr && threads_given(threads) == 0) {
    faults.push_back({"Q5_THREADS", "eine ganze Zahl ab 1", "die Zahl der Prozessorkerne"});
  }
  return faults;
}

// Adding, finishing and releasing free and relink regions: the region reached
// last by reading is no longer a safe place to go on from. (Written only when
// set: see clear_selected_records.)
static void forget_region_cache() {
  if (g_region_store.cache_region != nullptr) g_region_store.cache_region = nullptr;
}

int region_store_init(int level_count, int flags, double grid_scale) {
  if (g_region_store.initialised) return kStoreAlreadyInitialised;
  const ContourEngine* engine = contour_engine();
  forget_region_cache();
  const int result = engine->init(level_count, flags, grid_scale);
  if (result == 0) g_serving = engine;
  return result;
}

int region_store_add(int level, int n, const float* x, const float* y, const int* codes,
                     const float* values) {
  if (!g_region_store.initialised || g_serving == nullptr) return kStoreNotInitialised;
  forget_region_cache();
  return g_serving->add(level, n, x, y, codes, values);
}

// Finished, the store is whole with either engine (the fast one's workers
// are done): the boundary at which it is checked for both.
int region_store_finish(int flags) {
  return region_store_finish_levels(0, g_region_store.level_count, flags);
}

int region_store_finish_levels(int first_level, int end_level, int flags) {
  if (!g_region_store.initialised || g_serving == nullptr) return kStoreNotInitialised;
  if (first_level < 0 || end_level > g_region_store.level_count || first_level > end_level) {
    return kStoreOutOfRange;
  }
  forget_region_cache();
  const int rc = g_serving->finish(first_level, end_level, flags);
  if (rc == 0) region_store_check_at(g_serving->name, "nach dem Abschluss");
  return rc;
}

size_t region_store_bytes() {
  return g_region_store.initialised && g_serving == &kFastEngine ? fast_store_block_bytes() : 0;
}

int region_store_levels_at_once() {
  if (!g_region_store.initialised || g_serving == nullptr) return kStoreNotInitialised;
  return g_serving->levels_at_once();
}

void region_store_release() {
  if (!g_region_store.initialised || g_serving == nullptr) return;
  forget_region_cache();
  g_serving->release();
  g_serving = nullptr;
}

int region_store_release_rings(int level) {
  RegionStore& store = g_region_store;
  if (!store.initialised || g_serving == nullptr) return kStoreNotInitialised;
  if (level < 0 || level >= store.level_count) return kStoreOutOfRange;
  forget_region_cache();
  clear_selected_records(store);
  g_serving->release_rings(level);
  return 0;
}
