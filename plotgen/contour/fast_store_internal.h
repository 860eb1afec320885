// fast_store_internal.h — the records of the fast engine.
//
// The fast engine keeps its regions in the same Region / Ring / RingVertex
// records as the literal one (so the store reads out the same way), each at
// the front of a larger record with what its indexes need:
//
//   label   a 64-bit number per vertex that grows along its ring, with one
//           wrap, so "which of these vertices comes first going round from
//           that one" is one subtraction, never a walk round the ring;
//   index   per level, a hash of grid positions to the vertices there, which
//           finds the vertices running an edge the other way;
//   spiky   per ring, the vertices that may start a spike (a vertex whose
//           successor's successor lies on it), so spike removal jumps from
//           spike to spike in the order a walk round the ring would meet them.
//
// Records come from pools and go back to them; release frees the pools.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "region_store.h"

struct FastRing;
struct FastRegion;

struct FastVertex {
  RingVertex v;    // first member: the common read-out code sees only this
  uint64_t label;  // order along the ring, one wrap
  FastRing* ring;  // owner; none once freed
  FastVertex* next_at;  // next vertex at this position in the index, round a circle; none while not indexed
};

struct FastRing {
  Ring r;                          // first member
  FastRegion* region = nullptr;    // owner
  RingVertex* last = nullptr;      // last vertex while the ring is stored open
  std::vector<FastVertex*> spiky;  // every vertex that may start a spike (stale ones too)
  std::map<uint64_t, FastVertex*> doubled;  // finishing: may start an edge run twice
  std::vector<std::pair<int, FastVertex*>> by_x, by_y;  // finishing: coordinates, sorted
  size_t x_low = 0, x_high = 0, y_low = 0, y_high = 0;  // live ends of by_x / by_y
  // Finishing: the box of the ring's vertices, while no cut has dropped a
  // vertex that may have held one of its sides.
  enum BoxState { kBoxUnknown, kBoxKnown, kBoxStale } box_state = kBoxUnknown;
  int box_x0 = 0, box_x1 = 0, box_y0 = 0, box_y1 = 0;
};

struct FastRegion {
  Region r;                      // first member
  FastRegion* prev = nullptr;    // previous region of the same level
  uint64_t seq = 0;              // insertion number: a level's list is in this order
  int level = 0;
};

/// For tests: the multiplier of the position hash (0 restores the normal
/// one). A poor one makes positions share hash bits and long probe runs.
void fast_store_set_hash_multiplier(uint64_t multiplier);
