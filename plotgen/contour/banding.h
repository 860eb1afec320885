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

/// The same banding, with only the pieces of levels first … end − 1 handed
/// to the store: in the same order and with the same corners as those
/// conplo_band_triangle gives them, so a plot may be built a few levels at
/// a time. Returns kStoreNoMemory, kStoreOutOfRange as above, else 0.
int conplo_band_triangle_levels(float x[3], float y[3], float value[3], int n,
                                const float* limits, int first_level, int end_level);

/// The lowest and highest level of the pieces the banding cuts the triangle
/// into (corners as conplo_band_triangle takes them, left as they are);
/// false when it gives none (values or limits that are not numbers, n < 1).
bool conplo_triangle_levels(const float value[3], int n, const float* limits, int* low,
                            int* high);
