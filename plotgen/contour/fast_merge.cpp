// fast_merge.cpp — adding a piece to the fast engine's store and merging it
// with the regions it shares edges with, with the ring labels and the spike
// removal that merging relies on (finishing uses the spike removal too).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "fast_store_internal.h"
#include "region_store.h"
#include "region_rules.h"
#include "region_store_internal.h"

namespace {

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


}  // namespace

// ---- spike removal ----------------------------------------------------------------

// The literal walk: from `start`, look at each vertex in turn; where the
// successor's successor lies on it, drop both, make it the reference and go
// on with its new successor; stop on reaching the reference again. Only
// spiky vertices can act, so the walk jumps to the next spiky vertex ahead
// of it (by label), never past the reference.
FastVertex* fast_remove_spikes(FastRing* ring, FastVertex* start,
                               void (*changed)(FastVertex*, void*), void* context) {
  if (start == nullptr) return nullptr;
  VertexList& list = ring->spiky;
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
  list.cut(std::unique(list.begin(), list.end()));
  return reference;
}


namespace {

// ---- adding and merging ----------------------------------------------------------

// The grid conversion of region_rules.h, without extended precision where
// the scale allows it.
bool to_grid(float coordinate, int* grid) {
  const double scale = g_region_store.grid_scale;
  if (fast_state()->scale_fits_double) return to_grid_exact_in_double(coordinate, scale, grid);
  return ::to_grid(coordinate, scale, grid);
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
      fast_state()->index[a->level].each(from.first, from.second, [&](FastVertex* g) {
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
    fast_state()->tails[region->level] = region->prev;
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
    fast_state()->index[level_of(kept)].replace(q, p_next);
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
  fast_state()->regions.give(absorbed);
}

// A new piece's vertices enter the position index only once its first merge
// is done: the search for its neighbours looks only at other regions, and
// most of its vertices on a shared edge are freed by that merge.
void index_piece(const StoreVector<FastVertex*>& vertices, int level) {
  for (FastVertex* v : vertices) {
    if (v->ring != nullptr && !indexed(v)) fast_state()->index[level].insert(v);
  }
}

// The regions of `level` that share an edge with the piece `corners`, each
// once, in the order the literal engine meets them (it compares each
// region's vertices with the piece's in turn; they are put in list order
// afterwards). The piece's own vertices are not in the index yet.
void find_neighbours(const Corner* corners, size_t count, int level, StoreVector<Found>* found) {
  found->clear();
  const PositionIndex& index = fast_state()->index[level];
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
  StoreVector<Pair>& queue = fast_state()->queue;
  StoreVector<Pair>& waiting = fast_state()->waiting;
  queue.clear();
  for (const Found& f : found) {
    queue.push_back(make_pair_for(piece, f.region, piece_vertices[f.edge], f.o));
  }

  const StoreVector<std::pair<int, int>>* shared = fast_state()->finished ? nullptr : &edges;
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
  FastVertex* v = fast_state()->vertices.take();
  v->v.x = c.x;
  v->v.y = c.y;
  v->v.code = c.code;
  v->v.value = c.value;
  v->ring = ring;
  v->v.link = 0;  // not indexed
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
  FastVertex** made = small;
  if (count > 8) {
    fast_state()->made.resize(count);
    made = fast_state()->made.data();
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
    fast_state()->index[level].replace(q, first_made);
  } else {
    fast_state()->index[level].erase(q);
  }
  fast_state()->vertices.give(q);

  widen_box(&region->r, box);
  for (size_t i = 0; i < count; ++i) {
    FastVertex* v = made[i];
    if (v != nullptr && v->ring != nullptr && !indexed(v)) fast_state()->index[level].insert(v);
  }
}

}  // namespace

int add_piece(int level, int n, const float* x, const float* y, const int* codes,
              const float* values) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (n < 3 || level < 0 || level >= store.level_count || !x || !y) return kStoreOutOfRange;
  if (fast_state()->failed) return kStoreNoMemory;
  ensure_index();

  // A banded piece has at most five corners: those stay on the stack.
  Corner small[8];
  Corner* corners = small;
  if (n > 8) {
    fast_state()->corners.resize(static_cast<size_t>(n));
    corners = fast_state()->corners.data();
  }
  for (int i = 0; i < n; ++i) {
    if (!to_grid(x[i], &corners[i].x) || !to_grid(y[i], &corners[i].y)) {
      return 0;  // dropped like a degenerate piece
    }
    corners[i].code = codes ? codes[i] : kNoLimit;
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
  PieceCleaning cleaning;
  int count_kept = 0;
  for (int i = 0; i < n; ++i) {
    if (cleaning.keep(corners[i].x, corners[i].y)) corners[count_kept++] = corners[i];
  }
  if (cleaning.drop_last()) --count_kept;
  if (cleaning.degenerate()) return 0;
  if (cleaning.clockwise()) std::reverse(corners, corners + count_kept);
  const size_t count = static_cast<size_t>(count_kept);

  StoreVector<Found>& found = fast_state()->found;
  found.clear();
  const bool merge = (store.flags & kStoreMergeOnAdd) != 0;
  if (merge) {
    find_neighbours(corners, count, level, &found);
    if (found.size() == 1 && found[0].o->ring->r.vertex_count >= count_kept) {
      merge_single(corners, count, found[0].edge, found[0].o, box);
      return 0;
    }
  }

  FastRegion* region = fast_state()->regions.take();
  region->r = box;
  region->r.ring_count = 1;
  region->r.next = nullptr;
  region->level = level;
  region->seq = fast_state()->next_seq++;
  FastRing* ring = fast_state()->rings.take();
  ring->region = region;
  region->r.rings = &ring->r;
  const uint64_t step = UINT64_MAX / (count + 1);
  FastVertex* previous = nullptr;
  StoreVector<std::pair<int, int>>& edges = fast_state()->edges;
  StoreVector<FastVertex*>& piece_vertices = fast_state()->piece_vertices;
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

  if (fast_state()->tails[level]) {
    fast_state()->tails[level]->r.next = &region->r;
    region->prev = fast_state()->tails[level];
  } else {
    store.levels[level] = &region->r;
  }
  fast_state()->tails[level] = region;

  if (found.empty()) {
    index_piece(piece_vertices, level);
  } else {
    merge_new(region, edges, piece_vertices, found);
  }
  return 0;
}

