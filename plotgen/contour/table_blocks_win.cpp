// table_blocks_win.cpp — data table blocks on Windows: large pages need a
// privilege ordinary users lack, so the blocks are committed as they come.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "table_blocks.h"

void* table_block_take() {
  return VirtualAlloc(nullptr, kTableBlockBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void table_block_give(void* block) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}
