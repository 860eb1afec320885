// banding.h — cutting a triangle of corner values into level pieces.
//
// The field varies linearly inside the triangle; the limits L[0] … L[n−1]
// cut it into pieces that each lie in one band (level 0 below L[0], level i
// between L[i−1] and L[i], level n above L[n−1]), and every piece goes to the
// region store at its level. Each corner of a piece carries its value and the
// index of the limit it lies on (or kNoLimit).
#pragma once

/// Bands one triangle: x, y and value of its three corners (reordered in
/// place by value), the number of limits n ≥ 1 and the limits, expected
/// ascending. Returns the result of the last region_store_add call, or
/// kStoreOutOfRange when n < 1 or the corner values are not numbers. When the
/// store runs out of memory the banding stops there and returns
/// kStoreNoMemory; other rejected pieces are just missing.
int conplo_band_triangle(float x[3], float y[3], float value[3], int n, const float* limits);
