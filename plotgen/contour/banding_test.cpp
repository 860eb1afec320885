// banding_test.cpp — cutting triangles into level pieces.
//
// The pieces go to a store that does not merge, so each piece stays a region
// of its own and can be compared as the store holds it: on the grid of 5000
// units per input unit and turned counter-clockwise.
#include "banding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "contour_test_support.h"
#include "region_store.h"

namespace {

using Points = std::vector<GridPoint>;

constexpr double kScale = 5000.0;

class BandingTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(region_store_init(11, 0, kScale), 0);
  }
};

int grid(float coordinate) { return static_cast<int>(static_cast<long double>(coordinate) * kScale); }

struct PieceCase {
  int level;
  Points ring;
  std::vector<int> codes;
  std::vector<float> values;
};

TEST_F(BandingTest, TriangleAcrossFiveLimitsGivesSixPieces) {
  float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0, 4, 8};
  const float limits[] = {1, 2, 3, 5, 7};
  EXPECT_EQ(conplo_band_triangle(x, y, value, 5, limits), 0);

  // Every piece of this triangle is clockwise as made, so each is stored
  // reversed: its first vertex is its last corner.
  const PieceCase pieces[] = {
      {0, {{5000, 0}, {0, 2500}, {0, 0}}, {0, 0, -1}, {1, 1, 0}},
      {1, {{10000, 0}, {0, 5000}, {0, 2500}, {5000, 0}}, {1, 1, 0, 0}, {2, 2, 1, 1}},
      {2, {{15000, 0}, {0, 7500}, {0, 5000}, {10000, 0}}, {2, 2, 1, 1}, {3, 3, 2, 2}},
      {3,
       {{15000, 5000}, {0, 12500}, {0, 7500}, {15000, 0}, {20000, 0}},
       {3, 3, 2, 2, -1},
       {5, 5, 3, 3, 4}},
      {4, {{5000, 15000}, {0, 17500}, {0, 12500}, {15000, 5000}}, {4, 4, 3, 3}, {7, 7, 5, 5}},
      {5, {{0, 20000}, {0, 17500}, {5000, 15000}}, {-1, 4, 4}, {8, 7, 7}},
  };
  long long total = 0;
  for (const PieceCase& piece : pieces) {
    SCOPED_TRACE(piece.level);
    ASSERT_EQ(region_count(piece.level), 1);
    const Ring* ring = region_of(piece.level, 0)->rings;
    EXPECT_EQ(ring_points(ring), piece.ring);
    EXPECT_EQ(ring_codes(ring), piece.codes);
    EXPECT_EQ(ring_values(ring), piece.values);
    total += doubled_area(ring);
  }
  EXPECT_EQ(total, 2LL * 8 * 5000 * 5000);  // the triangle's area, 8
  for (int level = 6; level < 11; ++level) EXPECT_EQ(region_count(level), 0);
}

struct OrderCase {
  float values[3];
  int order[3];  // input corner at each place after sorting
};

TEST_F(BandingTest, CornersAreOrderedByThreeCompareAndSwaps) {
  const OrderCase cases[] = {
      {{5, 1, 3}, {1, 2, 0}}, {{3, 2, 1}, {2, 1, 0}}, {{2, 2, 1}, {2, 1, 0}},
      {{2, 1, 2}, {1, 0, 2}}, {{1, 2, 2}, {0, 1, 2}}, {{1, 1, 1}, {0, 1, 2}},
  };
  const float in_x[] = {10, 20, 30}, in_y[] = {1, 2, 3};
  const float limit = 100;
  for (const OrderCase& c : cases) {
    float x[] = {in_x[0], in_x[1], in_x[2]}, y[] = {in_y[0], in_y[1], in_y[2]};
    float value[] = {c.values[0], c.values[1], c.values[2]};
    conplo_band_triangle(x, y, value, 1, &limit);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(x[k], in_x[c.order[k]]);
      EXPECT_EQ(y[k], in_y[c.order[k]]);
      EXPECT_EQ(value[k], c.values[c.order[k]]);
    }
  }
}

struct WholeCase {
  const char* name;
  float values[3];
  std::vector<float> limits;
  int level;
  std::vector<int> codes;  // of the stored corners (0,0), (4,0), (0,4)
};

// Corners chosen so that the piece is made counter-clockwise and is stored
// as made.
TEST_F(BandingTest, TriangleWithinOneBandIsOnePiece) {
  const WholeCase cases[] = {
      // Made as P1, P0, P2: (0,0) has the middle value.
      {"all below the first limit", {1, 0, 2}, {5, 6}, 0, {-1, -1, -1}},
      // Made as P0, P1, P2; corners on the last limit carry its index.
      {"all at or above the last limit", {5, 6, 7}, {1, 5}, 2, {1, -1, -1}},
      {"above the last of one limit", {5, 6, 7}, {3}, 1, {-1, -1, -1}},
  };
  const float in_x[] = {0, 4, 0}, in_y[] = {0, 0, 4};
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    float x[] = {in_x[0], in_x[1], in_x[2]}, y[] = {in_y[0], in_y[1], in_y[2]};
    float value[] = {c.values[0], c.values[1], c.values[2]};
    EXPECT_EQ(conplo_band_triangle(x, y, value, static_cast<int>(c.limits.size()), c.limits.data()),
              0);
    for (int level = 0; level < 11; ++level) {
      ASSERT_EQ(region_count(level), level == c.level ? 1 : 0) << level;
    }
    const Ring* ring = region_of(c.level, 0)->rings;
    EXPECT_EQ(ring_points(ring), (Points{{0, 0}, {20000, 0}, {0, 20000}}));
    EXPECT_EQ(ring_codes(ring), c.codes);
    region_store_release();
    ASSERT_EQ(region_store_init(11, 0, kScale), 0);
  }
}

TEST_F(BandingTest, SingleLimitGivesNoCodes) {
  float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0, 4, 8};
  const float limit = 2;
  EXPECT_EQ(conplo_band_triangle(x, y, value, 1, &limit), 0);
  ASSERT_EQ(region_count(0), 1);
  ASSERT_EQ(region_count(1), 1);
  // Below: P0, A, B reversed. Above: P1, B, A, P2 reversed.
  EXPECT_EQ(ring_points(region_of(0, 0)->rings), (Points{{10000, 0}, {0, 5000}, {0, 0}}));
  EXPECT_EQ(ring_points(region_of(1, 0)->rings),
            (Points{{0, 20000}, {0, 5000}, {10000, 0}, {20000, 0}}));
  EXPECT_EQ(ring_codes(region_of(0, 0)->rings), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(ring_codes(region_of(1, 0)->rings), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(BandingTest, LimitAtTheMiddleValueRepeatsTheMiddleCornerOnce) {
  float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0, 4, 8};
  const float limits[] = {4, 9};
  EXPECT_EQ(conplo_band_triangle(x, y, value, 2, limits), 0);
  // Made as P1, P0, A, B with B on P1: the repeat is dropped, the rest reversed.
  ASSERT_EQ(region_count(0), 1);
  EXPECT_EQ(ring_points(region_of(0, 0)->rings), (Points{{0, 10000}, {0, 0}, {20000, 0}}));
  EXPECT_EQ(ring_codes(region_of(0, 0)->rings), (std::vector<int>{0, -1, 0}));
  ASSERT_EQ(region_count(1), 1);
  EXPECT_EQ(ring_points(region_of(1, 0)->rings), (Points{{0, 20000}, {0, 10000}, {20000, 0}}));
}

struct StraightEdgeCase {
  const char* name;
  float x[3], y[3];
  bool vertical;  // the edge from corner 0 to corner 2 keeps x, else y
};

TEST_F(BandingTest, CrossingsOnAStraightEdgeKeepItsCoordinate) {
  const StraightEdgeCase cases[] = {
      {"vertical", {1.2345f, 3.71f, 1.2345f}, {0.13f, 1.7f, 3.3f}, true},
      {"horizontal", {0.13f, 1.7f, 3.3f}, {1.2345f, 3.71f, 1.2345f}, false},
  };
  const float limits[] = {0.7f, 1.3f, 2.9f};
  for (const StraightEdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    float x[] = {c.x[0], c.x[1], c.x[2]}, y[] = {c.y[0], c.y[1], c.y[2]};
    float value[] = {0.0f, 1.1f, 3.0f};
    conplo_band_triangle(x, y, value, 3, limits);
    const int edge = grid(c.vertical ? c.x[0] : c.y[0]);
    int on_edge = 0;
    for (int level = 0; level < 4; ++level) {
      ASSERT_EQ(region_count(level), 1);
      for (const GridPoint& p : ring_points(region_of(level, 0)->rings)) {
        const int along = c.vertical ? p.x : p.y;
        EXPECT_TRUE(along == edge || std::abs(along - edge) > 2) << p;
        if (along == edge) ++on_edge;
      }
    }
    // The two corners in the pieces that hold them, and each of the three
    // crossings in the two pieces beside it.
    EXPECT_EQ(on_edge, 2 + 3 * 2);
    region_store_release();
    ASSERT_EQ(region_store_init(11, 0, kScale), 0);
  }
}

TEST_F(BandingTest, NeighbouringTrianglesJoinIntoOneRegionPerLevel) {
  region_store_release();
  ASSERT_EQ(region_store_init(11, kStoreMergeOnAdd, kScale), 0);
  const float limits[] = {0.3f, 1.17f, 2.05f, 3.6f};
  // Two triangles on the diagonal from (0.37, 0.11) to (1.91, 1.53), given in
  // different corner orders; along the diagonal the values run from 0 to 4.
  float x1[] = {1.91f, 0.37f, 1.88f}, y1[] = {1.53f, 0.11f, 0.02f}, v1[] = {4.0f, 0.0f, 2.6f};
  float x2[] = {0.37f, 0.41f, 1.91f}, y2[] = {0.11f, 1.49f, 1.53f}, v2[] = {0.0f, 1.9f, 4.0f};
  conplo_band_triangle(x1, y1, v1, 4, limits);
  conplo_band_triangle(x2, y2, v2, 4, limits);
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(region_count(level), 1);
    EXPECT_EQ(region_of(level, 0)->ring_count, 1);
  }
}

TEST_F(BandingTest, LevelsBeyondTheStoreAreLost) {
  float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0, 6, 13};
  const float limits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The last piece, at level 12, is refused; so is the one at level 11.
  EXPECT_EQ(conplo_band_triangle(x, y, value, 12, limits), kStoreOutOfRange);
  for (int level = 0; level < 11; ++level) EXPECT_EQ(region_count(level), 1) << level;
}

TEST_F(BandingTest, ValuesThatAreNotNumbersAddNothingHarmful) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float limits[] = {1, 2};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0.5f, 1.5f, 2.5f};
    value[k] = nan;
    conplo_band_triangle(x, y, value, 2, limits);
    EXPECT_EQ(region_store_check(), "");
  }
  float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0, 1, 2};
  EXPECT_EQ(conplo_band_triangle(x, y, value, 0, limits), kStoreOutOfRange);
}

// Every piece of a level as the store holds it, in order: grid points,
// codes and values.
std::string pieces_of(int level) {
  std::string text;
  for (Region* region = g_region_store.levels[level]; region; region = region->next) {
    for (Ring* ring = region->rings; ring; ring = ring->next) {
      for (RingVertex* v = ring->first; v; v = v->next) {
        text += std::to_string(v->x) + " " + std::to_string(v->y) + " " + std::to_string(v->code) +
                " " + std::to_string(v->value) + ", ";
      }
      text += "\n";
    }
  }
  return text;
}

// Triangles of drawn corners whose values are often exactly a limit, now
// and then not a number.
std::vector<Triangle> drawn_triangles(int count) {
  std::mt19937 rng(7);
  const float values[] = {-2.0f, -1.0f, -0.25f, 0.0f, 0.5f, 1.25f, 2.0f, 3.0f, 4.5f};
  std::vector<Triangle> triangles;
  for (int k = 0; k < count; ++k) {
    Triangle t;
    for (int c = 0; c < 3; ++c) {
      t.x[c] = 0.1f * static_cast<float>(rng() % 200);
      t.y[c] = 0.1f * static_cast<float>(rng() % 200);
      t.value[c] = rng() % 4 == 0 ? values[rng() % 9] : -2.5f + 0.001f * static_cast<float>(rng() % 7500);
    }
    if (k % 97 == 0) t.value[k % 3] = std::numeric_limits<float>::quiet_NaN();
    triangles.push_back(t);
  }
  return triangles;
}

TEST_F(BandingTest, AGroupOfLevelsGetsItsPiecesAsIfAllWereBanded) {
  const std::vector<Triangle> triangles = drawn_triangles(400);
  const float limits[] = {-1.0f, 0.0f, 0.5f, 2.0f, 3.0f};  // levels 0 ... 5
  band_all(triangles, {limits, limits + 5});
  std::vector<std::string> whole;
  for (int level = 0; level <= 5; ++level) whole.push_back(pieces_of(level));
  ASSERT_FALSE(whole[0].empty());
  ASSERT_FALSE(whole[5].empty());

  for (const int group : {1, 2, 4}) {
    SCOPED_TRACE(group);
    region_store_release();
    ASSERT_EQ(region_store_init(11, 0, kScale), 0);
    for (int first = 0; first <= 5; first += group) {
      for (Triangle t : triangles) {
        conplo_band_triangle_levels(t.x, t.y, t.value, 5, limits, first, first + group);
      }
    }
    for (int level = 0; level <= 5; ++level) EXPECT_EQ(pieces_of(level), whole[level]) << level;
  }
}

TEST_F(BandingTest, ATrianglesLevelsAreThoseItsPiecesLieIn) {
  const float limits[] = {-1.0f, 0.0f, 0.5f, 2.0f, 3.0f};
  int exact = 0;  // triangles whose levels are just those of the store
  for (const Triangle& triangle : drawn_triangles(200)) {
    region_store_release();
    ASSERT_EQ(region_store_init(11, 0, kScale), 0);
    int low = 99, high = -1;
    for (int level = 0; level <= 5; ++level) {
      Triangle t = triangle;
      conplo_band_triangle_levels(t.x, t.y, t.value, 5, limits, level, level + 1);
      if (region_count(level) > 0) {
        low = std::min(low, level);
        high = std::max(high, level);
      }
    }
    int given_low = -1, given_high = -1;
    const bool some = conplo_triangle_levels(triangle.value, 5, limits, &given_low, &given_high);
    SCOPED_TRACE(std::to_string(triangle.value[0]) + " " + std::to_string(triangle.value[1]) + " " +
                 std::to_string(triangle.value[2]));
    if (high < 0) {
      // No piece reached the store: none was cut, or none had an area.
      if (some) {
        EXPECT_LE(given_low, given_high);
      }
      continue;
    }
    // A piece without area is cut but not kept, so the levels given may
    // reach beyond those the store holds, never fall short of them.
    ASSERT_TRUE(some);
    EXPECT_LE(given_low, low);
    EXPECT_GE(given_high, high);
    exact += given_low == low && given_high == high;
  }
  EXPECT_GT(exact, 150);
}

TEST(Banding, ResultIsThatOfTheStore) {
  region_store_release();
  float x[] = {0, 4, 0}, y[] = {0, 0, 4}, value[] = {0, 4, 8};
  const float limit = 2;
  EXPECT_EQ(conplo_band_triangle(x, y, value, 1, &limit), kStoreNotInitialised);
}

}  // namespace
