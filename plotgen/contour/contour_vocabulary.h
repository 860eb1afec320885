// contour_vocabulary.h — the words of the contour plots and the values that
// go with them, defined once: the region store, the banding, the finishing
// step and the contour plot driver all use them in this sense and no other.
//
//   level   one band of values, 0 … level count − 1 of the store; a contour
//           plot has kConploLevels: level 0 below the first limit, level i
//           between limits i − 1 and i, the last one above the last limit
//   limit   one of the values L[0] … L[n−1] that separate the levels
//   piece   one polygon of one level handed to region_store_add: read as it
//           stands (job kind 1) or cut from a triangle (job kind 2, banding.h)
//   region  joined pieces of one level; its rings are its boundaries
//   ring    one closed boundary, a list of vertices; the first ring of a
//           region is its outer boundary
//   hole    any further ring of a region, made by region_store_finish
//   vertex  a corner of a ring, held on the store's integer grid
//           (grid units = input units × grid scale, region_rules.h)
//   code    the index of the limit a vertex lies on, or kNoLimit
//   run     a maximal stretch of consecutive ring vertices whose code is the
//           level being drawn: a piece of that level's border (conplo_plot.h)
#pragma once

constexpr int kNoLimit = -1;       // the code of a vertex that lies on no limit
constexpr int kConploLevels = 11;  // levels of a contour plot, 0 to 10
