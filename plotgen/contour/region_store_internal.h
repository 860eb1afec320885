// region_store_internal.h — ring helpers shared by the store and its
// finishing step, the integrity check, and the allocation limit for tests.
//
// A stored ring is an open doubly linked list (the first vertex has no
// previous, the last no next). The operations that cut and splice rings make
// a ring circular first, so that no step has to care where it starts, and
// open it again afterwards, recounting its vertices.
#pragma once

#include <new>
#include <string>

#include "region_store.h"

/// False once the allocation limit set for tests is used up.
bool store_may_allocate();

/// A new zero-filled record owned by the store, or nullptr when memory runs out.
template <class T>
T* store_new() {
  if (!store_may_allocate()) return nullptr;
  return new (std::nothrow) T();
}

/// Links the last vertex of an open ring to its first; nothing for an empty ring.
void ring_make_circular(Ring* ring);
/// Opens a circular ring before its first vertex and recounts it.
void ring_open(Ring* ring);
/// Frees every vertex of a ring, open or circular, and leaves it empty.
void ring_free_vertices(Ring* ring);

inline bool same_point(const RingVertex* a, const RingVertex* b) {
  return a->x == b->x && a->y == b->y;
}

/// Removes every spike (a vertex whose neighbours coincide, together with one
/// of those neighbours) from the circular ring through `start`. Returns the
/// vertex to use as the ring's first, or nullptr when the ring emptied out.
RingVertex* remove_spikes(RingVertex* start);

/// Empty when the store is sound: levels and lists well formed, every ring a
/// correctly linked open list with the stored vertex count, every ring count
/// right, every vertex inside its region's box, no vertex or ring shared, the
/// pair queue empty and the selection pointing into the store. Otherwise a
/// description of the first fault found.
std::string region_store_check();

/// Whether the store is checked at its phase boundaries: when it is finished
/// and, with the literal engine, whose store is whole after every piece,
/// before. On in the builds made with Q5_CHECKS (the sanitizer builds, in
/// which CI runs the whole suite); a build for users does without, since the
/// check walks every vertex.
#ifdef Q5_CHECKS
inline constexpr bool kStoreChecks = true;
#else
inline constexpr bool kStoreChecks = false;
#endif

/// With kStoreChecks: a fault region_store_check finds is named on standard
/// error, with the engine and the boundary, and stops the program as a
/// failed assertion does.
void region_store_check_at(const char* engine, const char* boundary);

/// For tests: after `count` more allocations every allocation of the store
/// (either engine) fails, as if memory had run out; a negative count lifts
/// the limit. Returns what the limit it replaces had left (negative: none),
/// so that a large limit counts the allocations of a run.
long region_store_limit_allocations(long count);

/// Puts the store into its initialised state: `levels` (level_count empty
/// list heads, owned by the store from now on), nothing queued or selected.
/// Both engines' init end here; their release
/// sets the store back to kEmptyRegionStore.
void region_store_start(RegionStore& store, int level_count, int flags, double grid_scale,
                        Region** levels);

/// Forgets the selected region, ring and cursor: adding and finishing free
/// the records they point to.
void clear_selected_records(RegionStore& store);

/// The literal engine's own operations; region_store_init, _add, _finish and
/// _release hand over to them or to the fast engine (contour_engine.h).
int literal_store_init(int level_count, int flags, double grid_scale);
int literal_store_add(int level, int n, const float* x, const float* y, const int* codes,
                      const float* values);
int literal_store_finish(int first_level, int end_level, int flags);
void literal_store_release();
void literal_store_release_rings(int level);
