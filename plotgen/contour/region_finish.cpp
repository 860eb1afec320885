// region_finish.cpp — turns the merged regions into regions with holes and
// simplified outlines, once all pieces are in.
//
// A region that surrounds a gap comes out of merging as one ring that runs
// out to the gap and back along the same edges (a bridge). Splitting cuts a
// ring wherever it runs along an edge twice; the part with the larger
// bounding box stays, the other becomes a new ring, so the gap's boundary is
// appended as a hole. Simplifying then drops, one at a time, the vertex that
// lies closest to the line through its neighbours, as long as that is within
// the tolerance; a vertex whose code differs from both neighbours' codes
// marks where a border between levels starts or ends and always stays.
#include <cmath>

#include "contour_engine.h"
#include "region_store.h"
#include "region_rules.h"
#include "region_store_internal.h"

namespace {

enum class SplitResult { kNothing, kFound, kNoMemory };

// Bounding-box area of the circular ring through `start`, in grid units.
double box_area(const RingVertex* start) {
  int min_x = start->x, max_x = start->x, min_y = start->y, max_y = start->y;
  for (const RingVertex* v = start->next; v != start; v = v->next) {
    if (v->x < min_x) min_x = v->x;
    if (v->x > max_x) max_x = v->x;
    if (v->y < min_y) min_y = v->y;
    if (v->y > max_y) max_y = v->y;
  }
  return (static_cast<double>(max_x) - min_x) * (static_cast<double>(max_y) - min_y);
}

// Cuts `ring` (circular) at the edge v→w that it also runs as u→v′, with u at
// w and v′ at v. The new ring is already at the end of the region's list.
void split_at(Region* region, Ring* ring, Ring* new_ring, RingVertex* v, RingVertex* u) {
  RingVertex* w = v->next;
  RingVertex* before_v = v->previous;
  RingVertex* after_u = u->next;
  RingVertex* before_u = u->previous;
  before_v->next = after_u;  // part 1: after_u … before_v
  after_u->previous = before_v;
  before_u->next = w;  // part 2: w … before_u
  w->previous = before_u;
  delete v;
  delete u;

  RingVertex* kept = before_v;
  RingVertex* other = before_u;
  if (box_area(before_u) > box_area(before_v)) {
    kept = before_u;
    other = before_v;
  }
  ring->first = remove_spikes(kept);
  new_ring->first = remove_spikes(other);
  ring_open(ring);
  ring_open(new_ring);

  if (new_ring->first) {
    ++region->ring_count;
    return;
  }
  Ring** link = &region->rings;
  while (*link != new_ring) link = &(*link)->next;
  *link = nullptr;
  delete new_ring;
}

// Finds the first edge that a ring of `region` runs along twice and splits
// the ring there.
SplitResult split_step(Region* region) {
  for (Ring* ring = region->rings; ring; ring = ring->next) {
    if (!ring->first) continue;
    ring_make_circular(ring);
    RingVertex* v = ring->first;
    do {
      RingVertex* w = v->next;
      for (RingVertex* u = w->next; u != v->previous && u != v; u = u->next) {
        if (!same_point(u, w) || !same_point(u->next, v)) continue;
        Ring* new_ring = store_new<Ring>();
        if (!new_ring) {
          ring_open(ring);
          return SplitResult::kNoMemory;
        }
        Ring** tail = &region->rings;
        while (*tail) tail = &(*tail)->next;
        *tail = new_ring;
        split_at(region, ring, new_ring, v, u);
        return SplitResult::kFound;
      }
      v = w;
    } while (v != ring->first);
    ring_open(ring);
  }
  return SplitResult::kNothing;
}

struct Simplifier {
  double tolerance;  // grid units
  float keep;        // significance of a vertex that must stay
  Ring* ring;
  int live;  // vertices in the circular ring

  float significance(const RingVertex* v, const RingVertex* w, const RingVertex* u) const {
    return eligible(v, w, u) ? distance_from(v, w, u) : keep;
  }

  // Unlinks and frees `m`; false when that leaves one vertex, which goes too.
  bool remove(RingVertex* m) {
    RingVertex* before = m->previous;
    RingVertex* after = m->next;
    before->next = after;
    after->previous = before;
    delete m;
    if (--live > 1) return true;
    delete before;
    ring->first = nullptr;
    ring->vertex_count = 0;
    return false;
  }

  // False when the ring emptied out.
  bool run() {
    if (ring->vertex_count < 2) {
      ring_free_vertices(ring);
      return false;
    }
    ring_make_circular(ring);
    live = ring->vertex_count;

    RingVertex* v = ring->first;
    for (int round = 0; round < ring->vertex_count; ++round) {
      RingVertex* w = v->next;
      RingVertex* u = w->next;
      if (!eligible(v, w, u)) {
        w->significance = keep;
        v = w;
        continue;
      }
      double dx = static_cast<double>(w->x) - v->x;
      double dy = static_cast<double>(w->y) - v->y;
      if (std::sqrt(dx * dx + dy * dy) < 0.5) {
        if (!remove(w)) return false;
        continue;
      }
      w->significance = distance_from(v, w, u);
      v = w;
    }

    RingVertex* start = v;
    for (;;) {
      RingVertex* m = start;
      for (RingVertex* candidate = start->next; candidate != start; candidate = candidate->next) {
        if (candidate->significance < m->significance) m = candidate;
      }
      if (m->significance > tolerance) break;
      RingVertex* p = m->previous;
      if (!remove(m)) return false;
      RingVertex* n = p->next;
      n->significance = significance(p, n, n->next);
      p->significance = significance(p->previous, p, n);
      start = p->previous;
    }
    ring->first = start;
    ring_open(ring);
    return true;
  }
};

void simplify_region(Region* region, double tolerance) {
  Simplifier simplifier{tolerance, kept_significance(tolerance), nullptr, 0};
  Ring** link = &region->rings;
  while (*link) {
    Ring* ring = *link;
    simplifier.ring = ring;
    if (simplifier.run()) {
      link = &ring->next;
      continue;
    }
    *link = ring->next;
    delete ring;
    --region->ring_count;
  }
}

}  // namespace

int literal_store_finish(int first_level, int end_level, int flags) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  region_store_check_at(kLiteralEngine.name, "vor dem Abschluss");
  clear_selected_records(store);

  if (flags & kFinishSplit) {
    for (int level = first_level; level < end_level; ++level) {
      for (Region* region = store.levels[level]; region; region = region->next) {
        SplitResult result;
        while ((result = split_step(region)) == SplitResult::kFound) {
        }
        if (result == SplitResult::kNoMemory) return kStoreNoMemory;
      }
    }
  }
  if (flags & kFinishSimplify) {
    const double tolerance = simplify_tolerance(store.grid_scale);
    for (int level = first_level; level < end_level; ++level) {
      for (Region* region = store.levels[level]; region; region = region->next) {
        simplify_region(region, tolerance);
      }
    }
  }
  return 0;
}
