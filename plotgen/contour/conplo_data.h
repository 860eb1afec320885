// conplo_data.h — the data block of a contour plot, held as read, so that
// its levels can be built a few at a time.
//
// A level's regions are written whole before the next level's, and a piece
// joins only regions of its own level; so the regions of all levels need
// not be in memory at once. The data block is read once into this compact
// table (kind 2: each triangle's corners and values, 36 bytes; kind 1: each
// piece's level and corners), and the levels are then handed to the region
// store a group at a time, every level seeing exactly the pieces, in
// exactly the order, that reading them straight into the store would give.
// The words (level, piece) are those of contour_vocabulary.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "table_blocks.h"

/// Records in blocks that never move (table_blocks.h): growing takes one
/// more block, never a copy of the whole. T must be trivially copyable.
template <class T>
class BlockList {
 public:
  static constexpr size_t kBlockItems = kTableBlockBytes / sizeof(T);

  BlockList() = default;
  BlockList(const BlockList&) = delete;
  BlockList& operator=(const BlockList&) = delete;
  ~BlockList() { clear(); }

  /// False when there is no memory for another block.
  bool push_back(const T& item) {
    if (size_ % kBlockItems == 0) {
      T* block = static_cast<T*>(table_block_take());
      if (block == nullptr) return false;
      try {
        blocks_.push_back(block);
      } catch (const std::bad_alloc&) {
        table_block_give(block);
        return false;
      }
    }
    blocks_.back()[size_ % kBlockItems] = item;
    ++size_;
    return true;
  }
  size_t size() const { return size_; }
  void clear() {
    for (T* block : blocks_) table_block_give(block);
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
  }
  const T& operator[](size_t i) const { return blocks_[i / kBlockItems][i % kBlockItems]; }
  /// Calls fn(item) for every item in order, and stops at the first that
  /// returns non-zero, with that result; 0 after the last.
  template <class Fn>
  int each(Fn fn) const {
    for (size_t b = 0; b < blocks_.size(); ++b) {
      const size_t end = b + 1 < blocks_.size() ? kBlockItems : size_ - b * kBlockItems;
      const T* block = blocks_[b];
      for (size_t i = 0; i < end; ++i) {
        if (const int rc = fn(block[i])) return rc;
      }
    }
    return 0;
  }

 private:
  std::vector<T*> blocks_;
  size_t size_ = 0;
};

/// One triangle of kind 2 as read.
struct DataTriangle {
  float x[3], y[3], value[3];  // structure units; field values
};

/// One piece of kind 1: its level and its corners' count; the corners
/// follow those of the pieces before it in ConploData::corners.
struct DataPiece {
  uint8_t level;
  uint8_t corner_count;  // 3 … 21
};

struct DataCorner {
  float x, y;  // structure units
};

constexpr int kDataMaxLimits = 22;  // limits of a kind-2 job

/// The data block of one plot.
struct ConploData {
  // While the store's regions take little memory, the pieces also go into
  // the store as they are read, every level at once; the table is then
  // needed only if they grow past `stream_bytes` (see conplo_plot.cpp).
  bool streaming = false;
  size_t stream_bytes = 0;
  int limit_count = 0;  // kind 2: limits
  float limits[kDataMaxLimits] = {};
  BlockList<DataTriangle> triangles;  // kind 2, in reading order
  BlockList<DataPiece> pieces;        // kind 1, in reading order
  BlockList<DataCorner> corners;      // kind 1, piece after piece
};

/// Kind 2: keeps a triangle (corners as read); false without memory.
bool conplo_data_add_triangle(ConploData* data, const float x[3], const float y[3],
                              const float value[3]);
/// Kind 1: keeps a piece of n corners (3 ≤ n ≤ 21) at `level` (0 … 255);
/// false without memory.
bool conplo_data_add_piece(ConploData* data, int level, int n, const float* x, const float* y);

/// Hands the pieces of levels first … end − 1 to the region store in the
/// order they were read (kind 2: as the banding cuts them). Returns 0, or
/// kStoreNoMemory when the store ran out of memory (the rest is not added).
int conplo_data_add_levels(const ConploData& data, int first_level, int end_level);
