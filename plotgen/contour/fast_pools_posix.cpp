// fast_pools_posix.cpp — the large blocks behind the fast engine's pools and its
// position index.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "fast_store_internal.h"

// The block is aligned to a huge page when it spans one.
void* map_zeroed(size_t bytes, bool huge) {
  if (!store_may_allocate()) return nullptr;
  if (bytes < kHugePage) return count_block(std::calloc(bytes, 1), bytes);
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
  return count_block(reinterpret_cast<void*>(start), bytes);
}

void free_zeroed(void* block, size_t bytes) {
  if (block == nullptr) return;
  uncount_block(bytes);
  if (bytes < kHugePage) {
    std::free(block);
  } else {
    munmap(block, bytes);
  }
}
