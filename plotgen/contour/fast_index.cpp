// fast_index.cpp — the fast engine's position index: removing a vertex,
// growing the table, and giving the index back and building it again around
// finishing. Looking up and inserting, the steps every piece takes many
// times, are in fast_store_internal.h.
#include <cstdint>
#include <memory>
#include <utility>

#include "fast_store_internal.h"

uint64_t g_hash_multiplier = kHashMultiplier;

void PositionIndex::erase(FastVertex* v) {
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

void PositionIndex::replace(FastVertex* from, FastVertex* to) {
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

void PositionIndex::grow() {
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

void ensure_index() {
  if (!fast_state()->index_dropped) return;
  fast_state()->index_dropped = false;
  const RegionStore& store = g_region_store;
  for (int level = fast_state()->first_level; level < fast_state()->end_level; ++level) {
    for (Region* region = store.levels[level]; region; region = region->next) {
      for (Ring* ring = region->rings; ring; ring = ring->next) {
        for (RingVertex* v = ring->first; v; v = v->next) fast_state()->index[level].insert(fv(v));
      }
    }
  }
}

void drop_index() {
  for (PositionIndex& index : fast_state()->index) index = PositionIndex(&fast_state()->vertices);
  fast_state()->index_dropped = true;
}

void fast_store_set_hash_multiplier(uint64_t multiplier) {
  g_hash_multiplier = multiplier == 0 ? kHashMultiplier : multiplier;
}
