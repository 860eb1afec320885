// contour_engine.cpp — the region store operations, handed to the engine
// chosen when the store is initialised.
#include "contour_engine.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "region_store.h"
#include "region_store_internal.h"

const ContourEngine kLiteralEngine = {"literal",
                                      literal_store_init,
                                      literal_store_add,
                                      literal_store_finish,
                                      literal_store_release,
                                      literal_store_release_rings};

namespace {

// The engine picked by a test, and the one serving the store now: a store
// made by one engine is finished and released by the same engine.
const ContourEngine* g_chosen = nullptr;
const ContourEngine* g_serving = nullptr;
int g_chosen_threads = 0;

// Beyond this a thread would find no level to build.
constexpr int kMostThreads = 64;

}  // namespace

const ContourEngine* contour_engine() {
  if (g_chosen != nullptr) return g_chosen;
  const char* name = std::getenv("Q5_CONTOUR_ENGINE");
  if (name != nullptr && std::strcmp(name, "literal") == 0) return &kLiteralEngine;
  return &kFastEngine;
}

void use_contour_engine(const ContourEngine* engine) { g_chosen = engine; }

int contour_threads() {
  if (g_chosen_threads > 0) return g_chosen_threads;
  const char* text = std::getenv("Q5_THREADS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const long threads = std::strtol(text, &end, 10);
    if (*end == '\0' && threads >= 1) return threads < kMostThreads ? static_cast<int>(threads) : kMostThreads;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) return 1;
  return cores < kMostThreads ? static_cast<int>(cores) : kMostThreads;
}

void use_contour_threads(int threads) { g_chosen_threads = threads > 0 ? threads : 0; }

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
  if (!g_region_store.initialised || g_serving == nullptr) return kStoreNotInitialised;
  forget_region_cache();
  const int rc = g_serving->finish(flags);
  if (rc == 0) region_store_check_at(g_serving->name, "nach dem Abschluss");
  return rc;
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
