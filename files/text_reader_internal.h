// text_reader_internal.h — a knob for the reader's tests.
//
// The reader takes its input in large blocks; the tests make the blocks a
// few bytes long so that numbers, lines and tokens straddle block ends.
#pragma once

#include <cstddef>

/// Bytes read from the source at a time by every reader opened afterwards;
/// 0 restores the normal size.
void text_reader_set_block_size(size_t size);
