// fast_store.cpp — the fast engine: its state and its entry points, which
// add, merge, finish and release with the results of the literal engine, in
// time near linear in the pieces (the phases are in fast_merge.cpp and
// fast_finish.cpp, see fast_store_internal.h).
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
#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "contour_engine.h"
#include "fast_levels.h"
#include "fast_store_internal.h"
#include "region_store.h"
#include "region_rules.h"
#include "region_store_internal.h"

namespace {

// Every level has a state of its own (pools, index, scratch): a piece joins
// only regions of its level, so the levels can be built on any thread, and a
// level's memory can be given back as soon as it is written. Without
// workers the calling thread switches to the level of each call.
std::vector<std::unique_ptr<FastState>> g_states;

// The workers while the levels are built side by side, else none, and the
// threads they and the adding thread make.
LevelWorkers* g_workers = nullptr;
int g_threads = 1;

FastState* level_state(int level) { return g_states[static_cast<size_t>(level)].get(); }

// The bytes of the engine's blocks (see map_zeroed), for tests.
std::atomic<size_t> g_block_bytes{0};

}  // namespace

void* count_block(void* block, size_t bytes) {
  if (block != nullptr) g_block_bytes += bytes;
  return block;
}

void uncount_block(size_t bytes) { g_block_bytes -= bytes; }

size_t fast_store_block_bytes() { return g_block_bytes; }

void give_up_levels() {
  RegionStore& store = g_region_store;
  for (int level = fast_state()->first_level; level < fast_state()->end_level; ++level) {
    store.levels[level] = nullptr;
  }
  for (FastRegion*& tail : fast_state()->tails) tail = nullptr;
  fast_state()->failed = true;
}

void release_scratch(FastRing* ring) {
  FinishScratch* s = ring->finish;
  if (s == nullptr) return;
  s->doubled.clear();
  s->by_x.clear();
  s->by_y.clear();
  fast_state()->scratch.give(s);
  ring->finish = nullptr;  // only once the pool holds it: give may run out of memory
}

void free_ring_record(FastRing* ring) {
  ring->spiky.clear();
  release_scratch(ring);
  fast_state()->rings.give(ring);
}

namespace {

// The state of every level; false when memory ran out (the states made so
// far stay in g_states for release).
bool make_states(int level_count, double grid_scale) {
  g_states.reserve(static_cast<size_t>(level_count));
  for (int level = 0; level < level_count; ++level) {
    if (!store_may_allocate()) return false;
    auto state = std::make_unique<FastState>();
    state->first_level = level;
    state->end_level = level + 1;
    state->scale_fits_double = scale_fits_double(grid_scale);
    state->index.reserve(static_cast<size_t>(level_count));
    for (int l = 0; l < level_count; ++l) state->index.emplace_back(&state->vertices);
    state->tails.assign(static_cast<size_t>(level_count), nullptr);
    g_states.push_back(std::move(state));
  }
  return true;
}

// Starts the workers; throws std::bad_alloc. Without a thread to start, the
// store is built on the calling thread.
void start_workers(int threads) {
  auto workers = std::make_unique<LevelWorkers>();
  std::vector<FastState*> states;
  for (const auto& state : g_states) states.push_back(state.get());
  if (workers->start(states, threads)) {
    g_workers = workers.release();
    g_threads = threads;
  }
}

void drop_states() {
  if (g_workers != nullptr) {
    g_workers->stop();
    delete g_workers;
    g_workers = nullptr;
  }
  g_threads = 1;
  fast_state() = nullptr;
  g_states.clear();
  g_states.shrink_to_fit();
}

int fast_init(int level_count, int flags, double grid_scale) {
  RegionStore& store = g_region_store;
  if (store.initialised) return kStoreAlreadyInitialised;
  if (level_count <= 0 || grid_scale == 0.0) return kStoreOutOfRange;
  Region** levels = store_may_allocate() ? new (std::nothrow) Region*[level_count]() : nullptr;
  try {
    if (levels == nullptr || !make_states(level_count, grid_scale)) throw std::bad_alloc();
    const int threads = (flags & kStoreThreaded) ? std::min(contour_threads(), level_count) : 1;
    if (threads > 1) start_workers(threads);
  } catch (const std::bad_alloc&) {
    delete[] levels;
    drop_states();
    return kStoreNoMemory;
  }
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
  if (g_workers != nullptr) g_workers->abandon();
  for (int level = 0; level < store.level_count; ++level) {
    FastState* state = level_state(level);
    store.levels[level] = nullptr;
    for (FastRegion*& tail : state->tails) tail = nullptr;
    state->failed = true;
  }
  clear_selected_records(store);
  store.selected_level = -1;
}

int fast_add(int level, int n, const float* x, const float* y, const int* codes,
             const float* values) {
  RegionStore& store = g_region_store;
  if (n < 3 || level < 0 || level >= store.level_count || !x || !y) return kStoreOutOfRange;
  try {
    if (g_workers != nullptr) {
      // Checked as add_piece would, and queued.
      if (g_workers->failed()) {
        give_up();
        return kStoreNoMemory;
      }
      clear_selected_records(store);
      g_workers->add(level, n, x, y, codes, values);
      return 0;
    }
    fast_state() = level_state(level);
    if (fast_state()->failed) return kStoreNoMemory;
    clear_selected_records(store);
    return add_piece(level, n, x, y, codes, values);
  } catch (const std::bad_alloc&) {
    give_up();
    return kStoreNoMemory;
  }
}

void fast_release() {
  RegionStore& store = g_region_store;
  if (!store.initialised) return;
  drop_states();
  delete[] store.levels;
  store = kEmptyRegionStore;
}

int fast_finish(int first_level, int end_level, int flags) {
  RegionStore& store = g_region_store;
  try {
    if (g_workers != nullptr) {
      if (!g_workers->failed()) clear_selected_records(store);
      if (g_workers->finish(flags, first_level, end_level)) return 0;
      give_up();
      return kStoreNoMemory;
    }
    if (!level_state(0)->failed) clear_selected_records(store);
    for (int level = first_level; level < end_level; ++level) {
      fast_state() = level_state(level);
      // Each level simplifies with node chunks of its own, as on a worker.
      fast_forget_nodes();
      if (finish_store(flags) == kStoreNoMemory) return kStoreNoMemory;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    give_up();
    return kStoreNoMemory;
  }
}

// A written level's rings and vertices go back to the system with the
// level's pools; its regions stay, with their boxes and extremes.
void fast_release_rings(int level) {
  if (g_workers != nullptr) g_workers->settle(level);
  FastState* state = level_state(level);
  for (Region* region = g_region_store.levels[level]; region; region = region->next) {
    region->rings = nullptr;
    region->ring_count = 0;
  }
  fast_state() = state;
  state->rings.clear();
  state->scratch.clear();
  state->vertices.clear();
  drop_index();
  state->index_dropped = true;
  fast_state() = nullptr;
  for (auto* scratch : {&state->made, &state->piece_vertices}) StoreVector<FastVertex*>().swap(*scratch);
  StoreVector<Corner>().swap(state->corners);
  StoreVector<Found>().swap(state->found);
  StoreVector<std::pair<int, int>>().swap(state->edges);
  StoreVector<Pair>().swap(state->queue);
  StoreVector<Pair>().swap(state->waiting);
  StoreVector<SimplifyEntry>().swap(state->entries);
}

// As many levels at once as there are threads to build them: more would
// only hold more of the plot in memory.
int fast_levels_at_once() { return g_threads; }

}  // namespace

const ContourEngine kFastEngine = {"fast",        fast_init,          fast_add,
                                   fast_finish,   fast_release,       fast_release_rings,
                                   fast_levels_at_once};
