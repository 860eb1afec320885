// region_store.h — the region store of the contour plots: pieces in, regions out.
//
// A contour plot hands in its pieces level by level; the store joins every
// piece to the regions of its level that share an edge with it, and the plot
// driver reads the regions back ring by ring and vertex by vertex. The one
// hard idea: every coordinate is held on an integer grid, so an edge shared by
// two pieces is found by exact equality of its end points, never by a
// tolerance, and joining two rings is a splice of two linked lists. The
// words (level, piece, region, ring, hole, code) are those of
// contour_vocabulary.h.
//
// Results: every function returns 0 (or a count, which is ≥ 0) on success,
// else one of the negative codes below, with one exception kept for its
// callers: region_store_extremes returns kStoreExtremesFound (1) on success.
// kStoreNotInitialised (−1) is also what region_store_init gives when the
// store is already initialised (named kStoreAlreadyInitialised there). The
// store never prints and never throws; memory that runs out is reported as
// kStoreNoMemory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "contour_vocabulary.h"

constexpr int kStoreNotInitialised = -1;
constexpr int kStoreAlreadyInitialised = kStoreNotInitialised;  // region_store_init only
constexpr int kStoreOutOfRange = -2;
constexpr int kStoreNoMemory = -3;
constexpr int kStoreNothingSelected = -4;
/// The success result of region_store_extremes (the one function that does
/// not give 0 on success).
constexpr int kStoreExtremesFound = 1;

/// Flag bits of region_store_init.
constexpr int kStoreMergeOnAdd = 1;  // join a piece with its neighbours as it is added
/// The levels may be built side by side on worker threads (contour_threads
/// in contour_engine.h): pieces are then joined later than they are added,
/// so the regions are read only after region_store_finish, and memory that
/// runs out while joining is reported by a later add or by the finish.
constexpr int kStoreThreaded = 2;

/// Codes region_store_extremes gives on failure.
constexpr int kNoExtremeCode = -999;

struct RingVertex {
  int x;               // grid units
  int y;               // grid units
  int code;            // index of the limit the vertex lies on, or kNoLimit
  float value;         // field value at the vertex
  float significance;  // grid units; meaningful only while simplifying
  uint32_t link;       // the engine's own (it fills what would be padding)
  RingVertex* previous;  // none at the first vertex while the ring is stored
  RingVertex* next;      // none at the last vertex while the ring is stored
};

struct Ring {
  int vertex_count;   // vertices in the list below
  RingVertex* first;  // none when the ring has emptied out
  Ring* next;         // next ring of the same region
};

struct Region {
  int ring_count;  // rings in the list below
  int min_x, min_y, max_x, max_y;  // bounding box, grid units
  int low_x, high_x, low_y, high_y;  // grid position of the lowest / highest vertex
  int low_code, high_code;           // codes of those two vertices
  float low_value, high_value;       // lowest / highest vertex value
  Ring* rings;   // outer boundary first, then the holes
  Region* next;  // next region of the same level, in order of insertion
};

/// One shared edge found while a piece is merged: the absorbed region's ring
/// is spliced into the surviving region's ring at that edge.
struct EdgePair {
  Region* absorbed;
  Region* surviving;
  Ring* absorbed_ring;
  Ring* surviving_ring;
  RingVertex* absorbed_start;   // edge start in the absorbed ring
  RingVertex* surviving_start;  // edge start in the surviving ring
  EdgePair* next;
};

struct RegionStore {
  int initialised;    // 0 or 1
  int level_count;    // levels 0 … level_count − 1
  int flags;          // kStoreMergeOnAdd
  double grid_scale;  // grid units per input unit
  Region** levels;    // level_count list heads
  EdgePair* queue_head;  // pairs waiting while one piece is merged, else none
  EdgePair* queue_tail;
  int selected_level;         // −1 when none
  Region* selected_region;    // none when not selected
  Ring* selected_ring;        // none when not selected
  RingVertex* cursor;         // next vertex for region_store_next_vertex
  RingVertex* cache_vertex;   // last vertex reached by region_store_vertex_at
  int cache_index;            // its index in the selected ring
  // Reading regions in order must not walk the level's list from its head
  // for every index: the last region reached, kept until the lists change.
  Region* cache_region;       // none when not valid
  int cache_region_level;
  int cache_region_index;
  // Likewise the last ring reached in the selected region.
  Ring* cache_ring;           // none when not valid
  int cache_ring_index;
};

/// The store as it is before region_store_init and after release: every
/// count 0, every pointer none, no level selected.
constexpr RegionStore kEmptyRegionStore = {0,       0,       0,       0.0, nullptr, nullptr,
                                           nullptr, -1,      nullptr, nullptr, nullptr, nullptr,
                                           0,       nullptr, 0,       0,   nullptr, 0};

/// plotgen makes one contour plot at a time, and its readers, the triangle
/// banding and the driver all feed and read the same regions; so there is one
/// store for the whole program, initialised per plot and released after it.
extern RegionStore g_region_store;

/// 0; kStoreAlreadyInitialised; kStoreOutOfRange for a
/// level count ≤ 0 or a grid scale of 0; kStoreNoMemory.
int region_store_init(int level_count, int flags, double grid_scale);

/// Adds the piece x[n], y[n] at `level`; `codes` and `values` may be absent
/// (all kNoLimit, all 0). Returns 0, also when the piece was dropped because it has
/// fewer than 3 distinct corners, no area, or a coordinate whose grid value
/// does not fit an int (too large, infinite, NaN); kStoreNotInitialised;
/// kStoreOutOfRange for n < 3 or a level outside the store; kStoreNoMemory
/// (the piece is lost, or, while merging, stays unmerged). Clears the selected
/// region, ring and cursor, since merging frees records.
int region_store_add(int level, int n, const float* x, const float* y, const int* codes,
                     const float* values);

/// Number of regions of `level`; clears the selected region, ring and cursor.
/// kStoreNotInitialised; kStoreOutOfRange (then no level is selected).
int region_store_select_level(int level);
/// Ring count of region `index` (from 0) of the selected level; clears the
/// selected ring and cursor. kStoreNotInitialised; kStoreNothingSelected;
/// kStoreOutOfRange (then no region is selected).
int region_store_select_region(int index);
/// Vertex count of ring `index` (from 0) of the selected region; the cursor
/// goes to its first vertex. kStoreNotInitialised; kStoreNothingSelected;
/// kStoreOutOfRange (then no ring is selected).
int region_store_select_ring(int index);
/// The vertex at the cursor (in input units), then the cursor moves on.
/// Outputs are first set to 0 (code kNoLimit); `code` may be absent.
/// 0; kStoreNotInitialised; kStoreOutOfRange when the cursor is past the end
/// or no ring is selected.
int region_store_next_vertex(float* x, float* y, int* code);
/// Vertex `index` of the selected ring; reading forward from the last index
/// does not walk the ring from its start. Outputs as region_store_next_vertex.
/// 0; kStoreNotInitialised; kStoreOutOfRange when no ring is selected or the
/// index lies outside the ring.
int region_store_vertex_at(int index, float* x, float* y, int* code);
/// Lowest and highest vertex of region `index` of the selected level, in input
/// units. kStoreExtremesFound (1, not 0); on any failure kStoreNothingSelected with every number 0 and
/// both codes kNoExtremeCode.
int region_store_extremes(int index, float* low_x, float* low_y, float* high_x, float* high_y,
                          float* low_value, float* high_value, int* low_code, int* high_code);

/// Frees every record and leaves the store uninitialised; nothing when it is
/// not initialised.
void region_store_release();

/// Gives back the rings and vertices of `level` once they are written, which
/// on a large plot is most of the store's memory: the level's regions stay,
/// with their boxes and extremes, but have no rings (and pieces added later
/// start regions of their own). Meant for after region_store_finish. 0;
/// kStoreNotInitialised; kStoreOutOfRange. Clears the selected region, ring
/// and cursor.
int region_store_release_rings(int level);

/// Flag bits of region_store_finish.
constexpr int kFinishSplit = 1;     // split rings at edges they run along twice
constexpr int kFinishSimplify = 2;  // drop outline vertices that add nothing visible

/// Splits and simplifies every region, once all pieces are in. 0;
/// kStoreNotInitialised; kStoreNoMemory while splitting (the rest is not
/// done). Clears the selected region, ring and cursor.
int region_store_finish(int flags);
/// Splits and simplifies the regions of levels first … end − 1 only, once
/// all their pieces are in; the other levels are left as they are (not yet
/// built, or written and given back). Results as region_store_finish, and
/// kStoreOutOfRange for a range outside the store.
int region_store_finish_levels(int first_level, int end_level, int flags);

/// The bytes the store's records and indexes take now, as far as the engine
/// counts them (the fast engine's blocks; the literal engine counts none: 0).
size_t region_store_bytes();

/// How many levels a caller that builds the levels one group after another
/// should hand in at once: as many as the store builds side by side (1 on
/// one thread), and with the literal engine every level, so that it builds
/// the plot as one whole, the reference the fast engine is compared with.
/// kStoreNotInitialised.
int region_store_levels_at_once();
