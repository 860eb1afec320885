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
// The engine is written in phases, one file each, all sharing this header:
//   fast_pools_posix.cpp (fast_pools_win.cpp on Windows)
//                    the large zeroed blocks the pools and the index live in
//   fast_index.cpp   the position index: removal, growth, rebuilding
//   fast_merge.cpp   adding a piece and merging it with its neighbours,
//                    with the ring labels and spike removal they need
//   fast_finish.cpp  splitting and simplifying the regions
//   fast_store.cpp   the engine's state and its entry points
//   fast_levels.cpp  building the levels side by side on worker threads
//
// Every allocation of the engine, containers included, first asks
// store_may_allocate (the allocation limit of the tests) and throws
// std::bad_alloc when it may not; the engine's entry points turn that, like
// memory that really ran out, into kStoreNoMemory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <tuple>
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
struct FastVertex;

// A list of vertices with a 32-bit size and capacity: every ring has one,
// nearly all of them empty, so it takes 16 bytes where a vector takes 24.
// Like a vector it doubles as it grows and keeps its memory when cleared.
class VertexList {
 public:
  VertexList() = default;
  VertexList(const VertexList&) = delete;
  VertexList& operator=(const VertexList&) = delete;
  ~VertexList() { StoreAllocator<FastVertex*>().deallocate(items_, capacity_); }

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  FastVertex*& operator[](size_t i) { return items_[i]; }
  FastVertex*& back() { return items_[size_ - 1]; }
  FastVertex** begin() { return items_; }
  FastVertex** end() { return items_ + size_; }
  void push_back(FastVertex* v) {
    if (size_ == capacity_) grow();
    items_[size_++] = v;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  // Drops the items from `from` to the end.
  void cut(FastVertex** from) { size_ = static_cast<uint32_t>(from - items_); }

 private:
  void grow() {
    if (capacity_ > UINT32_MAX / 2) throw std::bad_alloc();
    const uint32_t capacity = capacity_ == 0 ? 1 : 2 * capacity_;
    FastVertex** items = StoreAllocator<FastVertex*>().allocate(capacity);
    if (size_ != 0) std::memcpy(items, items_, size_ * sizeof(FastVertex*));
    StoreAllocator<FastVertex*>().deallocate(items_, capacity_);
    items_ = items;
    capacity_ = capacity;
  }
  FastVertex** items_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

// 56 bytes: v.link holds the number (see VertexPool) of the next vertex at
// this position in the index, round a circle, and 0 while the vertex is not
// indexed.
struct FastVertex {
  RingVertex v;    // first member: the common read-out code sees only this
  uint64_t label;  // order along the ring, one wrap
  FastRing* ring;  // owner; none once freed
};

// What splitting keeps of a ring while its region is being split: most
// rings of a fragmented field are never split, so a ring holds none of this
// for the life of the plot, only a pointer to it while it is in use.
struct FinishScratch {
  std::map<uint64_t, FastVertex*, std::less<uint64_t>,
           StoreAllocator<std::pair<const uint64_t, FastVertex*>>>
      doubled;  // may start an edge run twice
  StoreVector<std::pair<int, FastVertex*>> by_x, by_y;  // coordinates, sorted
  size_t x_low = 0, x_high = 0, y_low = 0, y_high = 0;  // live ends of by_x / by_y
  // The box of the ring's vertices, while no cut has dropped a vertex that
  // may have held one of its sides.
  enum BoxState { kBoxUnknown, kBoxKnown, kBoxStale } box_state = kBoxUnknown;
  int box_x0 = 0, box_x1 = 0, box_y0 = 0, box_y1 = 0;
};

struct FastRing {
  Ring r;                          // first member
  FastRegion* region = nullptr;    // owner
  RingVertex* last = nullptr;      // last vertex while the ring is stored open
  VertexList spiky;                // every vertex that may start a spike (stale ones too)
  FinishScratch* finish = nullptr;  // while its region is being split, else none
};

struct FastRegion {
  Region r;                      // first member
  FastRegion* prev = nullptr;    // previous region of the same level
  uint64_t seq = 0;              // insertion number: a level's list is in this order
  int level = 0;
};

// ---- pools ----------------------------------------------------------------------

// Makes a record from the free list like new; a ring keeps its (emptied)
// containers' memory.
template <class T>
void reset(T* t) {
  *t = T();
}
template <>
inline void reset(FastRing* t) {
  t->r = Ring();
  t->region = nullptr;
  t->last = nullptr;
  t->finish = nullptr;
}
template <>
inline void reset(FinishScratch* t) {
  t->x_low = t->x_high = t->y_low = t->y_high = 0;
  t->box_state = FinishScratch::kBoxUnknown;
  t->box_x0 = t->box_x1 = t->box_y0 = t->box_y1 = 0;
}

// The pools' chunks and the index tables are large blocks. They come
// straight from the kernel: its pages arrive zeroed (calloc on the heap would
// clear them a second time), are asked for in huge pages where the kernel
// gives them on request (a plot of millions of triangles otherwise spends a
// good part of its time in page faults), and go back to it when freed.
constexpr size_t kHugePage = size_t{2} << 20;

// A zero-filled block of `bytes`, aligned to a huge page when it spans one;
// nullptr when memory runs out. Free with free_zeroed(block, bytes).
void* map_zeroed(size_t bytes, bool huge = true);
void free_zeroed(void* block, size_t bytes);
/// For tests: the bytes of the blocks handed out and not yet freed, over all
/// threads (map_zeroed counts a block it hands out, free_zeroed uncounts it).
size_t fast_store_block_bytes();
void* count_block(void* block, size_t bytes);  // returns `block`; nullptr counts nothing
void uncount_block(size_t bytes);

// Chunks grow from 16 KB to a huge page, doubling: a small plot costs a few
// kilobytes, a large one gets its records in huge pages. A record is made in
// place when first taken, so a fresh chunk is touched in the order it is
// used rather than all at once.
template <class T>
class Pool {
 public:
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() { clear(); }

  T* take() {
    if (!free_.empty()) {
      T* t = free_.back();
      free_.pop_back();
      reset(t);
      return t;
    }
    if (chunks_.empty() || used_ == chunks_.back().count) add_chunk();
    return new (&chunks_.back().records[used_++]) T();
  }
  void give(T* t) { free_.push_back(t); }
  void clear() {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      const size_t made = c + 1 == chunks_.size() ? used_ : chunks_[c].count;
      for (size_t i = 0; i < made; ++i) chunks_[c].records[i].~T();
      free_zeroed(chunks_[c].records, chunks_[c].bytes);
    }
    chunks_.clear();
    free_.clear();
    free_.shrink_to_fit();
    used_ = 0;
  }

 private:
  static constexpr size_t kFirstChunkBytes = size_t{16} << 10;
  struct Chunk {
    T* records;
    size_t count;  // records the chunk holds
    size_t bytes;
  };

  void add_chunk() {
    const size_t last = chunks_.empty() ? 0 : chunks_.back().bytes;
    const size_t bytes = last == 0 ? kFirstChunkBytes : std::min(2 * last, kHugePage);
    chunks_.reserve(chunks_.size() + 1);
    void* block = map_zeroed(bytes);
    if (block == nullptr) throw std::bad_alloc();
    chunks_.push_back({static_cast<T*>(block), bytes / sizeof(T), bytes});
    used_ = 0;
  }

  StoreVector<Chunk> chunks_;
  StoreVector<T*> free_;
  size_t used_ = 0;  // records taken from the newest chunk
};


// ---- vertices ------------------------------------------------------------------

constexpr uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;  // 2^64 / golden ratio, odd
extern uint64_t g_hash_multiplier;  // kHashMultiplier; tests make it collide

// Vertices come from chunks of one huge page each, aligned to it, so that
// every vertex has a 32-bit number (its chunk's place in the list and its
// place in the chunk): the position index and the circles of vertices at a
// position keep numbers, half the size of pointers. The first record of a chunk holds the chunk's place and is never
// handed out, so no vertex has the number 0. The first chunk is not asked for
// in a huge page: a small plot touches only the pages it uses.
class VertexPool {
 public:
  static constexpr uint32_t kPerChunk = static_cast<uint32_t>(kHugePage / sizeof(FastVertex));
  static constexpr size_t kMaxChunks = (size_t{1} << 32) / kPerChunk;

  VertexPool() = default;
  VertexPool(const VertexPool&) = delete;
  VertexPool& operator=(const VertexPool&) = delete;
  ~VertexPool() { clear(); }

  FastVertex* take() {
    if (!free_.empty()) {
      FastVertex* v = free_.back();
      free_.pop_back();
      *v = FastVertex();
      return v;
    }
    if (chunks_.empty() || used_ == kPerChunk) add_chunk();
    return new (&chunks_.back()[used_++]) FastVertex();
  }
  void give(FastVertex* v) { free_.push_back(v); }
  void clear() {
    for (FastVertex* chunk : chunks_) free_zeroed(chunk, kHugePage);
    chunks_.clear();
    chunks_.shrink_to_fit();
    free_.clear();
    free_.shrink_to_fit();
    used_ = 0;
  }
  uint32_t number(const FastVertex* v) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(v);
    const uintptr_t base = at & ~(kHugePage - 1);
    uint32_t chunk;
    std::memcpy(&chunk, reinterpret_cast<const void*>(base), sizeof chunk);
    return chunk * kPerChunk + static_cast<uint32_t>((at - base) / sizeof(FastVertex));
  }
  FastVertex* vertex(uint32_t number) const {
    return chunks_[number / kPerChunk] + number % kPerChunk;
  }

 private:
  void add_chunk() {
    if (chunks_.size() == kMaxChunks) throw std::bad_alloc();
    chunks_.reserve(chunks_.size() + 1);
    void* block = map_zeroed(kHugePage, !chunks_.empty());
    if (block == nullptr) throw std::bad_alloc();
    if ((reinterpret_cast<uintptr_t>(block) & (kHugePage - 1)) != 0) {
      free_zeroed(block, kHugePage);
      throw std::bad_alloc();
    }
    const uint32_t place = static_cast<uint32_t>(chunks_.size());
    std::memcpy(block, &place, sizeof place);
    chunks_.push_back(static_cast<FastVertex*>(block));
    used_ = 1;
  }

  StoreVector<FastVertex*> chunks_;
  StoreVector<FastVertex*> free_;
  uint32_t used_ = 0;  // records taken from the newest chunk, its first counted
};


// ---- the position index ---------------------------------------------------------

// Open addressing, linear probing, deletion by shifting back. A slot holds
// one position and the number of one of the vertices there; all the vertices
// at a position form a circle through their links, so a lookup stops at its
// position instead of running to the next empty slot, and from a vertex in
// hand the others at its position are reached without a lookup at all.
//
// A slot is eight bytes: the top 32 bits of the position's hash and the
// vertex number. The hash bits find a slot's home at every table size (up to
// 2^32 slots), so growing never reads a vertex; a lookup reads the vertex
// only where the hash bits agree, to compare the position itself.
class PositionIndex {
 public:
  explicit PositionIndex(const VertexPool* pool = nullptr) : pool_(pool) {}

  void insert(FastVertex* v) {
    if ((count_ + 1) * 2 > size_) grow();
    const int x = v->v.x, y = v->v.y;
    const uint64_t h = hash(x, y);
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    size_t i = static_cast<size_t>(h >> shift_);
    for (; slots_[i].number != 0; i = (i + 1) & mask_) {
      if (slots_[i].tag != tag) continue;
      FastVertex* head = pool_->vertex(slots_[i].number);
      if (head->v.x == x && head->v.y == y) {
        v->v.link = head->v.link;
        head->v.link = pool_->number(v);
        return;
      }
    }
    const uint32_t number = pool_->number(v);
    slots_[i] = {tag, number};
    v->v.link = number;
    ++count_;
  }
  void erase(FastVertex* v);
  // `to` takes the place of `from`, at the same position, in the index.
  void replace(FastVertex* from, FastVertex* to);
  // Asks for the cache line where the vertices at (x, y) would be: a piece
  // looks up, inserts and erases a few positions, each line a likely miss,
  // and asked for together the misses overlap.
  void prefetch(int x, int y) const {
    if (size_ == 0) return;
    const Slot* slot = &slots_[static_cast<size_t>(hash(x, y) >> shift_)];
#if defined(__x86_64__)
    // GCC drops __builtin_prefetch here; the instruction itself stays.
    asm volatile("prefetcht0 %0" : : "m"(*reinterpret_cast<const char*>(slot)));
#else
    __builtin_prefetch(slot);
#endif
  }
  template <class Fn>
  void each(int x, int y, Fn fn) const {
    const size_t i = find(x, y);
    if (i == kNone) return;
    round(pool_->vertex(slots_[i].number), fn);
  }
  // Every vertex at the position of `v`, which is in the index.
  template <class Fn>
  void round(FastVertex* v, Fn fn) const {
    FastVertex* u = v;
    do {
      FastVertex* next = pool_->vertex(u->v.link);
      fn(u);
      u = next;
    } while (u != v);
  }

 private:
  struct Slot {
    uint32_t tag;     // top 32 bits of the position's hash
    uint32_t number;  // a vertex there; 0: the slot is empty
  };
  static constexpr size_t kNone = ~size_t{0};
  size_t find(int x, int y) const {
    if (size_ == 0) return kNone;
    const uint64_t h = hash(x, y);
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = static_cast<size_t>(h >> shift_); slots_[i].number != 0; i = (i + 1) & mask_) {
      if (slots_[i].tag != tag) continue;
      const FastVertex* v = pool_->vertex(slots_[i].number);
      if (v->v.x == x && v->v.y == y) return i;
    }
    return kNone;
  }
  // The vertex before v, whose number is `number`, in its circle (v shares
  // its position with others).
  FastVertex* unlink(const FastVertex* v, uint32_t number) const {
    FastVertex* before = pool_->vertex(v->v.link);
    while (before->v.link != number) before = pool_->vertex(before->v.link);
    return before;
  }
  // Fibonacci hashing of the position as one 64-bit number: the top bits of
  // the product, which every bit of x and y reaches, pick the home slot.
  static uint64_t hash(int x, int y) {
    const uint64_t key = uint64_t{static_cast<uint32_t>(x)} << 32 | static_cast<uint32_t>(y);
    return key * g_hash_multiplier;
  }
  size_t home_of(uint32_t tag) const { return static_cast<size_t>(tag >> (shift_ - 32)); }
  // The slots come zeroed (see map_zeroed).
  struct FreeSlots {
    size_t count;
    void operator()(Slot* slots) const { free_zeroed(slots, count * sizeof(Slot)); }
  };
  void grow();
  const VertexPool* pool_;
  std::unique_ptr<Slot[], FreeSlots> slots_{nullptr, FreeSlots{0}};
  size_t size_ = 0;
  size_t mask_ = 0;
  int shift_ = 63;
  size_t count_ = 0;
};


// ---- the engine's state ---------------------------------------------------------

// The fast engine's side of the one region store (see g_region_store).
// A corner of a piece on the grid, after conversion.
struct Corner {
  int x, y, code;
  float value;
};

// One shared edge of two regions to merge at.
struct Pair {
  FastRegion* absorbed;
  FastRegion* surviving;
  FastVertex* p;  // edge start in the absorbed ring
  FastVertex* q;  // edge start in the surviving ring
};

// A region that shares an edge with a new piece: the piece's first edge it
// shares (from corner `edge` to the next), and the first vertex of the
// region running that edge the other way.
struct Found {
  FastRegion* region;
  size_t edge;
  FastVertex* o;
};

// A vertex that simplifying may remove, in the order of removal.
using SimplifyEntry = std::tuple<float, uint64_t, FastVertex*>;  // significance, label, vertex

// The state of one level: pools, index and scratch of its own, so that the
// level can be built on any thread (see fast_levels.cpp), touching no other
// level and nothing of the store beyond its list head, and its memory can
// go back once it is written. The entry points (fast_store.cpp) clear the
// store's selection; the phases never touch it.
struct FastState {
  int first_level = 0;                  // the levels this state serves
  int end_level = 0;
  VertexPool vertices;
  Pool<FastRing> rings;
  Pool<FinishScratch> scratch;          // for the rings being split
  Pool<FastRegion> regions;
  StoreVector<PositionIndex> index;     // per level
  StoreVector<FastRegion*> tails;       // per level: last region of the list
  uint64_t next_seq = 0;
  bool finished = false;                // finish ran: regions may have holes
  bool scale_fits_double = false;       // grid scale of ≤ 29 significant bits
  // Simplifying and reading out need no position index: finishing gives it
  // back after splitting (a large share of a fragmented plot's memory), and
  // a piece added later has it built again.
  bool index_dropped = false;
  // While finishing, vertices are freed but no vertex is made: a freed one
  // may stay in the index (whoever looks there checks the ring a vertex is
  // on), and the index is dropped when finishing ends.
  bool index_frozen = false;
  // Memory ran out in the middle of an operation (see give_up).
  bool failed = false;

  // Scratch of adding and finishing, kept from piece to piece and ring to
  // ring so that their memory is asked for once per plot.
  StoreVector<Corner> corners;                 // a long piece's corners
  StoreVector<FastVertex*> made;               // a long piece's vertices while merged whole
  StoreVector<Found> found;                    // the new piece's neighbours
  StoreVector<std::pair<int, int>> edges;      // the new piece's corners on the grid
  StoreVector<FastVertex*> piece_vertices;     // the new piece's vertices
  StoreVector<Pair> queue, waiting;            // pairs to merge, and those of the next round
  StoreVector<SimplifyEntry> entries;          // a long ring's removable vertices
};

/// The state the running thread works on while the fast engine serves the
/// store: the one state, or on a worker thread the state of its level.
/// (A thread-local inside an inline function: every file reaches it
/// directly, with no call to an initialisation wrapper.)
inline FastState*& fast_state() {
  static thread_local FastState* state = nullptr;
  return state;
}

inline bool indexed(const FastVertex* v) { return !fast_state()->index_dropped && v->v.link != 0; }

// Every vertex of `level` at the position of `w`: round w's circle when w is
// in the index, else through a lookup.
template <class Fn>
inline void each_at(int level, FastVertex* w, Fn fn) {
  if (indexed(w)) {
    fast_state()->index[level].round(w, fn);
  } else {
    fast_state()->index[level].each(w->v.x, w->v.y, fn);
  }
}
inline FastVertex* fv(RingVertex* v) { return reinterpret_cast<FastVertex*>(v); }
inline FastRing* fr(Ring* r) { return reinterpret_cast<FastRing*>(r); }
inline FastRegion* fg(Region* r) { return reinterpret_cast<FastRegion*>(r); }
inline FastVertex* nx(const FastVertex* v) { return reinterpret_cast<FastVertex*>(v->v.next); }
inline FastVertex* pv(const FastVertex* v) { return reinterpret_cast<FastVertex*>(v->v.previous); }
inline bool same_at(const FastVertex* a, const FastVertex* b) {
  return a->v.x == b->v.x && a->v.y == b->v.y;
}
// Position of b going round from a.
inline uint64_t offset(const FastVertex* a, const FastVertex* b) { return b->label - a->label; }
inline int level_of(const FastRing* ring) { return ring->region->level; }

// Successor and predecessor in a stored (open) ring.
inline FastVertex* succ(const FastVertex* v) {
  return v->v.next ? nx(v) : fv(v->ring->r.first);
}

inline void close_ring(FastRing* ring) {
  if (ring->r.first == nullptr) return;
  ring->last->next = ring->r.first;
  ring->r.first->previous = ring->last;
}

inline void open_ring(FastRing* ring, FastVertex* first, int count) {
  ring->r.first = first ? &first->v : nullptr;
  ring->r.vertex_count = first ? count : 0;
  ring->last = nullptr;
  if (first == nullptr) return;
  ring->last = first->v.previous;
  ring->last->next = nullptr;
  first->v.previous = nullptr;
}

// Builds the position index again after finishing gave it back.
void ensure_index();

// Gives the position index back; ensure_index builds it again.
void drop_index();

inline void free_vertex(FastVertex* v) {
  if (indexed(v) && !fast_state()->index_frozen) fast_state()->index[level_of(v->ring)].erase(v);
  v->ring = nullptr;
  fast_state()->vertices.give(v);
}

// Moves every vertex of the circular run [from, to] to `ring`.
inline void adopt(FastVertex* from, FastVertex* to, FastRing* ring) {
  for (FastVertex* v = from;; v = nx(v)) {
    v->ring = ring;
    if (v == to) break;
  }
}

// Empties a ring record's lists and gives it back to its pool.
void free_ring_record(FastRing* ring);

// Gives a ring's finishing scratch back (emptied, its vectors keeping their
// memory for the next ring); none is fine.
void release_scratch(FastRing* ring);

// Is `v` the start of a spike in its circular ring?
inline bool spiky(const FastVertex* v) { return same_at(v, nx(nx(v))); }

inline void note_spike(FastVertex* v) {
  if (spiky(v)) v->ring->spiky.push_back(v);
}

// Two links of a circular ring changed, after `a` and after `b`: the
// vertices whose successor's successor changed are those and the ones
// before them.
inline void note_spikes_at_joins(FastVertex* a, FastVertex* b) {
  for (FastVertex* v : {a, pv(a), b, pv(b)}) note_spike(v);
}

// ---- the phases' entry points ----------------------------------------------------

/// Removes the spikes of the circular `ring` as the literal walk from `start`
/// would, calling `changed` for each vertex whose link changed; returns the
/// ring's new first vertex, or nullptr when it emptied out (fast_merge.cpp).
FastVertex* fast_remove_spikes(FastRing* ring, FastVertex* start,
                               void (*changed)(FastVertex*, void*), void* context);
/// region_store_add for the fast engine; throws std::bad_alloc (fast_merge.cpp).
int add_piece(int level, int n, const float* x, const float* y, const int* codes,
              const float* values);
/// region_store_finish for the fast engine; throws std::bad_alloc (fast_finish.cpp).
int finish_store(int flags);

/// The nodes the running thread keeps for simplifying are given back at
/// their next use (fast_finish.cpp).
void fast_forget_nodes();

/// Empties the state's level lists after memory ran out (fast_store.cpp).
void give_up_levels();

/// For tests: the multiplier of the position hash (0 restores the normal
/// one). A poor one makes positions share hash bits and long probe runs.
void fast_store_set_hash_multiplier(uint64_t multiplier);
