// conplo_data.cpp — the data block of a contour plot held as read, and
// handed to the region store a few levels at a time (see conplo_data.h).
//
// A group of levels skips the triangles whose pieces all lie outside it,
// found from their values as the banding would walk them, without banding
// them; the rest are banded in full and only the pieces of the group go to
// the store.
#include "conplo_data.h"

#include "banding.h"
#include "region_store.h"

bool conplo_data_add_triangle(ConploData* data, const float x[3], const float y[3],
                              const float value[3]) {
  return data->triangles.push_back(
      {{x[0], x[1], x[2]}, {y[0], y[1], y[2]}, {value[0], value[1], value[2]}});
}

bool conplo_data_add_piece(ConploData* data, int level, int n, const float* x, const float* y) {
  // The corners first: a piece without all of them is not kept.
  for (int i = 0; i < n; ++i) {
    if (!data->corners.push_back({x[i], y[i]})) return false;
  }
  return data->pieces.push_back({static_cast<uint8_t>(level), static_cast<uint8_t>(n)});
}

int conplo_data_add_levels(const ConploData& data, int first_level, int end_level) {
  if (data.triangles.size() > 0) {
    return data.triangles.each([&](const DataTriangle& t) {
      int low = 0, high = 0;
      if (!conplo_triangle_levels(t.value, data.limit_count, data.limits, &low, &high) ||
          high < first_level || low >= end_level) {
        return 0;
      }
      float x[3] = {t.x[0], t.x[1], t.x[2]};
      float y[3] = {t.y[0], t.y[1], t.y[2]};
      float value[3] = {t.value[0], t.value[1], t.value[2]};
      const int rc = conplo_band_triangle_levels(x, y, value, data.limit_count, data.limits,
                                                 first_level, end_level);
      return rc == kStoreNoMemory ? rc : 0;
    });
  }
  size_t at = 0;  // the first corner of the piece
  return data.pieces.each([&](const DataPiece& p) {
    const size_t first = at;
    at += p.corner_count;
    if (p.level < first_level || p.level >= end_level) return 0;
    float x[21], y[21];
    for (int i = 0; i < p.corner_count; ++i) {
      const DataCorner& c = data.corners[first + static_cast<size_t>(i)];
      x[i] = c.x;
      y[i] = c.y;
    }
    // A piece the store rejects as degenerate or out of range is just missing.
    return region_store_add(p.level, p.corner_count, x, y, nullptr, nullptr) == kStoreNoMemory
               ? kStoreNoMemory
               : 0;
  });
}
