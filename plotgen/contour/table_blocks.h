// table_blocks.h — the blocks of a contour plot's data table (conplo_data.h).
//
// A table of a large plot is tens of megabytes written once from front to
// back; taken in ordinary pages, the first touch of every 4 KB page costs
// more than the writing itself. So its blocks are huge pages where the
// system gives them (table_blocks_posix.cpp, table_blocks_win.cpp).
#pragma once

#include <cstddef>

/// The bytes of one block: a huge page.
constexpr size_t kTableBlockBytes = size_t{2} << 20;

/// A block of kTableBlockBytes, or nullptr when memory ran out.
void* table_block_take();
/// Gives a block from table_block_take back; nothing for nullptr.
void table_block_give(void* block);
