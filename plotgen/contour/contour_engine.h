// contour_engine.h — which engine stands behind the region store operations.
//
// Two engines implement adding, finishing and releasing: the literal one
// (region_store.cpp, region_finish.cpp), which walks whole rings and whole
// level lists exactly as the operations are described, and the fast one
// (fast_store.cpp and the files of its phases, fast_store_internal.h), which
// replays the same traversals with indexes and gives the same regions, rings,
// vertex order and codes. Both
// keep the regions in the same records of g_region_store, so reading them
// out is common to both. The fast engine is the default; the environment
// variable Q5_CONTOUR_ENGINE=literal picks the literal one for a whole run
// (for comparisons), and tests pick one with use_contour_engine.
#pragma once

#include <vector>

struct ContourEngine {
  const char* name;  // "literal" or "fast"
  int (*init)(int level_count, int flags, double grid_scale);
  int (*add)(int level, int n, const float* x, const float* y, const int* codes,
             const float* values);
  int (*finish)(int first_level, int end_level, int flags);  // levels first … end − 1
  void (*release)();
  void (*release_rings)(int level);  // see region_store_release_rings
  int (*levels_at_once)();           // see region_store_levels_at_once
};

extern const ContourEngine kLiteralEngine;
extern const ContourEngine kFastEngine;

/// The engine the next region_store_init will use: the one set by
/// use_contour_engine, else the one Q5_CONTOUR_ENGINE names, else the fast one.
const ContourEngine* contour_engine();
/// Picks the engine for the following stores; nullptr goes back to the default.
/// Call it only while no store is initialised.
void use_contour_engine(const ContourEngine* engine);

/// How many threads a store initialised with kStoreThreaded builds its
/// levels on, the caller's thread included (the fast engine; the literal one
/// stays on its caller's thread): the count set by use_contour_threads, else
/// the one Q5_THREADS names, else the machine's cores. 1 builds them on the
/// caller's thread alone.
int contour_threads();
/// Sets the thread count for the following stores; 0 goes back to the
/// default. Call it only while no store is initialised.
void use_contour_threads(int threads);

/// A value of Q5_CONTOUR_ENGINE or Q5_THREADS that is not understood: the
/// default stands in for it. The texts are German, for the program's message.
struct EngineSettingFault {
  const char* variable;  // the environment variable
  const char* expected;  // what it may hold
  const char* used;      // what stands in for it
};
/// The variables whose values are not understood now; a variable that is
/// not set, or set to nothing, is not among them.
std::vector<EngineSettingFault> engine_setting_faults();
