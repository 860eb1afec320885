// region_store.cpp — adding, merging, reading and releasing the regions.
//
// A new piece is joined to every region of its level with which it shares an
// edge running the other way. Each shared edge found is queued as an
// EdgePair; merging the head pair splices the two rings at that edge (the two
// copies of the edge vanish), removes the spikes left where more than one
// consecutive edge was shared, and then looks the remaining pairs up again
// against the grown region, whose rings have changed. The union thus ends up
// in the list position of the last region it touched.
#include "region_store.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "region_rules.h"
#include "region_store_internal.h"

RegionStore g_region_store = kEmptyRegionStore;

void region_store_start(RegionStore& store, int level_count, int flags, double grid_scale,
                        Region** levels) {
  store = kEmptyRegionStore;
  store.initialised = 1;
  store.level_count = level_count;
  store.flags = flags;
  store.grid_scale = grid_scale;
  store.levels = levels;
}

void clear_selected_records(RegionStore& store) {
  // Every add clears the selection. While workers build the levels they read
  // the store's counts and scale beside these fields, so a write that
  // changes nothing would still take the line from them, once per piece.
  if (!store.selected_region && !store.selected_ring && !store.cursor && !store.cache_vertex &&
      store.cache_index == 0 && !store.cache_ring && store.cache_ring_index == 0) {
    return;
  }
  store.selected_region = nullptr;
  store.selected_ring = nullptr;
  store.cursor = nullptr;
  store.cache_vertex = nullptr;
  store.cache_index = 0;
  store.cache_ring = nullptr;
  store.cache_ring_index = 0;
}

namespace {

// For tests; negative: no limit. Worker threads of the fast engine count
// against the same limit.
std::atomic<long> g_allocations_left{-1};

float from_grid(int grid, double scale) {
  return static_cast<float>(grid * (1.0 / scale));
}

RingVertex* successor(const Ring* ring, const RingVertex* v) {
  return v->next ? v->next : ring->first;
}

void free_region(Region* region) {
  while (region->rings) {
    Ring* ring = region->rings;
    region->rings = ring->next;
    ring_free_vertices(ring);
    delete ring;
  }
  delete region;
}

// Cleans the ring of a new piece by the shared rule, freeing the vertices it
// drops; the result holds the verdict on what is left.
PieceCleaning clean_ring(Ring* ring) {
  PieceCleaning cleaning;
  RingVertex* last_kept = nullptr;
  for (RingVertex* v = ring->first; v;) {
    RingVertex* following = v->next;
    if (cleaning.keep(v->x, v->y)) {
      last_kept = v;
    } else {  // never the first vertex
      v->previous->next = following;
      if (following) following->previous = v->previous;
      delete v;
      --ring->vertex_count;
    }
    v = following;
  }
  if (last_kept && cleaning.drop_last()) {
    last_kept->previous->next = nullptr;
    delete last_kept;
    --ring->vertex_count;
  }
  return cleaning;
}

void reverse_ring(Ring* ring) {
  RingVertex* v = ring->first;
  RingVertex* last = nullptr;
  while (v) {
    RingVertex* following = v->next;
    v->next = v->previous;
    v->previous = following;
    last = v;
    v = following;
  }
  ring->first = last;
}

bool boxes_meet(const Region* a, const Region* b) {
  return a->min_x <= b->max_x && b->min_x <= a->max_x && a->min_y <= b->max_y &&
         b->min_y <= a->max_y;
}

// The first edge of `a` that `b` runs the other way, as a pair. The region
// whose outer ring holds the edge of `a`'s outer ring is absorbed; when the
// edge lies on a hole of `a`, `a` survives and `b` is absorbed.
bool find_shared_edge(Region* a, Region* b, EdgePair* pair) {
  if (!boxes_meet(a, b)) return false;
  for (Ring* ra = a->rings; ra; ra = ra->next) {
    for (RingVertex* va = ra->first; va; va = va->next) {
      RingVertex* va_next = successor(ra, va);
      if (va_next == va) break;  // one vertex: no edge
      for (Ring* rb = b->rings; rb; rb = rb->next) {
        for (RingVertex* vb = rb->first; vb; vb = vb->next) {
          RingVertex* vb_next = successor(rb, vb);
          if (vb_next == vb) break;
          if (!same_point(va, vb_next) || !same_point(va_next, vb)) continue;
          if (ra == a->rings) {
            *pair = {a, b, ra, rb, va, vb, nullptr};
          } else {
            *pair = {b, a, rb, ra, vb, va, nullptr};
          }
          return true;
        }
      }
    }
  }
  return false;
}

void queue_append(RegionStore& store, EdgePair* pair) {
  pair->next = nullptr;
  if (store.queue_tail) {
    store.queue_tail->next = pair;
  } else {
    store.queue_head = pair;
  }
  store.queue_tail = pair;
}

EdgePair* queue_pop(RegionStore& store) {
  EdgePair* head = store.queue_head;
  store.queue_head = head->next;
  if (!store.queue_head) store.queue_tail = nullptr;
  head->next = nullptr;
  return head;
}

void queue_clear(RegionStore& store) {
  while (store.queue_head) delete queue_pop(store);
}

void unlink_region(RegionStore& store, int level, Region* region) {
  for (Region** link = &store.levels[level]; *link; link = &(*link)->next) {
    if (*link == region) {
      *link = region->next;
      return;
    }
  }
}

// Splices the absorbed ring into the surviving one at the shared edge and
// moves everything else of the absorbed region over.
void merge_pair(RegionStore& store, int level, const EdgePair& pair) {
  Region* absorbed = pair.absorbed;
  Region* surviving = pair.surviving;
  Ring* ring_p = pair.absorbed_ring;
  Ring* ring_s = pair.surviving_ring;
  RingVertex* p = pair.absorbed_start;
  RingVertex* q = pair.surviving_start;

  ring_make_circular(ring_p);
  ring_make_circular(ring_s);
  RingVertex* p_next = p->next;
  RingVertex* p_prev = p->previous;
  RingVertex* q_next = q->next;
  RingVertex* q_prev = q->previous;
  q_prev->next = p_next;
  p_next->previous = q_prev;
  p_prev->next = q_next;
  q_next->previous = p_prev;
  if (ring_s->first == q) ring_s->first = q_next;
  delete p;
  delete q;
  ring_p->first = nullptr;
  ring_p->vertex_count = 0;

  ring_s->first = remove_spikes(ring_s->first);
  ring_open(ring_s);

  if (absorbed->min_x < surviving->min_x) surviving->min_x = absorbed->min_x;
  if (absorbed->min_y < surviving->min_y) surviving->min_y = absorbed->min_y;
  if (absorbed->max_x > surviving->max_x) surviving->max_x = absorbed->max_x;
  if (absorbed->max_y > surviving->max_y) surviving->max_y = absorbed->max_y;
  if (absorbed->low_value < surviving->low_value) {
    surviving->low_value = absorbed->low_value;
    surviving->low_x = absorbed->low_x;
    surviving->low_y = absorbed->low_y;
    surviving->low_code = absorbed->low_code;
  }
  if (absorbed->high_value > surviving->high_value) {
    surviving->high_value = absorbed->high_value;
    surviving->high_x = absorbed->high_x;
    surviving->high_y = absorbed->high_y;
    surviving->high_code = absorbed->high_code;
  }

  Ring** tail = &surviving->rings;
  while (*tail) tail = &(*tail)->next;
  for (Ring* ring = absorbed->rings; ring;) {
    Ring* following = ring->next;
    if (ring == ring_p) {
      delete ring;
    } else {
      ring->next = nullptr;
      *tail = ring;
      tail = &ring->next;
      ++surviving->ring_count;
    }
    ring = following;
  }
  absorbed->rings = nullptr;

  unlink_region(store, level, absorbed);
  delete absorbed;
}

// Joins `region` with every region of `level` that shares an edge with it.
int merge_region(RegionStore& store, int level, Region* region) {
  for (Region* other = store.levels[level]; other; other = other->next) {
    if (other == region) continue;
    EdgePair found;
    if (!find_shared_edge(region, other, &found)) continue;
    EdgePair* pair = store_new<EdgePair>();
    if (!pair) {
      queue_clear(store);
      return kStoreNoMemory;
    }
    *pair = found;
    queue_append(store, pair);
  }
  // Every waiting pair was found against `merging`, which after each merge is
  // part of the union held by `grown`; the pair's other region is looked up
  // again against the union. Before finishing that other region is always
  // the pair's surviving one; once regions have holes, an edge on a hole
  // makes the union the survivor, and it must never be joined with itself.
  Region* merging = region;
  while (store.queue_head) {
    EdgePair* head = queue_pop(store);
    merge_pair(store, level, *head);
    Region* grown = head->surviving;
    delete head;
    int waiting = 0;
    for (EdgePair* pair = store.queue_head; pair; pair = pair->next) ++waiting;
    for (; waiting > 0; --waiting) {
      EdgePair* old = queue_pop(store);
      Region* other = old->absorbed == merging ? old->surviving : old->absorbed;
      if (find_shared_edge(grown, other, old)) {
        queue_append(store, old);  // the record is reused for the new pair
      } else {
        delete old;
      }
    }
    merging = grown;
  }
  return 0;
}

// Builds the ring of a piece, whose coordinates all fit the grid, and its
// region's box and extremes; nullptr when memory runs out (nothing of the
// piece is left).
Region* build_piece(double scale, int n, const float* x, const float* y, const int* codes,
                    const float* values) {
  Region* region = store_new<Region>();
  Ring* ring = region ? store_new<Ring>() : nullptr;
  if (!ring) {
    delete region;
    return nullptr;
  }
  region->ring_count = 1;
  region->rings = ring;
  RingVertex* last = nullptr;
  for (int i = 0; i < n; ++i) {
    RingVertex* v = store_new<RingVertex>();
    if (!v) {
      free_region(region);
      return nullptr;
    }
    to_grid(x[i], scale, &v->x);
    to_grid(y[i], scale, &v->y);
    v->code = codes ? codes[i] : kNoLimit;
    v->value = values ? values[i] : 0.0f;
    v->previous = last;
    if (last) {
      last->next = v;
    } else {
      ring->first = v;
    }
    last = v;
    ++ring->vertex_count;

    if (i == 0) {
      region->min_x = region->max_x = region->low_x = region->high_x = v->x;
      region->min_y = region->max_y = region->low_y = region->high_y = v->y;
      region->low_code = region->high_code = v->code;
      region->low_value = region->high_value = v->value;
      continue;
    }
    if (v->x < region->min_x) region->min_x = v->x;
    if (v->x > region->max_x) region->max_x = v->x;
    if (v->y < region->min_y) region->min_y = v->y;
    if (v->y > region->max_y) region->max_y = v->y;
    if (v->value < region->low_value) {
      region->low_value = v->value;
      region->low_x = v->x;
      region->low_y = v->y;
      region->low_code = v->code;
    } else if (v->value > region->high_value) {
      region->high_value = v->value;
      region->high_x = v->x;
      region->high_y = v->y;
      region->high_code = v->code;
    }
  }
  return region;
}

bool level_selected(const RegionStore& store) {
  return store.selected_level >= 0 && store.selected_level < store.level_count;
}

Region* region_at(RegionStore& store, int level, int index) {
  if (index < 0) return nullptr;
  Region* region = store.levels[level];
  int i = 0;
  if (store.cache_region && store.cache_region_level == level &&
      index >= store.cache_region_index) {
    region = store.cache_region;
    i = store.cache_region_index;
  }
  for (; region && i < index; ++i) region = region->next;
  if (region) {
    store.cache_region = region;
    store.cache_region_level = level;
    store.cache_region_index = index;
  }
  return region;
}

void zero_vertex_outputs(float* x, float* y, int* code) {
  if (x) *x = 0.0f;
  if (y) *y = 0.0f;
  if (code) *code = kNoLimit;
}

void read_vertex(const RegionStore& store, const RingVertex* v, float* x, float* y, int* code) {
  if (x) *x = from_grid(v->x, store.grid_scale);
  if (y) *y = from_grid(v->y, store.grid_scale);
  if (code) *code = v->code;
}

}  // namespace

bool store_may_allocate() {
  long left = g_allocations_left.load(std::memory_order_relaxed);
  for (;;) {
    if (left < 0) return true;
    if (left == 0) return false;
    if (g_allocations_left.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      return true;
    }
  }
}

long region_store_limit_allocations(long count) {
  return g_allocations_left.exchange(count < 0 ? -1 : count, std::memory_order_relaxed);
}

void ring_make_circular(Ring* ring) {
  if (!ring->first) return;
  RingVertex* last = ring->first;
  while (last->next) last = last->next;
  last->next = ring->first;
  ring->first->previous = last;
}

void ring_open(Ring* ring) {
  ring->vertex_count = 0;
  if (!ring->first) return;
  RingVertex* last = ring->first->previous;
  last->next = nullptr;
  ring->first->previous = nullptr;
  for (RingVertex* v = ring->first; v; v = v->next) ++ring->vertex_count;
}

void ring_free_vertices(Ring* ring) {
  RingVertex* v = ring->first;
  while (v) {
    RingVertex* following = v->next;
    delete v;
    v = following == ring->first ? nullptr : following;
  }
  ring->first = nullptr;
  ring->vertex_count = 0;
}

RingVertex* remove_spikes(RingVertex* start) {
  if (!start) return nullptr;
  RingVertex* reference = start;
  RingVertex* node = start;
  do {
    RingVertex* j = node->next;
    RingVertex* k = j->next;
    if (same_point(node, k)) {
      if (j == node) {  // one vertex left: nothing encloses anything
        delete node;
        return nullptr;
      }
      if (k == node) {  // two vertices: the ring was one spike
        delete j;
        delete node;
        return nullptr;
      }
      node->next = k->next;
      k->next->previous = node;
      delete j;
      delete k;
      reference = node;
    }
    node = node->next;
  } while (node != reference);
  return reference;
}

int literal_store_init(int level_count, int flags, double grid_scale) {
  RegionStore& store = g_region_store;
  if (store.initialised) return kStoreAlreadyInitialised;
  if (level_count <= 0 || grid_scale == 0.0) return kStoreOutOfRange;
  Region** levels = nullptr;
  if (store_may_allocate()) levels = new (std::nothrow) Region*[level_count]();
  if (!levels) return kStoreNoMemory;
  region_store_start(store, level_count, flags, grid_scale, levels);
  return 0;
}

int literal_store_add(int level, int n, const float* x, const float* y, const int* codes,
                      const float* values) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (n < 3 || level < 0 || level >= store.level_count || !x || !y) return kStoreOutOfRange;
  clear_selected_records(store);

  for (int i = 0; i < n; ++i) {
    int grid;
    if (!to_grid(x[i], store.grid_scale, &grid) || !to_grid(y[i], store.grid_scale, &grid)) {
      return 0;  // dropped like a degenerate piece
    }
  }
  Region* region = build_piece(store.grid_scale, n, x, y, codes, values);
  if (!region) return kStoreNoMemory;

  Ring* ring = region->rings;
  const PieceCleaning cleaning = clean_ring(ring);
  if (cleaning.degenerate()) {
    free_region(region);
    return 0;
  }
  if (cleaning.clockwise()) reverse_ring(ring);

  Region** tail = &store.levels[level];
  while (*tail) tail = &(*tail)->next;
  *tail = region;

  if (store.flags & kStoreMergeOnAdd) return merge_region(store, level, region);
  return 0;
}

int region_store_select_level(int level) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  clear_selected_records(store);
  store.selected_level = -1;
  if (level < 0 || level >= store.level_count) return kStoreOutOfRange;
  store.selected_level = level;
  int count = 0;
  for (Region* region = store.levels[level]; region; region = region->next) ++count;
  return count;
}

int region_store_select_region(int index) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (!level_selected(store)) return kStoreNothingSelected;
  clear_selected_records(store);
  Region* region = region_at(store, store.selected_level, index);
  if (!region) return kStoreOutOfRange;
  store.selected_region = region;
  return region->ring_count;
}

int region_store_select_ring(int index) {
  RegionStore& store = g_region_store;
  if (!store.initialised) return kStoreNotInitialised;
  if (!store.selected_region) return kStoreNothingSelected;
  store.selected_ring = nullptr;
  store.cursor = nullptr;
  store.cache_vertex = nullptr;
  store.cache_index = 0;
  if (index < 0) return kStoreOutOfRange;
  // Rings read in order are reached from the last one, not from the head:
  // a region of a fragmented field can have thousands of holes.
  Ring* ring = store.selected_region->rings;
  int i = 0;
  if (store.cache_ring && index >= store.cache_ring_index) {
    ring = store.cache_ring;
    i = store.cache_ring_index;
  }
  for (; ring && i < index; ++i) ring = ring->next;
  if (!ring) return kStoreOutOfRange;
  store.cache_ring = ring;
  store.cache_ring_index = index;
  store.selected_ring = ring;
  store.cursor = ring->first;
  store.cache_vertex = ring->first;
  return ring->vertex_count;
}

int region_store_next_vertex(float* x, float* y, int* code) {
  RegionStore& store = g_region_store;
  zero_vertex_outputs(x, y, code);
  if (!store.initialised) return kStoreNotInitialised;
  if (!store.cursor) return kStoreOutOfRange;
  read_vertex(store, store.cursor, x, y, code);
  store.cursor = store.cursor->next;
  return 0;
}

int region_store_vertex_at(int index, float* x, float* y, int* code) {
  RegionStore& store = g_region_store;
  zero_vertex_outputs(x, y, code);
  if (!store.initialised) return kStoreNotInitialised;
  if (!store.selected_ring || index < 0) return kStoreOutOfRange;
  RingVertex* v = store.selected_ring->first;
  int i = 0;
  if (store.cache_vertex && index >= store.cache_index) {
    v = store.cache_vertex;
    i = store.cache_index;
  }
  while (v && i < index) {
    v = v->next;
    ++i;
  }
  if (!v) return kStoreOutOfRange;
  store.cache_vertex = v;
  store.cache_index = i;
  read_vertex(store, v, x, y, code);
  return 0;
}

int region_store_extremes(int index, float* low_x, float* low_y, float* high_x, float* high_y,
                          float* low_value, float* high_value, int* low_code, int* high_code) {
  RegionStore& store = g_region_store;
  *low_x = *low_y = *high_x = *high_y = *low_value = *high_value = 0.0f;
  *low_code = *high_code = kNoExtremeCode;
  if (!store.initialised || !level_selected(store)) return kStoreNothingSelected;
  const Region* region = region_at(store, store.selected_level, index);
  if (!region) return kStoreNothingSelected;
  *low_x = from_grid(region->low_x, store.grid_scale);
  *low_y = from_grid(region->low_y, store.grid_scale);
  *high_x = from_grid(region->high_x, store.grid_scale);
  *high_y = from_grid(region->high_y, store.grid_scale);
  *low_value = region->low_value;
  *high_value = region->high_value;
  *low_code = region->low_code;
  *high_code = region->high_code;
  return kStoreExtremesFound;
}

void literal_store_release() {
  RegionStore& store = g_region_store;
  if (!store.initialised) return;
  queue_clear(store);
  for (int level = 0; level < store.level_count; ++level) {
    while (store.levels[level]) {
      Region* region = store.levels[level];
      store.levels[level] = region->next;
      free_region(region);
    }
  }
  delete[] store.levels;
  store = kEmptyRegionStore;
}

void literal_store_release_rings(int level) {
  for (Region* region = g_region_store.levels[level]; region; region = region->next) {
    while (region->rings) {
      Ring* ring = region->rings;
      region->rings = ring->next;
      ring_free_vertices(ring);
      delete ring;
    }
    region->ring_count = 0;
  }
}

std::string region_store_check() {
  const RegionStore& store = g_region_store;
  if (store.queue_head || store.queue_tail) return "pair queue not empty";
  if (!store.initialised) return store.levels ? "levels kept while uninitialised" : "";
  if (store.level_count <= 0 || !store.levels) return "no levels";

  std::unordered_set<const void*> seen;
  bool region_selected = !store.selected_region;
  bool ring_selected = !store.selected_ring;
  bool cursor_found = !store.cursor;
  bool cache_found = !store.cache_vertex;
  for (int level = 0; level < store.level_count; ++level) {
    int region_index = 0;
    for (const Region* region = store.levels[level]; region; region = region->next) {
      std::string where = "level " + std::to_string(level) + " region " +
                          std::to_string(region_index++);
      if (!seen.insert(region).second) return where + ": region listed twice";
      if (region == store.selected_region && level == store.selected_level) region_selected = true;
      if (region->min_x > region->max_x || region->min_y > region->max_y) {
        return where + ": empty bounding box";
      }
      int ring_count = 0;
      for (const Ring* ring = region->rings; ring; ring = ring->next) {
        std::string ring_where = where + " ring " + std::to_string(ring_count++);
        if (!seen.insert(ring).second) return ring_where + ": ring listed twice";
        if (ring == store.selected_ring && region == store.selected_region) ring_selected = true;
        if (ring->first && ring->first->previous) return ring_where + ": first vertex has a previous";
        int count = 0;
        for (const RingVertex* v = ring->first; v; v = v->next) {
          if (++count > ring->vertex_count) return ring_where + ": more vertices than counted";
          if (!seen.insert(v).second) return ring_where + ": vertex linked twice";
          if (v->next && v->next->previous != v) return ring_where + ": broken backward link";
          if (v->x < region->min_x || v->x > region->max_x || v->y < region->min_y ||
              v->y > region->max_y) {
            return ring_where + ": vertex outside the bounding box";
          }
          if (ring == store.selected_ring) {
            if (v == store.cursor) cursor_found = true;
            if (v == store.cache_vertex) cache_found = true;
          }
        }
        if (count != ring->vertex_count) return ring_where + ": fewer vertices than counted";
      }
      if (ring_count != region->ring_count) return where + ": ring count wrong";
    }
  }
  if (!region_selected) return "selected region not in the selected level";
  if (!ring_selected) return "selected ring not in the selected region";
  if (!cursor_found || !cache_found) return "read position not in the selected ring";
  return "";
}

void region_store_check_at(const char* engine, const char* boundary) {
  if (!kStoreChecks) return;
  const std::string fault = region_store_check();
  if (fault.empty()) return;
  std::fprintf(stderr, "Regionenspeicher fehlerhaft %s (%s): %s\n", boundary, engine, fault.c_str());
  std::abort();
}
