// table_blocks_posix.cpp — data table blocks in transparent huge pages.
//
// A huge page more is mapped and both ends trimmed, so that the block
// starts on a huge-page boundary and the kernel can back it by one page.
#include <sys/mman.h>

#include <cstdint>

#include "table_blocks.h"

void* table_block_take() {
  const size_t span = 2 * kTableBlockBytes;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (at + kTableBlockBytes - 1) & ~(kTableBlockBytes - 1);
  if (start > at) munmap(raw, start - at);
  const uintptr_t end = start + kTableBlockBytes;
  if (at + span > end) munmap(reinterpret_cast<void*>(end), at + span - end);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), kTableBlockBytes, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(start);
}

void table_block_give(void* block) {
  if (block != nullptr) munmap(block, kTableBlockBytes);
}
