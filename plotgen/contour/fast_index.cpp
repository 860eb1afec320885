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
    if (i == kNone || v->v.link == 0) return;
    const uint32_t number = pool_->number(v);
    if (v->v.link != number) {
      unlink(v, number)->v.link = v->v.link;
      if (slots_[i].number == number) slots_[i].number = v->v.link;
      v->v.link = 0;
      return;
    }
    v->v.link = 0;  // the last one there: the slot goes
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
    if (i == kNone || from->v.link == 0) return;
    const uint32_t number_from = pool_->number(from), number_to = pool_->number(to);
    if (from->v.link == number_from) {
      to->v.link = number_to;
    } else {
      unlink(from, number_from)->v.link = number_to;
      to->v.link = from->v.link;
    }
    if (slots_[i].number == number_from) slots_[i].number = number_to;
    from->v.link = 0;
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
