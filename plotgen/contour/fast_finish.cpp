// fast_finish.cpp — finishing the fast engine's store: each region is split
// at the edges its rings run twice, then simplified, with the literal
// engine's results (region_finish.cpp) but without rescanning whole rings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <tuple>

#include "fast_store_internal.h"
#include "region_store.h"
#include "region_rules.h"
#include "region_store_internal.h"

namespace {

// ---- nodes of the simplification order -----------------------------------------

// Simplifying a long ring inserts and erases hundreds of thousands of tree
// nodes; they come from a free list instead of malloc, and their chunks are
// kept for the next ring and the next plot. A worker thread finishing one
// level after another starts each with none (fast_forget_nodes), so that
// what a level allocates does not depend on which levels its thread had
// before (the allocation limit of the tests counts it).
struct NodeChunks {
  void* free = nullptr;  // a node's first bytes link to the next free one
  StoreVector<std::unique_ptr<char[]>> chunks;
  size_t used = 0;  // bytes taken from the newest chunk
  unsigned generation = 0;
};

thread_local unsigned t_node_generation = 0;

template <class T>
struct NodeAllocator {
  using value_type = T;
  static constexpr size_t kChunkBytes = size_t{64} << 10;
  static_assert(sizeof(T) >= sizeof(void*) && sizeof(T) <= kChunkBytes, "node size");

  NodeAllocator() = default;
  template <class U>
  explicit NodeAllocator(const NodeAllocator<U>&) {}

  static NodeChunks& pool() {
    static thread_local NodeChunks chunks;  // one per node type and thread
    if (chunks.generation != t_node_generation) chunks = NodeChunks{nullptr, {}, 0, t_node_generation};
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

// The ring's finishing scratch, taken from the pool on first use.
FinishScratch* scratch_of(FastRing* ring) {
  if (ring->finish == nullptr) ring->finish = fast_state()->scratch.take();
  return ring->finish;
}

void note_doubled(FastVertex* v) { scratch_of(v->ring)->doubled[v->label] = v; }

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
void sort_coordinates(FastRing* ring, FinishScratch* s, FastVertex* from) {
  s->by_x.reserve(static_cast<size_t>(ring->r.vertex_count));
  s->by_y.reserve(static_cast<size_t>(ring->r.vertex_count));
  FastVertex* v = from;
  do {
    s->by_x.emplace_back(v->v.x, v);
    s->by_y.emplace_back(v->v.y, v);
    v = nx(v);
  } while (v != from);
  std::sort(s->by_x.begin(), s->by_x.end());
  std::sort(s->by_y.begin(), s->by_y.end());
  s->x_low = s->y_low = 0;
  s->x_high = s->y_high = s->by_x.size() - 1;
}

void live_box(const FastRing* ring, FinishScratch* s, int* min_x, int* max_x, int* min_y,
              int* max_y) {
  while (s->by_x[s->x_low].second->ring != ring) ++s->x_low;
  while (s->by_x[s->x_high].second->ring != ring) --s->x_high;
  while (s->by_y[s->y_low].second->ring != ring) ++s->y_low;
  while (s->by_y[s->y_high].second->ring != ring) --s->y_high;
  *min_x = s->by_x[s->x_low].first;
  *max_x = s->by_x[s->x_high].first;
  *min_y = s->by_y[s->y_low].first;
  *max_y = s->by_y[s->y_high].first;
}

double area_of(int min_x, int max_x, int min_y, int max_y) {
  return (static_cast<double>(max_x) - min_x) * (static_cast<double>(max_y) - min_y);
}

// The first vertex (from the ring's first) whose edge the ring runs twice.
FastVertex* first_doubled(FastRing* ring, FastVertex** partner) {
  if (ring->finish == nullptr || ring->r.first == nullptr) return nullptr;
  auto& set = ring->finish->doubled;
  if (set.empty()) return nullptr;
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
  FinishScratch* rs = ring->finish;  // v was noted as doubled
  // The cut frees v and u, whose positions other vertices keep: the box of
  // both parts together is the ring's.
  if (rs->by_x.empty() && rs->box_state == FinishScratch::kBoxUnknown) {
    FastVertex* x = v;
    rs->box_x0 = rs->box_x1 = x->v.x;
    rs->box_y0 = rs->box_y1 = x->v.y;
    for (x = nx(x); x != v; x = nx(x)) {
      rs->box_x0 = std::min(rs->box_x0, x->v.x), rs->box_x1 = std::max(rs->box_x1, x->v.x);
      rs->box_y0 = std::min(rs->box_y0, x->v.y), rs->box_y1 = std::max(rs->box_y1, x->v.y);
    }
    rs->box_state = FinishScratch::kBoxKnown;
  }
  if (rs->by_x.empty() && rs->box_state == FinishScratch::kBoxStale) sort_coordinates(ring, rs, v);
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
  FastRing* small = fast_state()->rings.take();
  small->region = region;
  FinishScratch* ss = scratch_of(small);
  FastVertex* small_from = part1_smaller ? after_u : w;
  FastVertex* small_to = part1_smaller ? before_v : before_u;
  adopt(small_from, small_to, small);
  const int small_count = part1_smaller ? count_a : count_b;
  // The larger part's box: the ring's when the smaller part holds none of
  // its sides, else from the sorted coordinates of the ring (sorted once).
  const int sx0 = part1_smaller ? ax0 : bx0, sx1 = part1_smaller ? ax1 : bx1;
  const int sy0 = part1_smaller ? ay0 : by0, sy1 = part1_smaller ? ay1 : by1;
  int lx0, lx1, ly0, ly1;
  if (rs->by_x.empty() && sx0 > rs->box_x0 && sx1 < rs->box_x1 && sy0 > rs->box_y0 &&
      sy1 < rs->box_y1) {
    lx0 = rs->box_x0, lx1 = rs->box_x1, ly0 = rs->box_y0, ly1 = rs->box_y1;
  } else {
    if (rs->by_x.empty()) sort_coordinates(ring, rs, part1_smaller ? w : after_u);
    live_box(ring, rs, &lx0, &lx1, &ly0, &ly1);
  }
  rs->box_x0 = lx0, rs->box_x1 = lx1, rs->box_y0 = ly0, rs->box_y1 = ly1;
  rs->box_state = FinishScratch::kBoxKnown;
  ss->box_x0 = sx0, ss->box_x1 = sx1, ss->box_y0 = sy0, ss->box_y1 = sy1;
  ss->box_state = FinishScratch::kBoxKnown;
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
    auto it = rs->doubled.find(s->label);
    if (it != rs->doubled.end() && it->second == s) {
      rs->doubled.erase(it);
      ss->doubled[s->label] = s;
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
  if (keep->r.vertex_count != keep_count) keep->finish->box_state = FinishScratch::kBoxStale;
  first = fast_remove_spikes(other, other_first, link_changed, nullptr);
  open_ring(other, first, other->r.vertex_count);
  if (other->r.vertex_count != other_count) other->finish->box_state = FinishScratch::kBoxStale;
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
  // The scratch goes back to the pool with the ring's box unknown: pieces
  // added later may grow it.
  for (Ring* ring = region->r.rings; ring; ring = ring->next) {
    FinishScratch* s = fr(ring)->finish;
    if (s == nullptr) continue;
    decltype(FinishScratch::by_x)().swap(s->by_x);
    decltype(FinishScratch::by_y)().swap(s->by_y);
    release_scratch(fr(ring));
  }
}


// ---- finishing: simplifying --------------------------------------------------------

// The rules of region_rules.h on the fast records, each of which starts
// with its RingVertex.
float distance_from(const FastVertex* v, const FastVertex* w, const FastVertex* u) {
  return ::distance_from(&v->v, &w->v, &u->v);
}
bool eligible(const FastVertex* v, const FastVertex* w, const FastVertex* u) {
  return ::eligible(&v->v, &w->v, &u->v);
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
  const float keep = kept_significance(tolerance);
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
  using Entry = SimplifyEntry;
  std::set<Entry, std::less<Entry>, NodeAllocator<Entry>> order;
  {
    // Built from sorted entries, each placed at the end without a search.
    StoreVector<Entry>& entries = fast_state()->entries;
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

}  // namespace

void fast_forget_nodes() { ++t_node_generation; }

int finish_store(int flags) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (fast_state()->failed) return kStoreNoMemory;
  ensure_index();
  fast_state()->index_frozen = true;
  const double tolerance = simplify_tolerance(store.grid_scale);
  if (flags & kFinishSplit) {
    for (int level = fast_state()->first_level; level < fast_state()->end_level; ++level) {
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
  fast_state()->index_frozen = false;
  if ((flags & kFinishSimplify) && !(flags & kFinishSplit)) {
    for (int level = fast_state()->first_level; level < fast_state()->end_level; ++level) {
      for (Region* region = store.levels[level]; region; region = region->next) {
        simplify_region(fg(region), tolerance);
      }
    }
  }
  fast_state()->finished = true;
  return 0;
}

