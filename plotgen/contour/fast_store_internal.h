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
//
// Every allocation of the engine, containers included, first asks
// store_may_allocate (the allocation limit of the tests) and throws
// std::bad_alloc when it may not; the engine's entry points turn that, like
// memory that really ran out, into kStoreNoMemory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "region_store.h"
#include "region_store_internal.h"

/// std::allocator behind the store's allocation limit.
template <class T>
struct StoreAllocator {
  using value_type = T;
  StoreAllocator() = default;
  template <class U>
  StoreAllocator(const StoreAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (!store_may_allocate()) throw std::bad_alloc();
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
};
template <class T, class U>
bool operator==(const StoreAllocator<T>&, const StoreAllocator<U>&) {
  return true;
}
template <class T, class U>
bool operator!=(const StoreAllocator<T>&, const StoreAllocator<U>&) {
  return false;
}

template <class T>
using StoreVector = std::vector<T, StoreAllocator<T>>;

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
  StoreVector<FastVertex*> spiky;  // every vertex that may start a spike (stale ones too)
  std::map<uint64_t, FastVertex*, std::less<uint64_t>,
           StoreAllocator<std::pair<const uint64_t, FastVertex*>>>
      doubled;  // finishing: may start an edge run twice
  StoreVector<std::pair<int, FastVertex*>> by_x, by_y;  // finishing: coordinates, sorted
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
