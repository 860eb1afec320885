// fast_store.cpp — the fast engine: adding, merging, finishing and releasing
// with the results of the literal engine, in time near linear in the pieces.
//
// The literal engine finds a piece's neighbours by comparing it with every
// region of its level, removes spikes by walking the whole grown ring, and
// splits and simplifies by rescanning rings. Here every one of those walks is
// replayed without walking: the regions that share an edge with a piece are
// found through a hash of grid positions, and are taken in their list order
// (the order of their insertion numbers); where a walk would pick "the first"
// of several vertices, labels that grow along each ring pick the same one;
// spike removal jumps between the few vertices that can start a spike, in the
// order a walk round the ring from the same start would meet them, and ends
// on the same vertex; a ring is split at the first edge it runs twice, found
// through the position hash; simplification takes the least significant
// vertex from an ordered set with the same start and tie rule.
//
// The one invariant this leans on: after every piece, no two regions of a
// level share an edge running the other way (they would have been joined), so
// whatever a grown region shares with a waiting neighbour is an edge of the
// piece being merged, and only those edges are looked up again.
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <tuple>
#include <vector>

#include "contour_engine.h"
#include "fast_store_internal.h"
#include "region_store.h"
#include "region_store_internal.h"

namespace {

// ---- pools -------------------------------------------------------------------

// Makes a record from the free list like new; a ring keeps its (emptied)
// containers' memory.
template <class T>
void reset(T* t) {
  *t = T();
}
template <>
void reset(FastRing* t) {
  t->r = Ring();
  t->region = nullptr;
  t->last = nullptr;
  t->x_low = t->x_high = t->y_low = t->y_high = 0;
  t->box_state = FastRing::kBoxUnknown;
}

// The pools' chunks and the index tables are large blocks. They come
// straight from the kernel: its pages arrive zeroed (calloc on the heap would
// clear them a second time), are asked for in huge pages where the kernel
// gives them on request (a plot of millions of triangles otherwise spends a
// good part of its time in page faults), and go back to it when freed.
constexpr size_t kHugePage = size_t{2} << 20;

// A zero-filled block of `bytes`, aligned to a huge page when it spans one;
// nullptr when memory runs out. Free with free_zeroed(block, bytes).
void* map_zeroed(size_t bytes, bool huge = true) {
  if (!store_may_allocate()) return nullptr;
  if (bytes < kHugePage) return std::calloc(bytes, 1);
  // Map a huge page more and trim both ends to the alignment.
  const size_t span = bytes + kHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
  if (start > at) munmap(raw, start - at);
  const uintptr_t end = start + bytes;
  if (at + span > end) munmap(reinterpret_cast<void*>(end), at + span - end);
#ifdef MADV_HUGEPAGE
  if (huge) madvise(reinterpret_cast<void*>(start), bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
#else
  (void)huge;
#endif
  return reinterpret_cast<void*>(start);
}

void free_zeroed(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (bytes < kHugePage) {
    std::free(block);
  } else {
    munmap(block, bytes);
  }
}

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

// ---- nodes of the simplification order -----------------------------------------

// Simplifying a long ring inserts and erases hundreds of thousands of tree
// nodes; they come from a free list instead of malloc, and their chunks are
// kept for the next ring and the next plot.
struct NodeChunks {
  void* free = nullptr;  // a node's first bytes link to the next free one
  StoreVector<std::unique_ptr<char[]>> chunks;
  size_t used = 0;  // bytes taken from the newest chunk
};

template <class T>
struct NodeAllocator {
  using value_type = T;
  static constexpr size_t kChunkBytes = size_t{64} << 10;
  static_assert(sizeof(T) >= sizeof(void*) && sizeof(T) <= kChunkBytes, "node size");

  NodeAllocator() = default;
  template <class U>
  explicit NodeAllocator(const NodeAllocator<U>&) {}

  static NodeChunks& pool() {
    static NodeChunks chunks;  // one per node type
    return chunks;
  }
  T* allocate(size_t n) {
    if (n != 1) return StoreAllocator<T>().allocate(n);
    NodeChunks& p = pool();
    if (p.free != nullptr) {
      void* node = p.free;
      std::memcpy(&p.free, node, sizeof(void*));
      return static_cast<T*>(node);
    }
    constexpr size_t size = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    if (p.chunks.empty() || p.used + size > kChunkBytes) {
      // Room in the list first: a chunk made before it would be lost if
      // growing the list ran out of memory.
      if (p.chunks.size() == p.chunks.capacity()) p.chunks.reserve(2 * p.chunks.size() + 1);
      if (!store_may_allocate()) throw std::bad_alloc();
      p.chunks.emplace_back(new char[kChunkBytes]);
      p.used = 0;
    }
    void* node = p.chunks.back().get() + p.used;
    p.used += size;
    return static_cast<T*>(node);
  }
  void deallocate(T* node, size_t n) {
    if (n != 1) {
      StoreAllocator<T>().deallocate(node, n);
      return;
    }
    NodeChunks& p = pool();
    std::memcpy(static_cast<void*>(node), &p.free, sizeof(void*));
    p.free = node;
  }
};
template <class T, class U>
bool operator==(const NodeAllocator<T>&, const NodeAllocator<U>&) {
  return true;
}
template <class T, class U>
bool operator!=(const NodeAllocator<T>&, const NodeAllocator<U>&) {
  return false;
}

// ---- vertices ------------------------------------------------------------------

constexpr uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;  // 2^64 / golden ratio, odd
uint64_t g_hash_multiplier = kHashMultiplier;                 // tests make it collide

// Vertices come from chunks of one huge page each, aligned to it, so that
// every vertex has a 32-bit number (its chunk's place in the list and its
// place in the chunk): the position index keeps numbers, half the size of
// pointers. The first record of a chunk holds the chunk's place and is never
// handed out, so no vertex has the number 0. The first chunk is not asked for
// in a huge page: a small plot touches only the pages it uses.
class VertexPool {
 public:
  static constexpr uint32_t kPerChunk = static_cast<uint32_t>(kHugePage / sizeof(FastVertex));
  static_assert(sizeof(FastVertex) * kPerChunk == kHugePage, "whole records per chunk");
  static_assert((kPerChunk & (kPerChunk - 1)) == 0, "a power of two");
  static constexpr size_t kMaxChunks = (size_t{1} << 32) / kPerChunk;

  VertexPool() = default;
  VertexPool(const VertexPool&) = delete;
  VertexPool& operator=(const VertexPool&) = delete;
  ~VertexPool() {
    for (FastVertex* chunk : chunks_) free_zeroed(chunk, kHugePage);
  }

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
// at a position form a circle through next_at, so a lookup stops at its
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
        v->next_at = head->next_at;
        head->next_at = v;
        return;
      }
    }
    slots_[i] = {tag, pool_->number(v)};
    v->next_at = v;
    ++count_;
  }
  void erase(FastVertex* v) {
    size_t i = find(v->v.x, v->v.y);
    if (i == kNone || v->next_at == nullptr) return;
    if (v->next_at != v) {
      unlink(v)->next_at = v->next_at;
      if (slots_[i].number == pool_->number(v)) slots_[i].number = pool_->number(v->next_at);
      v->next_at = nullptr;
      return;
    }
    v->next_at = nullptr;  // the last one there: the slot goes
    --count_;
    size_t j = i;
    slots_[i].number = 0;
    for (;;) {
      j = (j + 1) & mask_;
      if (slots_[j].number == 0) return;
      const size_t h = home_of(slots_[j].tag);
      // Move slot j back to i unless its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      slots_[j].number = 0;
      i = j;
    }
  }
  // `to` takes the place of `from`, at the same position, in the index.
  void replace(FastVertex* from, FastVertex* to) {
    const size_t i = find(from->v.x, from->v.y);
    if (i == kNone || from->next_at == nullptr) return;
    if (from->next_at == from) {
      to->next_at = to;
    } else {
      unlink(from)->next_at = to;
      to->next_at = from->next_at;
    }
    if (slots_[i].number == pool_->number(from)) slots_[i].number = pool_->number(to);
    from->next_at = nullptr;
  }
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
  static void round(FastVertex* v, Fn fn) {
    FastVertex* u = v;
    do {
      FastVertex* next = u->next_at;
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
  // The vertex before v in its circle (v shares its position with others).
  static FastVertex* unlink(const FastVertex* v) {
    FastVertex* before = v->next_at;
    while (before->next_at != v) before = before->next_at;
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
  void grow() {
    const size_t old_size = size_;
    if (old_size >= (size_t{1} << 32)) throw std::bad_alloc();  // the tags hold 32 bits
    std::unique_ptr<Slot[], FreeSlots> old(slots_.release(), FreeSlots{old_size});
    const size_t size = old_size == 0 ? 1024 : old_size * 2;
    slots_ = std::unique_ptr<Slot[], FreeSlots>(static_cast<Slot*>(map_zeroed(size * sizeof(Slot))),
                                                FreeSlots{size});
    if (!slots_) {
      slots_ = std::move(old);
      throw std::bad_alloc();
    }
    size_ = size;
    mask_ = size - 1;
    shift_ = 64 - __builtin_ctzll(size);
    count_ = 0;
    for (size_t i = 0; i < old_size; ++i) {
      if (old[i].number == 0) continue;
      size_t j = home_of(old[i].tag);
      while (slots_[j].number != 0) j = (j + 1) & mask_;
      slots_[j] = old[i];
      ++count_;
    }
  }
  const VertexPool* pool_;
  std::unique_ptr<Slot[], FreeSlots> slots_{nullptr, FreeSlots{0}};
  size_t size_ = 0;
  size_t mask_ = 0;
  int shift_ = 63;
  size_t count_ = 0;
};

// ---- the engine's state ---------------------------------------------------------

// The fast engine's side of the one region store (see g_region_store).
struct FastState {
  VertexPool vertices;
  Pool<FastRing> rings;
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
};
FastState* g_fast = nullptr;

bool indexed(const FastVertex* v) { return !g_fast->index_dropped && v->next_at != nullptr; }

// Every vertex of `level` at the position of `w`: round w's circle when w is
// in the index, else through a lookup.
template <class Fn>
void each_at(int level, FastVertex* w, Fn fn) {
  if (indexed(w)) {
    PositionIndex::round(w, fn);
  } else {
    g_fast->index[level].each(w->v.x, w->v.y, fn);
  }
}
FastVertex* fv(RingVertex* v) { return reinterpret_cast<FastVertex*>(v); }
FastRing* fr(Ring* r) { return reinterpret_cast<FastRing*>(r); }
FastRegion* fg(Region* r) { return reinterpret_cast<FastRegion*>(r); }
FastVertex* nx(const FastVertex* v) { return reinterpret_cast<FastVertex*>(v->v.next); }
FastVertex* pv(const FastVertex* v) { return reinterpret_cast<FastVertex*>(v->v.previous); }
bool same_at(const FastVertex* a, const FastVertex* b) {
  return a->v.x == b->v.x && a->v.y == b->v.y;
}
// Position of b going round from a.
uint64_t offset(const FastVertex* a, const FastVertex* b) { return b->label - a->label; }
int level_of(const FastRing* ring) { return ring->region->level; }

// Successor and predecessor in a stored (open) ring.
FastVertex* succ(const FastVertex* v) {
  return v->v.next ? nx(v) : fv(v->ring->r.first);
}

void close_ring(FastRing* ring) {
  if (ring->r.first == nullptr) return;
  ring->last->next = ring->r.first;
  ring->r.first->previous = ring->last;
}

void open_ring(FastRing* ring, FastVertex* first, int count) {
  ring->r.first = first ? &first->v : nullptr;
  ring->r.vertex_count = first ? count : 0;
  ring->last = nullptr;
  if (first == nullptr) return;
  ring->last = first->v.previous;
  ring->last->next = nullptr;
  first->v.previous = nullptr;
}

// Builds the position index again after finishing gave it back.
void ensure_index() {
  if (!g_fast->index_dropped) return;
  g_fast->index_dropped = false;
  const RegionStore& store = g_region_store;
  for (int level = 0; level < store.level_count; ++level) {
    for (Region* region = store.levels[level]; region; region = region->next) {
      for (Ring* ring = region->rings; ring; ring = ring->next) {
        for (RingVertex* v = ring->first; v; v = v->next) g_fast->index[level].insert(fv(v));
      }
    }
  }
}

void drop_index() {
  for (PositionIndex& index : g_fast->index) index = PositionIndex(&g_fast->vertices);
  g_fast->index_dropped = true;
}

void free_vertex(FastVertex* v) {
  if (indexed(v) && !g_fast->index_frozen) g_fast->index[level_of(v->ring)].erase(v);
  v->ring = nullptr;
  g_fast->vertices.give(v);
}

void free_ring_record(FastRing* ring) {
  ring->spiky.clear();
  ring->doubled.clear();
  ring->by_x.clear();
  ring->by_y.clear();
  g_fast->rings.give(ring);
}

// Is `v` the start of a spike in its circular ring?
bool spiky(const FastVertex* v) { return same_at(v, nx(nx(v))); }

void note_spike(FastVertex* v) {
  if (spiky(v)) v->ring->spiky.push_back(v);
}

// Two links of a circular ring changed, after `a` and after `b`: the
// vertices whose successor's successor changed are those and the ones
// before them.
void note_spikes_at_joins(FastVertex* a, FastVertex* b) {
  for (FastVertex* v : {a, pv(a), b, pv(b)}) note_spike(v);
}

// ---- labels ----------------------------------------------------------------------

// Gives the k vertices that follow `before` in its circular ring (up to
// `after`) labels between those of `before` and `after`, relabelling a
// neighbourhood evenly when the gap is too small: the smallest aligned range
// of labels around `before` whose vertices, with the new ones, stay sparse.
void place_block(FastVertex* before, size_t k, FastVertex* after) {
  const uint64_t lb = before->label;
  const uint64_t room = after->label > lb ? after->label - lb - 1 : UINT64_MAX - lb;
  if (room > k) {
    const uint64_t step = room / (k + 1);
    FastVertex* v = nx(before);
    for (size_t i = 1; i <= k; ++i, v = nx(v)) v->label = lb + step * i;
    return;
  }
  // The aligned ranges nest, so each larger one extends the runs found for
  // the smaller instead of walking them again.
  FastVertex* start = before;  // the run of old vertices in [lo, hi] before the gap
  size_t count = 1;
  FastVertex* ahead = after;  // the first vertex after the gap not yet in the run
  size_t tail = 0;
  for (int bits = 8; bits < 64; ++bits) {
    const uint64_t size = uint64_t{1} << bits;
    const uint64_t lo = lb & ~(size - 1);
    const uint64_t hi = lo + (size - 1);
    for (;;) {
      FastVertex* p = pv(start);
      if (p == after || p->label < lo || p->label > hi || p->label >= start->label) break;
      start = p;
      ++count;
    }
    for (; ahead != start && ahead->label >= lo && ahead->label <= hi && ahead->label > lb;
         ahead = nx(ahead)) {
      if (tail > 0 && ahead->label <= pv(ahead)->label) break;
      ++tail;
    }
    const uint64_t total = count + k + tail;
    if (total + 1 > (uint64_t{1} << (bits / 2))) continue;
    const uint64_t step = size / (total + 1);
    FastVertex* v = start;
    for (uint64_t i = 1; i <= total; ++i, v = nx(v)) v->label = lo + step * i;
    return;
  }
  // Everything, from the vertex after the wrap of the old labels.
  FastVertex* origin = after;
  for (FastVertex* v = before; v != after; v = pv(v)) {
    if (pv(v)->label > v->label) {
      origin = v;
      break;
    }
  }
  size_t n = 0;
  FastVertex* v = origin;
  do {
    ++n;
    v = nx(v);
  } while (v != origin);
  const uint64_t step = UINT64_MAX / (n + 1);
  v = origin;
  for (size_t i = 1; i <= n; ++i, v = nx(v)) v->label = step * i;
}

// ---- spike removal ----------------------------------------------------------------

// The literal walk: from `start`, look at each vertex in turn; where the
// successor's successor lies on it, drop both, make it the reference and go
// on with its new successor; stop on reaching the reference again. Only
// spiky vertices can act, so the walk jumps to the next spiky vertex ahead
// of it (by label), never past the reference.
FastVertex* fast_remove_spikes(FastRing* ring, FastVertex* start,
                               void (*changed)(FastVertex*, void*), void* context) {
  if (start == nullptr) return nullptr;
  StoreVector<FastVertex*>& list = ring->spiky;
  if (list.empty()) return start;  // most joins leave no spike
  FastVertex* reference = start;
  FastVertex* cursor = start;
  bool first_round = true;
  for (;;) {
    FastVertex* best = nullptr;
    uint64_t best_offset = UINT64_MAX;
    const uint64_t limit = first_round ? UINT64_MAX : offset(cursor, reference);
    for (size_t i = 0; i < list.size();) {
      FastVertex* v = list[i];
      if (v->ring != ring || !spiky(v)) {
        list[i] = list.back();
        list.pop_back();
        continue;
      }
      const uint64_t o = offset(cursor, v);
      if ((first_round || o < limit) && (best == nullptr || o < best_offset)) {
        best = v;
        best_offset = o;
      }
      ++i;
    }
    if (best == nullptr) break;
    FastVertex* j = nx(best);
    FastVertex* k = nx(j);
    if (j == best) {
      free_vertex(best);
      list.clear();
      ring->r.vertex_count = 0;
      return nullptr;
    }
    if (k == best) {
      free_vertex(j);
      free_vertex(best);
      list.clear();
      ring->r.vertex_count = 0;
      return nullptr;
    }
    FastVertex* after = nx(k);
    best->v.next = &after->v;
    after->v.previous = &best->v;
    free_vertex(j);
    free_vertex(k);
    ring->r.vertex_count -= 2;
    if (changed) changed(best, context);
    reference = best;
    cursor = after;
    first_round = false;
    note_spike(best);
    note_spike(pv(best));
  }
  // Keep only what still starts a spike, once each.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return reference;
}

// ---- adding and merging ----------------------------------------------------------

// Same as the literal conversion: (coordinate × scale) truncated toward zero.
// When the scale has at most 29 significant bits, the product of a float
// (24 bits) and the scale is exact in double, and the extended-precision
// multiplication can be left out with the same result.
bool to_grid(float coordinate, double scale, int* grid) {
  if (g_fast->scale_fits_double) {
    const double product = static_cast<double>(coordinate) * scale;
    if (!(product > static_cast<double>(INT_MIN) - 1.0 &&
          product < static_cast<double>(INT_MAX) + 1.0))
      return false;
    *grid = static_cast<int>(product);
    return true;
  }
  long double product = static_cast<long double>(coordinate) * static_cast<long double>(scale);
  if (!(product > static_cast<long double>(INT_MIN) - 1.0L &&
        product < static_cast<long double>(INT_MAX) + 1.0L))
    return false;
  *grid = static_cast<int>(product);
  return true;
}

// Does `a` come before `b` in the walk through `region`'s rings (ring by
// ring, each from its first vertex)?
bool earlier(const FastRegion* region, const FastVertex* a, const FastVertex* b) {
  if (a->ring == b->ring) {
    const FastVertex* first = fv(a->ring->r.first);
    return offset(first, a) < offset(first, b);
  }
  for (const Ring* ring = region->r.rings; ring; ring = ring->next) {
    if (ring == &a->ring->r) return true;
    if (ring == &b->ring->r) return false;
  }
  return false;
}

struct Pair {
  FastRegion* absorbed;
  FastRegion* surviving;
  FastVertex* p;  // edge start in the absorbed ring
  FastVertex* q;  // edge start in the surviving ring
};

// The pair for the shared edge g→succ(g) of `a` and o→succ(o) of `b`.
Pair make_pair_for(FastRegion* a, FastRegion* b, FastVertex* g, FastVertex* o) {
  if (&g->ring->r == a->r.rings) return {a, b, g, o};
  return {b, a, o, g};
}

// For a vertex g, the first vertex of `b` running g's edge the other way.
FastVertex* reverse_in(const FastRegion* b, FastVertex* g) {
  FastVertex* w = succ(g);
  FastVertex* found = nullptr;
  if (w == g) return nullptr;  // one vertex: no edge
  each_at(b->level, w, [&](FastVertex* o) {
    if (o->ring->region != b || succ(o) == o || !same_at(succ(o), g)) return;
    if (found == nullptr || earlier(b, o, found)) found = o;
  });
  return found;
}

// The first shared edge of `a` and `b`, walking `a` and then `b` in order.
// `edges` are the grid edges that can be shared (those of the piece being
// merged); with none given every vertex of `a` is tried.
bool find_shared(FastRegion* a, FastRegion* b, const StoreVector<std::pair<int, int>>* edges,
                 Pair* pair) {
  FastVertex* best_g = nullptr;
  FastVertex* best_o = nullptr;
  auto consider = [&](FastVertex* g) {
    if (best_g != nullptr && !earlier(a, g, best_g)) return;
    FastVertex* o = reverse_in(b, g);
    if (o == nullptr) return;
    best_g = g;
    best_o = o;
  };
  if (edges != nullptr) {
    const size_t n = edges->size();
    for (size_t i = 0; i < n; ++i) {
      const auto& from = (*edges)[i];
      const auto& to = (*edges)[(i + 1) % n];
      g_fast->index[a->level].each(from.first, from.second, [&](FastVertex* g) {
        if (g->ring->region != a) return;
        const FastVertex* w = succ(g);
        if (w->v.x != to.first || w->v.y != to.second) return;
        consider(g);
      });
    }
  } else {
    for (Ring* ring = a->r.rings; ring; ring = ring->next) {
      for (RingVertex* v = ring->first; v; v = v->next) consider(fv(v));
    }
  }
  if (best_g == nullptr) return false;
  *pair = make_pair_for(a, b, best_g, best_o);
  return true;
}

void unlink_region(FastRegion* region) {
  Region** head = &g_region_store.levels[region->level];
  FastRegion* after = region->r.next ? fg(region->r.next) : nullptr;
  if (region->prev) {
    region->prev->r.next = region->r.next;
  } else {
    *head = region->r.next;
  }
  if (after) {
    after->prev = region->prev;
  } else {
    g_fast->tails[region->level] = region->prev;
  }
}

// Moves every vertex of the circular run [from, to] to `ring`.
void adopt(FastVertex* from, FastVertex* to, FastRing* ring) {
  for (FastVertex* v = from;; v = nx(v)) {
    v->ring = ring;
    if (v == to) break;
  }
}

// The box and extremes of a region that takes in `a` (a region or a piece);
// an extreme changes only for a strictly lower or higher value.
void widen_box(Region* s, const Region& a) {
  if (a.min_x < s->min_x) s->min_x = a.min_x;
  if (a.min_y < s->min_y) s->min_y = a.min_y;
  if (a.max_x > s->max_x) s->max_x = a.max_x;
  if (a.max_y > s->max_y) s->max_y = a.max_y;
  if (a.low_value < s->low_value) {
    s->low_value = a.low_value;
    s->low_x = a.low_x;
    s->low_y = a.low_y;
    s->low_code = a.low_code;
  }
  if (a.high_value > s->high_value) {
    s->high_value = a.high_value;
    s->high_x = a.high_x;
    s->high_y = a.high_y;
    s->high_code = a.high_code;
  }
}

// Splices the absorbed ring into the surviving one at the shared edge, with
// the literal result; the larger of the two physical rings lives on.
void merge_pair(const Pair& pair) {
  FastRegion* absorbed = pair.absorbed;
  FastRegion* surviving = pair.surviving;
  FastVertex* p = pair.p;
  FastVertex* q = pair.q;
  FastRing* ring_p = p->ring;
  FastRing* ring_s = q->ring;
  const int count_p = ring_p->r.vertex_count;
  const int count_s = ring_s->r.vertex_count;

  close_ring(ring_p);
  close_ring(ring_s);
  FastVertex* p_next = nx(p);
  FastVertex* p_prev = pv(p);
  FastVertex* q_next = nx(q);
  FastVertex* q_prev = pv(q);
  q_prev->v.next = &p_next->v;
  p_next->v.previous = &q_prev->v;
  p_prev->v.next = &q_next->v;
  q_next->v.previous = &p_prev->v;
  FastVertex* start = fv(ring_s->r.first) == q ? q_next : fv(ring_s->r.first);

  // The smaller ring's vertices move over and take labels in the gap.
  FastRing* kept = ring_s;
  FastRing* gone = ring_p;
  if (count_p <= count_s) {
    adopt(p_next, p_prev, ring_s);
    place_block(q_prev, static_cast<size_t>(count_p - 1), q_next);
  } else {
    kept = ring_p;
    gone = ring_s;
    adopt(q_next, q_prev, ring_p);
    place_block(p_prev, static_cast<size_t>(count_s - 1), p_next);
    // ring_p's record takes ring_s's place in the surviving region.
    Ring** link = &surviving->r.rings;
    while (*link != &ring_s->r) link = &(*link)->next;
    Ring** plink = &absorbed->r.rings;
    while (*plink != &ring_p->r) plink = &(*plink)->next;
    *plink = ring_p->r.next;
    ring_p->r.next = ring_s->r.next;
    *link = &ring_p->r;
    ring_p->region = surviving;
  }
  for (FastVertex* v : gone->spiky) kept->spiky.push_back(v);
  gone->spiky.clear();
  p->ring = kept;
  q->ring = kept;
  // p_next lies where q lay; a vertex of a new piece takes q's entry in the
  // index instead of q leaving it and the piece's vertex entering it.
  if (indexed(q) && !indexed(p_next) && same_at(q, p_next)) {
    g_fast->index[level_of(kept)].replace(q, p_next);
  }
  free_vertex(p);
  free_vertex(q);
  kept->r.vertex_count = count_s + count_p - 2;
  kept->r.first = nullptr;  // the run below keeps the count
  note_spikes_at_joins(q_prev, p_prev);

  FastVertex* first = fast_remove_spikes(kept, start, nullptr, nullptr);
  open_ring(kept, first, kept->r.vertex_count);

  widen_box(&surviving->r, absorbed->r);
  Region& s = surviving->r;

  // The absorbed region's other rings follow, in their order.
  Ring** tail = &s.rings;
  while (*tail) tail = &(*tail)->next;
  for (Ring* ring = absorbed->r.rings; ring;) {
    Ring* following = ring->next;
    if (ring == &gone->r || ring == &kept->r) {
      ring = following;
      continue;
    }
    ring->next = nullptr;
    *tail = ring;
    tail = &ring->next;
    fr(ring)->region = surviving;
    ++s.ring_count;
    ring = following;
  }
  absorbed->r.rings = nullptr;
  free_ring_record(gone);
  unlink_region(absorbed);
  g_fast->regions.give(absorbed);
}

// A new piece's vertices enter the position index only once its first merge
// is done: the search for its neighbours looks only at other regions, and
// most of its vertices on a shared edge are freed by that merge.
void index_piece(const StoreVector<FastVertex*>& vertices, int level) {
  for (FastVertex* v : vertices) {
    if (v->ring != nullptr && !indexed(v)) g_fast->index[level].insert(v);
  }
}

// A corner of a piece on the grid, after conversion.
struct Corner {
  int x, y, code;
  float value;
};

// A region that shares an edge with a new piece: the piece's first edge it
// shares (from corner `edge` to the next), and the first vertex of the
// region running that edge the other way.
struct Found {
  FastRegion* region;
  size_t edge;
  FastVertex* o;
};

// The regions of `level` that share an edge with the piece `corners`, each
// once, in the order the literal engine meets them (it compares each
// region's vertices with the piece's in turn; they are put in list order
// afterwards). The piece's own vertices are not in the index yet.
void find_neighbours(const Corner* corners, size_t count, int level, StoreVector<Found>* found) {
  found->clear();
  const PositionIndex& index = g_fast->index[level];
  for (size_t i = 0; i < count; ++i) index.prefetch(corners[i].x, corners[i].y);
  for (size_t i = 0; i < count; ++i) {
    const Corner& g = corners[i];
    const Corner& w = corners[i + 1 == count ? 0 : i + 1];
    index.each(w.x, w.y, [&](FastVertex* o) {
      const FastVertex* after = succ(o);
      if (after == o || after->v.x != g.x || after->v.y != g.y) return;
      FastRegion* b = o->ring->region;
      for (Found& f : *found) {
        if (f.region != b) continue;
        if (f.edge == i && earlier(b, o, f.o)) f.o = o;
        return;
      }
      found->push_back({b, i, o});
    });
  }
}

// Joins the new region with every region of its level that shares an edge
// with it (`found`), in list order, the union moving on to each next one.
void merge_new(FastRegion* piece, const StoreVector<std::pair<int, int>>& edges,
               const StoreVector<FastVertex*>& piece_vertices, StoreVector<Found>& found) {
  const int level = piece->level;
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.region->seq < b.region->seq; });
  static StoreVector<Pair> queue, waiting;  // scratch, kept between pieces
  queue.clear();
  for (const Found& f : found) {
    queue.push_back(make_pair_for(piece, f.region, piece_vertices[f.edge], f.o));
  }

  const StoreVector<std::pair<int, int>>* shared = g_fast->finished ? nullptr : &edges;
  FastRegion* merging = piece;
  bool piece_indexed = false;
  while (!queue.empty()) {
    const Pair head = queue.front();
    merge_pair(head);
    if (!piece_indexed) {
      index_piece(piece_vertices, level);
      piece_indexed = true;
    }
    FastRegion* grown = head.surviving;
    waiting.clear();
    for (size_t i = 1; i < queue.size(); ++i) {
      FastRegion* other =
          queue[i].absorbed == merging ? queue[i].surviving : queue[i].absorbed;
      Pair pair;
      if (other != grown && find_shared(grown, other, shared, &pair)) waiting.push_back(pair);
    }
    queue.swap(waiting);
    merging = grown;
  }
}

FastVertex* new_vertex(const Corner& c, FastRing* ring) {
  FastVertex* v = g_fast->vertices.take();
  v->v.x = c.x;
  v->v.y = c.y;
  v->v.code = c.code;
  v->v.value = c.value;
  v->ring = ring;
  v->next_at = nullptr;  // not indexed
  return v;
}

// The commonest piece: one neighbouring region, on whose ring (the one `q`
// lies on) the piece has at most as many vertices as the ring. merge_pair
// would splice the piece into that ring at the shared edge (from corner
// `edge`), free the piece's vertex at the edge's start and q, and drop the
// piece's region and ring records. Here the other vertices go straight into
// the ring, with the same labels, spike candidates, spike removal and index
// entries, and the piece never gets records of its own.
void merge_single(const Corner* corners, size_t count, size_t edge, FastVertex* q,
                  const Region& box) {
  FastRing* ring = q->ring;
  FastRegion* region = ring->region;
  const int level = level_of(ring);
  const int ring_count = ring->r.vertex_count;
  close_ring(ring);
  FastVertex* q_next = nx(q);
  FastVertex* q_prev = pv(q);
  // made[i]: the vertex of corner i, none for the edge's start.
  FastVertex* small[8];
  static StoreVector<FastVertex*> large;  // scratch for longer pieces, kept between pieces
  FastVertex** made = small;
  if (count > 8) {
    large.resize(count);
    made = large.data();
  }
  made[edge] = nullptr;
  FastVertex* previous = q_prev;
  for (size_t j = 1; j < count; ++j) {
    const size_t i = (edge + j) % count;
    FastVertex* v = new_vertex(corners[i], ring);
    made[i] = v;
    previous->v.next = &v->v;
    v->v.previous = &previous->v;
    previous = v;
  }
  previous->v.next = &q_next->v;
  q_next->v.previous = &previous->v;
  FastVertex* first_made = made[(edge + 1) % count];  // where q lies
  FastVertex* last_made = previous;
  FastVertex* start = fv(ring->r.first) == q ? q_next : fv(ring->r.first);
  place_block(q_prev, count - 1, q_next);
  // q leaves the ring now; its index entry waits for the spike removal, which
  // often drops the vertex that would take it over.
  q->ring = nullptr;
  ring->r.vertex_count = ring_count + static_cast<int>(count) - 2;
  ring->r.first = nullptr;  // the run below keeps the count
  // Away from the two joins a vertex starts a spike in the joined ring just
  // when it did in the piece; near them the four vertices are looked at anew.
  if (count > 3) {
    for (FastVertex* v = first_made; v != last_made; v = nx(v)) note_spike(v);
  }
  note_spikes_at_joins(q_prev, last_made);
  FastVertex* first = fast_remove_spikes(ring, start, nullptr, nullptr);
  open_ring(ring, first, ring->r.vertex_count);
  if (first_made->ring != nullptr) {
    g_fast->index[level].replace(q, first_made);
  } else {
    g_fast->index[level].erase(q);
  }
  g_fast->vertices.give(q);

  widen_box(&region->r, box);
  for (size_t i = 0; i < count; ++i) {
    FastVertex* v = made[i];
    if (v != nullptr && v->ring != nullptr && !indexed(v)) g_fast->index[level].insert(v);
  }
}

int add_piece(int level, int n, const float* x, const float* y, const int* codes,
              const float* values) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (n < 3 || level < 0 || level >= store.level_count || !x || !y) return kStoreOutOfRange;
  if (g_fast->failed) return kStoreNoMemory;
  clear_selected_records(store);
  ensure_index();

  // A banded piece has at most five corners: those stay on the stack.
  Corner small[8];
  static StoreVector<Corner> large;  // scratch for longer pieces, kept between pieces
  Corner* corners = small;
  if (n > 8) {
    large.resize(static_cast<size_t>(n));
    corners = large.data();
  }
  for (int i = 0; i < n; ++i) {
    if (!to_grid(x[i], store.grid_scale, &corners[i].x) ||
        !to_grid(y[i], store.grid_scale, &corners[i].y)) {
      return 0;  // dropped like a degenerate piece
    }
    corners[i].code = codes ? codes[i] : -1;
    corners[i].value = values ? values[i] : 0.0f;
  }
  Region box{};
  for (int i = 0; i < n; ++i) {
    const Corner& c = corners[i];
    if (i == 0) {
      box.min_x = box.max_x = box.low_x = box.high_x = c.x;
      box.min_y = box.max_y = box.low_y = box.high_y = c.y;
      box.low_code = box.high_code = c.code;
      box.low_value = box.high_value = c.value;
      continue;
    }
    if (c.x < box.min_x) box.min_x = c.x;
    if (c.x > box.max_x) box.max_x = c.x;
    if (c.y < box.min_y) box.min_y = c.y;
    if (c.y > box.max_y) box.max_y = c.y;
    if (c.value < box.low_value) {
      box.low_value = c.value;
      box.low_x = c.x;
      box.low_y = c.y;
      box.low_code = c.code;
    } else if (c.value > box.high_value) {
      box.high_value = c.value;
      box.high_x = c.x;
      box.high_y = c.y;
      box.high_code = c.code;
    }
  }
  // Clean as the literal engine does: drop a corner equal to the one kept
  // before it, then the last when it equals the first (once); the doubled
  // area adds the kept edges in order.
  auto same = [](const Corner& a, const Corner& b) { return a.x == b.x && a.y == b.y; };
  auto cross = [](const Corner& v, const Corner& j) {
    return static_cast<double>(v.x) * j.y - static_cast<double>(v.y) * j.x;
  };
  int count_kept = 1;
  for (int i = 1; i < n; ++i) {
    if (!same(corners[i], corners[count_kept - 1])) corners[count_kept++] = corners[i];
  }
  double sum = 0.0;
  for (int i = 0; i + 1 < count_kept; ++i) sum += cross(corners[i], corners[i + 1]);
  if (count_kept > 1 && same(corners[count_kept - 1], corners[0])) {
    --count_kept;
  } else {
    sum += cross(corners[count_kept - 1], corners[0]);
  }
  if (count_kept < 3 || sum == 0.0) return 0;
  if (sum < 0.0) std::reverse(corners, corners + count_kept);
  const size_t count = static_cast<size_t>(count_kept);

  static StoreVector<Found> found;  // scratch, kept between pieces
  found.clear();
  const bool merge = (store.flags & kStoreMergeOnAdd) != 0;
  if (merge) {
    find_neighbours(corners, count, level, &found);
    if (found.size() == 1 && found[0].o->ring->r.vertex_count >= count_kept) {
      merge_single(corners, count, found[0].edge, found[0].o, box);
      return 0;
    }
  }

  FastRegion* region = g_fast->regions.take();
  region->r = box;
  region->r.ring_count = 1;
  region->r.next = nullptr;
  region->level = level;
  region->seq = g_fast->next_seq++;
  FastRing* ring = g_fast->rings.take();
  ring->region = region;
  region->r.rings = &ring->r;
  const uint64_t step = UINT64_MAX / (count + 1);
  FastVertex* previous = nullptr;
  static StoreVector<std::pair<int, int>> edges;  // scratch, kept between pieces
  static StoreVector<FastVertex*> piece_vertices;
  edges.clear();
  piece_vertices.clear();
  for (size_t i = 0; i < count; ++i) {
    FastVertex* v = new_vertex(corners[i], ring);  // indexed after the piece's first merge
    v->v.previous = previous ? &previous->v : nullptr;
    v->label = step * (i + 1);
    if (previous) {
      previous->v.next = &v->v;
    } else {
      ring->r.first = &v->v;
    }
    previous = v;
    piece_vertices.push_back(v);
    edges.emplace_back(v->v.x, v->v.y);
  }
  ring->last = &previous->v;
  ring->r.vertex_count = static_cast<int>(count);
  // In a cleaned triangle every corner's successor's successor is its
  // predecessor, at another position: only longer pieces can hold spikes.
  if (count > 3) {
    close_ring(ring);
    for (RingVertex* v = ring->r.first;; v = v->next) {
      note_spike(fv(v));
      if (v == ring->last) break;
    }
    open_ring(ring, fv(ring->r.first), ring->r.vertex_count);
  }

  if (g_fast->tails[level]) {
    g_fast->tails[level]->r.next = &region->r;
    region->prev = g_fast->tails[level];
  } else {
    store.levels[level] = &region->r;
  }
  g_fast->tails[level] = region;

  if (found.empty()) {
    index_piece(piece_vertices, level);
  } else {
    merge_new(region, edges, piece_vertices, found);
  }
  return 0;
}

int fast_init(int level_count, int flags, double grid_scale) {
  RegionStore& store = g_region_store;
  if (store.initialised) return kStoreAlreadyInitialised;
  if (level_count <= 0 || grid_scale == 0.0) return kStoreOutOfRange;
  Region** levels = store_may_allocate() ? new (std::nothrow) Region*[level_count]() : nullptr;
  FastState* state = levels && store_may_allocate() ? new (std::nothrow) FastState : nullptr;
  if (!levels || !state) {
    delete[] levels;
    delete state;
    return kStoreNoMemory;
  }
  try {
    state->index.reserve(static_cast<size_t>(level_count));
    for (int level = 0; level < level_count; ++level) state->index.emplace_back(&state->vertices);
    state->tails.assign(static_cast<size_t>(level_count), nullptr);
  } catch (const std::bad_alloc&) {
    delete[] levels;
    delete state;
    return kStoreNoMemory;
  }
  if (std::isfinite(grid_scale)) {
    int exponent = 0;
    const double bits = std::ldexp(std::frexp(grid_scale, &exponent), 29);
    state->scale_fits_double = bits == std::floor(bits);
  }
  g_fast = state;
  region_store_start(store, level_count, flags, grid_scale, levels);
  return 0;
}

// Memory ran out in the middle of adding or finishing: a ring may be half
// spliced, half cut or still circular, and the index and the spike and
// doubled-edge lists may miss vertices. Nothing the store holds can be read
// out or built on, so the level lists are emptied (the records stay in the
// pools, which release frees without walking any ring) and every later add
// or finish fails at once.
void give_up() {
  RegionStore& store = g_region_store;
  for (int level = 0; level < store.level_count; ++level) store.levels[level] = nullptr;
  for (FastRegion*& tail : g_fast->tails) tail = nullptr;
  clear_selected_records(store);
  store.selected_level = -1;
  g_fast->failed = true;
}

int fast_add(int level, int n, const float* x, const float* y, const int* codes,
             const float* values) {
  try {
    return add_piece(level, n, x, y, codes, values);
  } catch (const std::bad_alloc&) {
    give_up();
    return kStoreNoMemory;
  }
}

void fast_release() {
  RegionStore& store = g_region_store;
  if (!store.initialised) return;
  delete g_fast;
  g_fast = nullptr;
  delete[] store.levels;
  store = kEmptyRegionStore;
}

// ---- finishing: splitting ----------------------------------------------------------

// Does v's edge v→w run the other way later in its ring (not as a spike)?
// Returns the first such u going round from w, or nullptr.
FastVertex* doubled_partner(FastVertex* v) {
  FastVertex* w = nx(v);
  FastVertex* before = pv(v);
  FastVertex* best = nullptr;
  each_at(level_of(v->ring), w, [&](FastVertex* u) {
    if (u->ring != v->ring || u == w || u == before || u == v || !same_at(nx(u), v)) return;
    if (best == nullptr || offset(w, u) < offset(w, best)) best = u;
  });
  return best;
}

void note_doubled(FastVertex* v) { v->ring->doubled[v->label] = v; }

// A link changed at `node`: its own edge, its new successor's predecessor
// and the vertices running its edge the other way may now count as doubled.
void link_changed(FastVertex* node, void*) {
  FastVertex* w = nx(node);
  note_doubled(node);
  note_doubled(w);
  each_at(level_of(node->ring), w, [&](FastVertex* u) {
    if (u->ring == node->ring && u->v.next != nullptr && same_at(nx(u), node)) note_doubled(u);
  });
}

// Smallest and largest live coordinate of a physical ring, from its sorted
// coordinates (made before its first cut); entries of vertices that left it
// are skipped for good.
void sort_coordinates(FastRing* ring, FastVertex* from) {
  ring->by_x.reserve(static_cast<size_t>(ring->r.vertex_count));
  ring->by_y.reserve(static_cast<size_t>(ring->r.vertex_count));
  FastVertex* v = from;
  do {
    ring->by_x.emplace_back(v->v.x, v);
    ring->by_y.emplace_back(v->v.y, v);
    v = nx(v);
  } while (v != from);
  std::sort(ring->by_x.begin(), ring->by_x.end());
  std::sort(ring->by_y.begin(), ring->by_y.end());
  ring->x_low = ring->y_low = 0;
  ring->x_high = ring->y_high = ring->by_x.size() - 1;
}

void live_box(FastRing* ring, int* min_x, int* max_x, int* min_y, int* max_y) {
  while (ring->by_x[ring->x_low].second->ring != ring) ++ring->x_low;
  while (ring->by_x[ring->x_high].second->ring != ring) --ring->x_high;
  while (ring->by_y[ring->y_low].second->ring != ring) ++ring->y_low;
  while (ring->by_y[ring->y_high].second->ring != ring) --ring->y_high;
  *min_x = ring->by_x[ring->x_low].first;
  *max_x = ring->by_x[ring->x_high].first;
  *min_y = ring->by_y[ring->y_low].first;
  *max_y = ring->by_y[ring->y_high].first;
}

double area_of(int min_x, int max_x, int min_y, int max_y) {
  return (static_cast<double>(max_x) - min_x) * (static_cast<double>(max_y) - min_y);
}

// The first vertex (from the ring's first) whose edge the ring runs twice.
FastVertex* first_doubled(FastRing* ring, FastVertex** partner) {
  auto& set = ring->doubled;
  if (set.empty() || ring->r.first == nullptr) return nullptr;
  const uint64_t from = fv(ring->r.first)->label;
  auto it = set.lower_bound(from);
  while (!set.empty()) {
    if (it == set.end()) it = set.begin();
    FastVertex* v = it->second;
    FastVertex* u = (v->ring == ring && v->label == it->first) ? doubled_partner(v) : nullptr;
    if (u != nullptr) {
      *partner = u;
      return v;
    }
    it = set.erase(it);
  }
  return nullptr;
}

// Cuts the circular `ring` at v→w, run again as u→v′; see the literal split.
// `link` is the ring's place in the region's list, `*tail` the link at the
// list's end (kept up to date: a region can gain thousands of rings).
void split_at(FastRegion* region, Ring** link, Ring*** tail, FastVertex* v, FastVertex* u) {
  FastRing* ring = v->ring;
  // The cut frees v and u, whose positions other vertices keep: the box of
  // both parts together is the ring's.
  if (ring->by_x.empty() && ring->box_state == FastRing::kBoxUnknown) {
    FastVertex* x = v;
    ring->box_x0 = ring->box_x1 = x->v.x;
    ring->box_y0 = ring->box_y1 = x->v.y;
    for (x = nx(x); x != v; x = nx(x)) {
      ring->box_x0 = std::min(ring->box_x0, x->v.x), ring->box_x1 = std::max(ring->box_x1, x->v.x);
      ring->box_y0 = std::min(ring->box_y0, x->v.y), ring->box_y1 = std::max(ring->box_y1, x->v.y);
    }
    ring->box_state = FastRing::kBoxKnown;
  }
  if (ring->by_x.empty() && ring->box_state == FastRing::kBoxStale) sort_coordinates(ring, v);
  FastVertex* w = nx(v);
  FastVertex* before_v = pv(v);
  FastVertex* after_u = nx(u);
  FastVertex* before_u = pv(u);
  before_v->v.next = &after_u->v;
  after_u->v.previous = &before_v->v;
  before_u->v.next = &w->v;
  w->v.previous = &before_u->v;
  const int total = ring->r.vertex_count - 2;
  free_vertex(v);
  free_vertex(u);

  // Walk both parts side by side until the smaller one is through.
  FastVertex* a = after_u;  // part 1: after_u … before_v
  FastVertex* b = w;        // part 2: w … before_u
  int count_a = 1, count_b = 1;
  int ax0 = a->v.x, ax1 = a->v.x, ay0 = a->v.y, ay1 = a->v.y;
  int bx0 = b->v.x, bx1 = b->v.x, by0 = b->v.y, by1 = b->v.y;
  bool part1_smaller;
  for (;;) {
    if (a == before_v) {
      part1_smaller = true;
      break;
    }
    if (b == before_u) {
      part1_smaller = false;
      break;
    }
    a = nx(a);
    ++count_a;
    ax0 = std::min(ax0, a->v.x), ax1 = std::max(ax1, a->v.x);
    ay0 = std::min(ay0, a->v.y), ay1 = std::max(ay1, a->v.y);
    b = nx(b);
    ++count_b;
    bx0 = std::min(bx0, b->v.x), bx1 = std::max(bx1, b->v.x);
    by0 = std::min(by0, b->v.y), by1 = std::max(by1, b->v.y);
  }
  FastRing* small = g_fast->rings.take();
  small->region = region;
  FastVertex* small_from = part1_smaller ? after_u : w;
  FastVertex* small_to = part1_smaller ? before_v : before_u;
  adopt(small_from, small_to, small);
  const int small_count = part1_smaller ? count_a : count_b;
  // The larger part's box: the ring's when the smaller part holds none of
  // its sides, else from the sorted coordinates of the ring (sorted once).
  const int sx0 = part1_smaller ? ax0 : bx0, sx1 = part1_smaller ? ax1 : bx1;
  const int sy0 = part1_smaller ? ay0 : by0, sy1 = part1_smaller ? ay1 : by1;
  int lx0, lx1, ly0, ly1;
  if (ring->by_x.empty() && sx0 > ring->box_x0 && sx1 < ring->box_x1 && sy0 > ring->box_y0 &&
      sy1 < ring->box_y1) {
    lx0 = ring->box_x0, lx1 = ring->box_x1, ly0 = ring->box_y0, ly1 = ring->box_y1;
  } else {
    if (ring->by_x.empty()) sort_coordinates(ring, part1_smaller ? w : after_u);
    live_box(ring, &lx0, &lx1, &ly0, &ly1);
  }
  ring->box_x0 = lx0, ring->box_x1 = lx1, ring->box_y0 = ly0, ring->box_y1 = ly1;
  ring->box_state = FastRing::kBoxKnown;
  small->box_x0 = sx0, small->box_x1 = sx1, small->box_y0 = sy0, small->box_y1 = sy1;
  small->box_state = FastRing::kBoxKnown;
  const double area1 = part1_smaller ? area_of(ax0, ax1, ay0, ay1) : area_of(lx0, lx1, ly0, ly1);
  const double area2 = part1_smaller ? area_of(lx0, lx1, ly0, ly1) : area_of(bx0, bx1, by0, by1);

  FastRing* ring1 = part1_smaller ? small : ring;
  FastRing* ring2 = part1_smaller ? ring : small;
  ring1->r.vertex_count = part1_smaller ? small_count : total - small_count;
  ring2->r.vertex_count = total - ring1->r.vertex_count;
  FastRing* keep = ring1;   // stays in the ring's place, first vertex before_v
  FastRing* other = ring2;  // appended, first vertex before_u
  FastVertex* keep_first = before_v;
  FastVertex* other_first = before_u;
  if (area2 > area1) {
    keep = ring2;
    other = ring1;
    keep_first = before_u;
    other_first = before_v;
  }

  // Spike and doubled-edge candidates follow their vertices.
  for (FastVertex* s : ring->spiky) {
    if (s->ring == small) small->spiky.push_back(s);
  }
  for (FastVertex* s = small_from;; s = nx(s)) {
    auto it = ring->doubled.find(s->label);
    if (it != ring->doubled.end() && it->second == s) {
      ring->doubled.erase(it);
      small->doubled[s->label] = s;
    }
    if (s == small_to) break;
  }
  note_spikes_at_joins(before_v, before_u);
  link_changed(before_v, nullptr);
  link_changed(before_u, nullptr);

  // The kept part holds the ring's place, the other goes to the end.
  if (*tail == &(*link)->next) *tail = &keep->r.next;
  keep->r.next = (*link)->next;
  *link = &keep->r;
  Ring** before_other = *tail;
  other->r.next = nullptr;
  *before_other = &other->r;
  *tail = &other->r.next;

  // A spike removed may have held a side of its ring's box.
  const int keep_count = keep->r.vertex_count;
  const int other_count = other->r.vertex_count;
  FastVertex* first = fast_remove_spikes(keep, keep_first, link_changed, nullptr);
  open_ring(keep, first, keep->r.vertex_count);
  if (keep->r.vertex_count != keep_count) keep->box_state = FastRing::kBoxStale;
  first = fast_remove_spikes(other, other_first, link_changed, nullptr);
  open_ring(other, first, other->r.vertex_count);
  if (other->r.vertex_count != other_count) other->box_state = FastRing::kBoxStale;
  if (other->r.first != nullptr) {
    ++region->r.ring_count;
    return;
  }
  *before_other = nullptr;
  *tail = before_other;
  free_ring_record(other);
}

void split_region(FastRegion* region) {
  Ring** tail = &region->r.rings;
  while (*tail) tail = &(*tail)->next;
  for (Ring** link = &region->r.rings; *link; link = &(*link)->next) {
    if ((*link)->first == nullptr) continue;
    close_ring(fr(*link));
    for (;;) {
      FastRing* ring = fr(*link);
      FastVertex* u = nullptr;
      FastVertex* v = ring->r.first ? first_doubled(ring, &u) : nullptr;
      if (v == nullptr) break;
      split_at(region, link, &tail, v, u);  // leaves both parts stored open
      if ((*link)->first) close_ring(fr(*link));
    }
    if ((*link)->first) open_ring(fr(*link), fv((*link)->first), (*link)->vertex_count);
  }
  // The sorted coordinates serve only this region's cuts: a fragmented field
  // would otherwise hold two of them per vertex until the store is released.
  for (Ring* ring = region->r.rings; ring; ring = ring->next) {
    decltype(FastRing::by_x)().swap(fr(ring)->by_x);
    decltype(FastRing::by_y)().swap(fr(ring)->by_y);
    fr(ring)->box_state = FastRing::kBoxUnknown;  // pieces added later may grow it
  }
}

// ---- finishing: simplifying --------------------------------------------------------

float distance_from(const FastVertex* v, const FastVertex* w, const FastVertex* u) {
  double ax = static_cast<double>(w->v.x) - v->v.x;
  double ay = static_cast<double>(w->v.y) - v->v.y;
  double bx = static_cast<double>(u->v.x) - v->v.x;
  double by = static_cast<double>(u->v.y) - v->v.y;
  double b_length = std::sqrt(bx * bx + by * by);
  if (b_length >= 0.5) return static_cast<float>(std::fabs(bx * ay - by * ax) / b_length);
  return static_cast<float>(std::sqrt(ax * ax + ay * ay));
}

bool eligible(const FastVertex* v, const FastVertex* w, const FastVertex* u) {
  return v->v.code == w->v.code || w->v.code == u->v.code;
}

constexpr int kScanRing = 48;  // rings up to this size are searched by walking them

// The removal loop of simplify_ring for a small ring: the least significant
// vertex is found by walking the ring from the start, which meets the first
// of equal ones first. False when the ring emptied out.
bool simplify_small_ring(FastRing* ring, FastVertex* start, double tolerance, float keep,
                         int live) {
  for (;;) {
    FastVertex* m = start;
    for (FastVertex* x = nx(start); x != start; x = nx(x)) {
      if (x->v.significance < m->v.significance) m = x;
    }
    if (m->v.significance > tolerance) break;
    FastVertex* p = pv(m);
    FastVertex* n = nx(m);
    p->v.next = &n->v;
    n->v.previous = &p->v;
    free_vertex(m);
    if (--live <= 1) {
      free_vertex(p);
      ring->r.first = nullptr;
      ring->r.vertex_count = 0;
      return false;
    }
    n->v.significance = eligible(p, n, nx(n)) ? distance_from(p, n, nx(n)) : keep;
    p->v.significance = eligible(pv(p), p, n) ? distance_from(pv(p), p, n) : keep;
    start = pv(p);
  }
  open_ring(ring, start, live);
  return true;
}

// The literal simplification of one ring, with the search for the least
// significant vertex done in an ordered set of (significance, label): the
// first at or after the start's label, else the first at all, is the first
// met going round from the start. False when the ring emptied out.
bool simplify_ring(FastRing* ring, double tolerance) {
  const float keep = static_cast<float>(tolerance + 1);
  if (ring->r.vertex_count < 2) {
    if (ring->r.first) {
      close_ring(ring);
      FastVertex* v = fv(ring->r.first);
      const int n = ring->r.vertex_count;
      for (int i = 0; i < n; ++i) {
        FastVertex* following = nx(v);
        free_vertex(v);
        v = following;
      }
    }
    ring->r.first = nullptr;
    ring->r.vertex_count = 0;
    return false;
  }
  close_ring(ring);
  int live = ring->r.vertex_count;
  bool emptied = false;
  auto remove = [&](FastVertex* m) {
    FastVertex* before = pv(m);
    FastVertex* after = nx(m);
    before->v.next = &after->v;
    after->v.previous = &before->v;
    free_vertex(m);
    if (--live > 1) return true;
    free_vertex(before);
    emptied = true;
    return false;
  };

  FastVertex* v = fv(ring->r.first);
  for (int round = 0; round < ring->r.vertex_count; ++round) {
    FastVertex* w = nx(v);
    FastVertex* u = nx(w);
    if (!eligible(v, w, u)) {
      w->v.significance = keep;
      v = w;
      continue;
    }
    double dx = static_cast<double>(w->v.x) - v->v.x;
    double dy = static_cast<double>(w->v.y) - v->v.y;
    if (std::sqrt(dx * dx + dy * dy) < 0.5) {
      if (!remove(w)) break;
      continue;
    }
    w->v.significance = distance_from(v, w, u);
    v = w;
  }
  if (emptied) {
    ring->r.first = nullptr;
    ring->r.vertex_count = 0;
    return false;
  }

  // Nothing at or below the tolerance: nothing is removed, and the ring
  // starts at the vertex the walk ended on.
  {
    bool any = false;
    FastVertex* x = v;
    do {
      if (x->v.significance <= tolerance) {
        any = true;
        break;
      }
      x = nx(x);
    } while (x != v);
    if (!any) {
      open_ring(ring, v, live);
      return true;
    }
  }
  if (live <= kScanRing) return simplify_small_ring(ring, v, tolerance, keep, live);

  // Only vertices at or below the tolerance can be removed, and the least
  // significant one is among them whenever any is: the ordered set holds
  // just those.
  const auto removable = [tolerance](float significance) { return !(significance > tolerance); };
  using Entry = std::tuple<float, uint64_t, FastVertex*>;  // significance, label
  std::set<Entry, std::less<Entry>, NodeAllocator<Entry>> order;
  {
    // Built from sorted entries, each placed at the end without a search.
    static StoreVector<Entry> entries;  // scratch, kept between rings
    entries.clear();
    FastVertex* x = v;
    do {
      if (removable(x->v.significance)) entries.emplace_back(x->v.significance, x->label, x);
      x = nx(x);
    } while (x != v);
    std::sort(entries.begin(), entries.end());
    for (const Entry& entry : entries) order.emplace_hint(order.end(), entry);
  }
  auto resignify = [&](FastVertex* x, float value) {
    if (value == x->v.significance) return;  // its entry stands (collinear runs stay at 0)
    if (removable(x->v.significance)) order.erase(Entry{x->v.significance, x->label, x});
    x->v.significance = value;
    if (removable(value)) order.emplace(value, x->label, x);
  };
  FastVertex* start = v;
  while (!order.empty()) {
    const float least = std::get<0>(*order.begin());
    auto it = order.lower_bound(Entry{least, start->label, nullptr});
    if (it == order.end() || std::get<0>(*it) != least) it = order.begin();
    FastVertex* m = std::get<2>(*it);
    FastVertex* p = pv(m);
    order.erase(it);
    if (!remove(m)) {
      ring->r.first = nullptr;
      ring->r.vertex_count = 0;
      return false;
    }
    FastVertex* n = nx(p);
    resignify(n, eligible(p, n, nx(n)) ? distance_from(p, n, nx(n)) : keep);
    resignify(p, eligible(pv(p), p, n) ? distance_from(pv(p), p, n) : keep);
    start = pv(p);
  }
  open_ring(ring, start, live);
  return true;
}

void simplify_region(FastRegion* region, double tolerance) {
  Ring** link = &region->r.rings;
  while (*link) {
    FastRing* ring = fr(*link);
    if (simplify_ring(ring, tolerance)) {
      link = &ring->r.next;
      continue;
    }
    *link = ring->r.next;
    free_ring_record(ring);
    --region->r.ring_count;
  }
}

// A ring runs an edge twice (not as a spike) only if two of its vertices
// share a position. Small rings, most of a fragmented field's, are checked
// directly, which spares a lookup in the position index per vertex; false
// when the ring may have a doubled edge.
bool all_positions_distinct(const Ring* ring) {
  constexpr int kSmall = 32;
  if (ring->vertex_count > kSmall) return false;
  int xs[kSmall], ys[kSmall];
  int n = 0;
  for (const RingVertex* v = ring->first; v; v = v->next) {
    if (n == kSmall) return false;
    for (int i = 0; i < n; ++i) {
      if (xs[i] == v->x && ys[i] == v->y) return false;
    }
    xs[n] = v->x;
    ys[n] = v->y;
    ++n;
  }
  return true;
}

int finish_store(int flags) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (g_fast->failed) return kStoreNoMemory;
  clear_selected_records(store);
  ensure_index();
  g_fast->index_frozen = true;
  const double tolerance = store.grid_scale * 0.001;
  if (flags & kFinishSplit) {
    for (int level = 0; level < store.level_count; ++level) {
      for (Region* region = store.levels[level]; region; region = region->next) {
        // Every vertex whose edge its ring runs twice is a candidate.
        for (Ring* ring = region->rings; ring; ring = ring->next) {
          if (!ring->first) continue;
          if (all_positions_distinct(ring)) continue;
          FastRing* f = fr(ring);
          close_ring(f);
          FastVertex* first = fv(ring->first);
          FastVertex* x = first;
          do {
            if (doubled_partner(x) != nullptr) note_doubled(x);
            x = nx(x);
          } while (x != first);
          open_ring(f, first, ring->vertex_count);
        }
        split_region(fg(region));
        // Splitting is done region by region and simplifying touches one
        // ring at a time, so a region is simplified as soon as it is split,
        // while its vertices are still in the cache.
        if (flags & kFinishSimplify) simplify_region(fg(region), tolerance);
      }
    }
  }
  drop_index();
  g_fast->index_frozen = false;
  if ((flags & kFinishSimplify) && !(flags & kFinishSplit)) {
    for (int level = 0; level < store.level_count; ++level) {
      for (Region* region = store.levels[level]; region; region = region->next) {
        simplify_region(fg(region), tolerance);
      }
    }
  }
  g_fast->finished = true;
  return 0;
}

int fast_finish(int flags) {
  try {
    return finish_store(flags);
  } catch (const std::bad_alloc&) {
    give_up();
    return kStoreNoMemory;
  }
}

}  // namespace

void fast_store_set_hash_multiplier(uint64_t multiplier) {
  g_hash_multiplier = multiplier == 0 ? kHashMultiplier : multiplier;
}

const ContourEngine kFastEngine = {"fast", fast_init, fast_add, fast_finish, fast_release};
