// region_invariants_test.cpp — what must hold for any input, checked on
// random triangulated meshes and on deliberately broken ones.
//
// Joining two rings at a shared edge, removing a spike and splitting a ring
// at a doubled edge each take out edges that cancel in the area sum, so the
// signed areas of a level's rings always add up exactly (in integers) to the
// areas of the pieces that went in, however the pieces overlap. The pieces'
// areas come from a second run into a store that does not merge.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "contour_test_support.h"
#include "region_store.h"

namespace {

constexpr int kLevels = 11;
constexpr double kScale = 5000.0;

struct Field {
  std::vector<Triangle> triangles;
  std::vector<float> limits;
};

// A lattice of squares of a drawn size, jittered, with a wavy field whose
// values now and then sit exactly on one of ten drawn limits (so that
// crossings fall on corners); an empty band on odd seeds.
Field random_mesh(unsigned seed, int cells) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Field field;
  for (int i = 0; i < 10; ++i) field.limits.push_back(unit(rng) * 20.0f - 10.0f);
  std::sort(field.limits.begin(), field.limits.end());
  if (seed % 2) field.limits[4] = field.limits[3];  // an empty band

  const float step = 0.5f + unit(rng);
  const float a = unit(rng) * 2, b = unit(rng) * 2, c = unit(rng) * 6;
  field.triangles = lattice_mesh(rng, cells, [&](int i, int j) {
    MeshNode node;
    node.x = (i + (unit(rng) - 0.5f) * 0.6f) * step;
    node.y = (j + (unit(rng) - 0.5f) * 0.6f) * step;
    node.value = 9.0f * std::sin(a * node.x + c) * std::cos(b * node.y) + unit(rng);
    if (unit(rng) < 0.15f) node.value = field.limits[rng() % field.limits.size()];
    return node;
  });
  return field;
}

void band_all(const Field& field) { band_all(field.triangles, field.limits); }

// The level's rings run along no edge twice, in the sense of the split:
// no edge v→w with an edge w→v later in the ring, other than right before v.
std::string doubled_edge_in(int level) {
  for (Region* r = g_region_store.levels[level]; r; r = r->next) {
    for (Ring* ring = r->rings; ring; ring = ring->next) {
      const std::vector<GridPoint> p = ring_points(ring);
      const int n = static_cast<int>(p.size());
      for (int i = 0; i < n; ++i) {
        for (int k = 2; k <= n - 2; ++k) {
          if (p[(i + k) % n] == p[(i + 1) % n] && p[(i + k + 1) % n] == p[i]) {
            return "level " + std::to_string(level) + ": edge from vertex " + std::to_string(i) +
                   " runs twice";
          }
        }
      }
    }
  }
  return "";
}

// Feeds the same pieces into a store that keeps them apart and into one that
// merges them, and checks the merged store through splitting and
// simplifying. `banded`: the pieces come from the triangle banding, whose
// codes are those of the level's two limits.
void check_invariants(const std::function<void()>& feed, bool banded) {
  ASSERT_EQ(region_store_init(kLevels, 0, kScale), 0);
  feed();
  long long pieces_area[kLevels];
  int piece_count = 0;
  for (int level = 0; level < kLevels; ++level) {
    pieces_area[level] = level_area(level);
    piece_count += region_count(level);
  }
  region_store_release();
  ASSERT_GT(piece_count, 0);

  ASSERT_EQ(region_store_init(kLevels, kStoreMergeOnAdd, kScale), 0);
  feed();
  ASSERT_EQ(region_store_check(), "");
  int region_total = 0;
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(level_area(level), pieces_area[level]);
    for (Region* r = g_region_store.levels[level]; r; r = r->next) {
      ++region_total;
      // Before finishing a region is one ring, and a sum of pieces' positive
      // areas cannot vanish.
      ASSERT_EQ(r->ring_count, 1);
      EXPECT_GT(doubled_area(r->rings), 0);
      EXPECT_GE(r->rings->vertex_count, 3);
      for (const RingVertex* v = r->rings->first; v && banded; v = v->next) {
        EXPECT_TRUE(v->code == -1 || v->code == level || v->code == level - 1) << v->code;
      }
    }
  }
  EXPECT_LE(region_total, piece_count);

  ASSERT_EQ(region_store_finish(kFinishSplit), 0);
  ASSERT_EQ(region_store_check(), "");
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(level_area(level), pieces_area[level]);
    EXPECT_EQ(doubled_edge_in(level), "");
  }

  ASSERT_EQ(region_store_finish(kFinishSimplify), 0);
  ASSERT_EQ(region_store_check(), "");
  for (int level = 0; level < kLevels; ++level) {
    for (Region* r = g_region_store.levels[level]; r; r = r->next) {
      for (Ring* ring = r->rings; ring; ring = ring->next) {
        EXPECT_GE(ring->vertex_count, 2) << "level " << level;  // emptied rings are gone
      }
    }
  }
  region_store_release();
}

TEST_F(StoreTest, RandomMeshesKeepTheirAreasThroughMergingAndSplitting) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    const Field field = random_mesh(seed, 12);
    check_invariants([&] { band_all(field); }, true);
  }
}

TEST_F(StoreTest, DuplicatedTrianglesKeepTheirAreas) {
  const Field field = random_mesh(7, 10);
  check_invariants([&] {
    band_all(field);
    band_all(field);
  }, true);
}

TEST_F(StoreTest, OverlappingMeshesKeepTheirAreas) {
  const Field field = random_mesh(8, 10);
  Field shifted = field;
  for (Triangle& t : shifted.triangles) {
    for (int k = 0; k < 3; ++k) {
      t.x[k] += 0.75f;
      t.y[k] += 0.5f;
    }
  }
  check_invariants([&] {
    band_all(field);
    band_all(shifted);
  }, true);
}

TEST_F(StoreTest, SliversAndNeedlesKeepTheirAreas) {
  Field field = random_mesh(9, 8);
  const size_t count = field.triangles.size();
  for (size_t i = 0; i < count; i += 3) {
    Triangle t = field.triangles[i];
    Triangle sliver = t;  // third corner on the first edge
    sliver.x[2] = (t.x[0] + t.x[1]) * 0.5f;
    sliver.y[2] = (t.y[0] + t.y[1]) * 0.5f;
    Triangle needle = t;  // two corners within a grid unit
    needle.x[1] = t.x[0] + 0.00001f;
    needle.y[1] = t.y[0];
    field.triangles.push_back(sliver);
    field.triangles.push_back(needle);
  }
  check_invariants([&] { band_all(field); }, true);
}

// Pieces of any shape on a small lattice: self-touching, self-crossing,
// with spikes, repeated and overlapping corners.
TEST_F(StoreTest, RandomPolygonsOnASmallLatticeKeepTheirAreas) {
  for (unsigned seed : {11u, 12u, 13u, 14u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::vector<int> levels;
    std::vector<std::vector<float>> xs, ys;
    for (int i = 0; i < 300; ++i) {
      const int n = 3 + static_cast<int>(rng() % 6);
      std::vector<float> x, y;
      for (int k = 0; k < n; ++k) {
        x.push_back(static_cast<float>(rng() % 5) * 0.5f);
        y.push_back(static_cast<float>(rng() % 5) * 0.5f);
      }
      levels.push_back(static_cast<int>(rng() % 3));
      xs.push_back(x);
      ys.push_back(y);
    }
    check_invariants([&] {
      for (size_t i = 0; i < levels.size(); ++i) {
        region_store_add(levels[i], static_cast<int>(xs[i].size()), xs[i].data(), ys[i].data(),
                         nullptr, nullptr);
      }
    }, false);
  }
}

}  // namespace
