// contour_test_support.h — looking into the region store from the tests, and
// the meshes the engine tests feed it.
//
// The tests compare rings by their grid points, so that an expected ring is
// written the way the store holds it; areas are summed exactly in integers.
// A generated mesh is named by its seed: every draw comes from one
// std::mt19937 in a fixed order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "banding.h"
#include "contour_engine.h"
#include "region_store.h"
#include "region_store_internal.h"

struct GridPoint {
  int x, y;
  bool operator==(const GridPoint& other) const { return x == other.x && y == other.y; }
};

inline std::ostream& operator<<(std::ostream& out, const GridPoint& p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

/// A vertex to build a ring from by hand.
struct TestVertex {
  int x, y, code;
  float value;
};

/// Starts and ends every test with a released store and no allocation limit,
/// and checks the store's integrity at the end. These tests look at the
/// literal engine's records and allocations, so they run on that engine.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    region_store_release();
    region_store_limit_allocations(-1);
    use_contour_engine(&kLiteralEngine);
  }
  void TearDown() override {
    EXPECT_EQ(region_store_check(), "");
    region_store_limit_allocations(-1);
    region_store_release();
    use_contour_engine(nullptr);
  }
};

inline Region* region_of(int level, int index) {
  Region* region = g_region_store.levels[level];
  for (int i = 0; region && i < index; ++i) region = region->next;
  return region;
}

inline int region_count(int level) {
  int count = 0;
  for (Region* r = g_region_store.levels[level]; r; r = r->next) ++count;
  return count;
}

inline Ring* ring_of(const Region* region, int index) {
  Ring* ring = region->rings;
  for (int i = 0; ring && i < index; ++i) ring = ring->next;
  return ring;
}

inline std::vector<GridPoint> ring_points(const Ring* ring) {
  std::vector<GridPoint> points;
  for (const RingVertex* v = ring->first; v; v = v->next) points.push_back({v->x, v->y});
  return points;
}

inline std::vector<int> ring_codes(const Ring* ring) {
  std::vector<int> codes;
  for (const RingVertex* v = ring->first; v; v = v->next) codes.push_back(v->code);
  return codes;
}

inline std::vector<float> ring_values(const Ring* ring) {
  std::vector<float> values;
  for (const RingVertex* v = ring->first; v; v = v->next) values.push_back(v->value);
  return values;
}

/// Twice the signed area of an open ring, in grid units, exactly.
inline long long doubled_area(const Ring* ring) {
  long long sum = 0;
  for (const RingVertex* v = ring->first; v; v = v->next) {
    const RingVertex* w = v->next ? v->next : ring->first;
    sum += static_cast<long long>(v->x) * w->y - static_cast<long long>(v->y) * w->x;
  }
  return sum;
}

/// Sum of doubled_area over every ring of a level.
inline long long level_area(int level) {
  long long sum = 0;
  for (Region* r = g_region_store.levels[level]; r; r = r->next) {
    for (Ring* ring = r->rings; ring; ring = ring->next) sum += doubled_area(ring);
  }
  return sum;
}

/// Adds a piece given in input units, without codes and values.
inline int add_piece(int level, const std::vector<std::pair<float, float>>& corners) {
  std::vector<float> x, y;
  for (const auto& c : corners) {
    x.push_back(c.first);
    y.push_back(c.second);
  }
  return region_store_add(level, static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
}

/// Appends a region with the given rings, built by hand, to a level of the
/// initialised store (its box and extremes taken from the vertices).
inline Region* put_region(int level, const std::vector<std::vector<TestVertex>>& rings) {
  Region* region = new Region();
  bool first_vertex = true;
  Ring** ring_tail = &region->rings;
  for (const auto& corners : rings) {
    Ring* ring = new Ring();
    RingVertex* last = nullptr;
    for (const TestVertex& c : corners) {
      RingVertex* v = new RingVertex();
      *v = {c.x, c.y, c.code, c.value, 0.0f, 0, last, nullptr};
      (last ? last->next : ring->first) = v;
      last = v;
      ++ring->vertex_count;
      if (first_vertex) {
        region->min_x = region->max_x = region->low_x = region->high_x = c.x;
        region->min_y = region->max_y = region->low_y = region->high_y = c.y;
        region->low_value = region->high_value = c.value;
        region->low_code = region->high_code = c.code;
        first_vertex = false;
      }
      region->min_x = std::min(region->min_x, c.x);
      region->max_x = std::max(region->max_x, c.x);
      region->min_y = std::min(region->min_y, c.y);
      region->max_y = std::max(region->max_y, c.y);
    }
    *ring_tail = ring;
    ring_tail = &ring->next;
    ++region->ring_count;
  }
  Region** tail = &g_region_store.levels[level];
  while (*tail) tail = &(*tail)->next;
  *tail = region;
  return region;
}

/// Grid points of a list of test vertices.
inline std::vector<GridPoint> points_of(const std::vector<TestVertex>& vertices) {
  std::vector<GridPoint> points;
  for (const TestVertex& v : vertices) points.push_back({v.x, v.y});
  return points;
}

/// A triangle with a value at each corner, input units.
struct Triangle {
  float x[3], y[3], value[3];
};

/// One node of a lattice mesh.
struct MeshNode {
  float x, y, value;
};

/// How the squares of a lattice are cut into triangles: for each value of a
/// drawn bit, the square's two triangles, each as three of its corners
/// 0 (i, j), 1 (i + 1, j), 2 (i + 1, j + 1), 3 (i, j + 1). Generators differ
/// in which bit gives which diagonal and in the order of the two triangles.
using SquareCuts = int[2][2][3];

/// Cuts every square of a lattice of nx × ny squares, whose nodes are
/// numbered row by row, into two triangles, drawing one bit per square from
/// `rng`, row by row; `emit(a, b, c)` gets each triangle's node numbers.
template <class Emit>
void cut_squares(std::mt19937& rng, int nx, int ny, const SquareCuts& cuts, Emit emit) {
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const int k00 = j * (nx + 1) + i;
      const int corner[4] = {k00, k00 + 1, k00 + nx + 2, k00 + nx + 1};
      const auto& cut = cuts[rng() % 2];
      for (const auto& t : cut) emit(corner[t[0]], corner[t[1]], corner[t[2]]);
    }
  }
}

/// A lattice of cells × cells squares, each cut into two triangles along a
/// drawn diagonal, both turning the way the lattice does. What the tests'
/// meshes differ in, where the nodes lie and what values they carry, comes
/// from `node(i, j)`: it is called row by row (j outer, i inner, each from 0
/// to cells) and may draw from `rng`; the diagonals are drawn after it.
template <class MakeNode>
std::vector<Triangle> lattice_mesh(std::mt19937& rng, int cells, MakeNode node) {
  std::vector<MeshNode> nodes;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) nodes.push_back(node(i, j));
  }
  static const SquareCuts kCuts = {{{1, 3, 0}, {1, 2, 3}}, {{0, 1, 2}, {0, 2, 3}}};
  std::vector<Triangle> triangles;
  cut_squares(rng, cells, cells, kCuts, [&](int a, int b, int c) {
    Triangle t;
    const int corners[3] = {a, b, c};
    for (int slot = 0; slot < 3; ++slot) {
      const MeshNode& n = nodes[static_cast<size_t>(corners[slot])];
      t.x[slot] = n.x;
      t.y[slot] = n.y;
      t.value[slot] = n.value;
    }
    triangles.push_back(t);
  });
  return triangles;
}

/// Bands every triangle into the store, in order.
inline void band_all(const std::vector<Triangle>& triangles, const std::vector<float>& limits) {
  for (Triangle t : triangles) {
    conplo_band_triangle(t.x, t.y, t.value, static_cast<int>(limits.size()), limits.data());
  }
}
