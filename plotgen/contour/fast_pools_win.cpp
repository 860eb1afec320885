// fast_pools_win.cpp — the large blocks behind the fast engine's pools and its
// position index, on Windows.
//
// The vertex pool finds a vertex's chunk by rounding its address down to a
// huge page, so a block that spans one must start on a huge-page boundary.
// VirtualAlloc only promises its 64 KB allocation granularity: a block taken
// as it comes would be refused by the pool, and every contour plot that needs
// a second vertex chunk would fail. So the block is reserved and committed a
// huge page larger than asked and handed out from its first aligned byte;
// free_zeroed finds the start of the reservation again through VirtualQuery.
// Large pages (MEM_LARGE_PAGES) need a privilege ordinary users lack, so the
// `huge` hint is not acted on.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "fast_store_internal.h"

void* map_zeroed(size_t bytes, bool huge) {
  (void)huge;
  if (!store_may_allocate()) return nullptr;
  if (bytes < kHugePage) return count_block(std::calloc(bytes, 1), bytes);
  // Committed pages arrive zeroed and take physical memory only when touched,
  // so the unused head and tail cost address space, not memory.
  const size_t span = bytes + kHugePage;
  void* raw = VirtualAlloc(nullptr, span, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (raw == nullptr) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (at + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  return count_block(reinterpret_cast<void*>(start), bytes);
}

void free_zeroed(void* block, size_t bytes) {
  if (block == nullptr) return;
  uncount_block(bytes);
  if (bytes < kHugePage) {
    std::free(block);
    return;
  }
  // Only the whole reservation can be released, from its own start.
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(block, &info, sizeof info) == 0) return;
  VirtualFree(info.AllocationBase, 0, MEM_RELEASE);
}
