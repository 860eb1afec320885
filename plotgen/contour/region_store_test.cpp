// region_store_test.cpp — adding, merging and reading pieces.
//
// Most cases use a grid scale of 1, so that input coordinates are grid
// coordinates and the expected rings can be written down directly.
#include "region_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "banding.h"
#include "contour_test_support.h"

namespace {

using Points = std::vector<GridPoint>;
using Corners = std::vector<std::pair<float, float>>;

struct InitCase {
  int levels;
  double scale;
  int expected;
};

TEST_F(StoreTest, InitChecksLevelCountAndScale) {
  const InitCase cases[] = {
      {11, 5000.0, 0}, {1, -1.0, 0}, {0, 5000.0, kStoreOutOfRange},
      {-3, 5000.0, kStoreOutOfRange}, {11, 0.0, kStoreOutOfRange},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.levels);
    EXPECT_EQ(region_store_init(c.levels, kStoreMergeOnAdd, c.scale), c.expected);
    EXPECT_EQ(g_region_store.initialised, c.expected == 0 ? 1 : 0);
    region_store_release();
  }
}

TEST_F(StoreTest, SecondInitFailsAndChangesNothing) {
  ASSERT_EQ(region_store_init(3, 0, 1.0), 0);
  ASSERT_EQ(add_piece(2, {{0, 0}, {4, 0}, {0, 4}}), 0);
  EXPECT_EQ(region_store_init(11, kStoreMergeOnAdd, 5000.0), kStoreNotInitialised);
  EXPECT_EQ(g_region_store.level_count, 3);
  EXPECT_EQ(g_region_store.grid_scale, 1.0);
  EXPECT_EQ(region_count(2), 1);
}

TEST_F(StoreTest, UninitialisedStoreRefusesEverything) {
  const float x[] = {0, 1, 0}, y[] = {0, 0, 1};
  float fx = 7, fy = 7;
  int code = 7;
  EXPECT_EQ(region_store_add(0, 3, x, y, nullptr, nullptr), kStoreNotInitialised);
  EXPECT_EQ(region_store_select_level(0), kStoreNotInitialised);
  EXPECT_EQ(region_store_select_region(0), kStoreNotInitialised);
  EXPECT_EQ(region_store_select_ring(0), kStoreNotInitialised);
  EXPECT_EQ(region_store_next_vertex(&fx, &fy, &code), kStoreNotInitialised);
  EXPECT_EQ(fx, 0.0f);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(region_store_vertex_at(0, &fx, &fy, &code), kStoreNotInitialised);
  EXPECT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), kStoreNotInitialised);
  region_store_release();  // nothing to do, and nothing breaks
  EXPECT_EQ(g_region_store.initialised, 0);
}

TEST_F(StoreTest, AddRejectsShortPiecesAndUnknownLevels) {
  ASSERT_EQ(region_store_init(2, 0, 1.0), 0);
  const float x[] = {0, 4, 0}, y[] = {0, 0, 4};
  struct Case {
    int level, n;
  };
  for (Case c : {Case{0, 2}, Case{0, 0}, Case{-1, 3}, Case{2, 3}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " n " << c.n);
    EXPECT_EQ(region_store_add(c.level, c.n, x, y, nullptr, nullptr), kStoreOutOfRange);
  }
  EXPECT_EQ(region_count(0) + region_count(1), 0);
}

struct GridCase {
  float x;
  int grid;
};

TEST_F(StoreTest, GridConversionTruncatesTowardZero) {
  const GridCase cases[] = {
      {0.5f, 2500}, {-0.0005f, -2}, {0.0002f, 0}, {-0.5f, -2500}, {1.0f, 5000},
      {429496.0f, 2147480000},  // still fits an int
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.x);
    ASSERT_EQ(region_store_init(1, 0, 5000.0), 0);
    // Counter-clockwise with the tested corner first, so it stays first.
    ASSERT_EQ(add_piece(0, {{c.x, 0.0f}, {c.x, 1000.0f}, {c.x - 1000.0f, 1000.0f}}), 0);
    ASSERT_EQ(region_count(0), 1);
    EXPECT_EQ(region_of(0, 0)->rings->first->x, c.grid);
    ASSERT_EQ(region_store_select_level(0), 1);
    ASSERT_EQ(region_store_select_region(0), 1);
    ASSERT_EQ(region_store_select_ring(0), 3);
    float x, y;
    ASSERT_EQ(region_store_next_vertex(&x, &y, nullptr), 0);
    EXPECT_EQ(x, static_cast<float>(c.grid * (1.0 / 5000.0)));
    region_store_release();
  }
}

TEST_F(StoreTest, PieceOffTheGridIsDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float bad : {1e9f, -1e9f, 429497.0f, -429497.0f, inf, -inf, nan}) {
    SCOPED_TRACE(bad);
    ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 5000.0), 0);
    EXPECT_EQ(add_piece(0, {{0, 0}, {bad, 0}, {0, 1}}), 0);
    EXPECT_EQ(add_piece(0, {{0, 0}, {1, 0}, {0, bad}}), 0);
    EXPECT_EQ(region_count(0), 0);
    region_store_release();
  }
}

struct CleanCase {
  const char* name;
  Corners corners;
  Points stored;  // empty: the piece is dropped
};

TEST_F(StoreTest, CleaningDropsRepeatsAndDegeneratePieces) {
  const CleanCase cases[] = {
      {"repeat in the middle", {{0, 0}, {4, 0}, {4, 0}, {0, 4}}, {{0, 0}, {4, 0}, {0, 4}}},
      {"last equals first", {{0, 0}, {4, 0}, {0, 4}, {0, 0}}, {{0, 0}, {4, 0}, {0, 4}}},
      {"first repeated twice", {{0, 0}, {0, 0}, {0, 0}, {4, 0}, {0, 4}}, {{0, 0}, {4, 0}, {0, 4}}},
      {"repeat and closing repeat",
       {{0, 0}, {4, 0}, {0, 4}, {0, 4}, {0, 0}},
       {{0, 0}, {4, 0}, {0, 4}}},
      {"equal corners that are not neighbours stay",
       {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}},
       {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}}},
      {"collinear", {{0, 0}, {1, 1}, {3, 3}}, {}},
      {"two distinct corners", {{0, 0}, {5, 0}, {0, 0}, {5, 0}}, {}},
      {"all equal", {{2, 2}, {2, 2}, {2, 2}}, {}},
      {"out and back", {{0, 0}, {3, 0}, {6, 0}, {3, 0}}, {}},
  };
  for (const CleanCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(1, 0, 1.0), 0);
    EXPECT_EQ(add_piece(0, c.corners), 0);
    if (c.stored.empty()) {
      EXPECT_EQ(region_count(0), 0);
    } else {
      ASSERT_EQ(region_count(0), 1);
      EXPECT_EQ(ring_points(region_of(0, 0)->rings), c.stored);
      EXPECT_EQ(region_of(0, 0)->rings->vertex_count, static_cast<int>(c.stored.size()));
    }
    region_store_release();
  }
}

TEST_F(StoreTest, ClockwisePieceIsStoredReversed) {
  ASSERT_EQ(region_store_init(1, 0, 1.0), 0);
  const float x[] = {0, 0, 4, 4}, y[] = {0, 4, 4, 0};
  const int codes[] = {1, 2, 3, 4};
  const float values[] = {0.5f, 1.5f, 2.5f, 3.5f};
  ASSERT_EQ(region_store_add(0, 4, x, y, codes, values), 0);
  const Ring* ring = region_of(0, 0)->rings;
  EXPECT_EQ(ring_points(ring), (Points{{4, 0}, {4, 4}, {0, 4}, {0, 0}}));
  EXPECT_EQ(ring_codes(ring), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(ring_values(ring), (std::vector<float>{3.5f, 2.5f, 1.5f, 0.5f}));
  EXPECT_EQ(doubled_area(ring), 32);
}

TEST_F(StoreTest, MissingCodesAndValuesAreMinusOneAndZero) {
  ASSERT_EQ(region_store_init(1, 0, 1.0), 0);
  ASSERT_EQ(add_piece(0, {{0, 0}, {4, 0}, {0, 4}}), 0);
  EXPECT_EQ(ring_codes(region_of(0, 0)->rings), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(ring_values(region_of(0, 0)->rings), (std::vector<float>{0, 0, 0}));
}

// The piece (0,0) (2,0) (2,2) (0,2) (-1,1) read back through the operations.
class ReadTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(region_store_init(2, 0, 2.0), 0);
    const float x[] = {0, 2, 2, 0, -1}, y[] = {0, 0, 2, 2, 1};
    const int codes[] = {0, 1, 2, 3, 4};
    ASSERT_EQ(region_store_add(1, 5, x, y, codes, nullptr), 0);
  }
};

TEST_F(ReadTest, SelectionsReportCountsAndMissingSelections) {
  EXPECT_EQ(region_store_select_region(0), kStoreNothingSelected);
  EXPECT_EQ(region_store_select_ring(0), kStoreNothingSelected);
  EXPECT_EQ(region_store_select_level(2), kStoreOutOfRange);
  EXPECT_EQ(region_store_select_region(0), kStoreNothingSelected);  // failed select leaves none
  EXPECT_EQ(region_store_select_level(0), 0);
  EXPECT_EQ(region_store_select_region(0), kStoreOutOfRange);
  EXPECT_EQ(region_store_select_level(1), 1);
  EXPECT_EQ(region_store_select_region(1), kStoreOutOfRange);
  EXPECT_EQ(region_store_select_ring(0), kStoreNothingSelected);
  EXPECT_EQ(region_store_select_region(-1), kStoreOutOfRange);
  EXPECT_EQ(region_store_select_region(0), 1);
  EXPECT_EQ(region_store_select_ring(1), kStoreOutOfRange);
  float x, y;
  EXPECT_EQ(region_store_next_vertex(&x, &y, nullptr), kStoreOutOfRange);  // no ring selected
  EXPECT_EQ(region_store_vertex_at(0, &x, &y, nullptr), kStoreOutOfRange);
  EXPECT_EQ(region_store_select_ring(0), 5);
  // Selecting the level again clears the region, ring and cursor.
  EXPECT_EQ(region_store_select_level(1), 1);
  EXPECT_EQ(region_store_select_ring(0), kStoreNothingSelected);
  EXPECT_EQ(region_store_next_vertex(&x, &y, nullptr), kStoreOutOfRange);
}

TEST_F(ReadTest, NextVertexWalksTheRingAndStopsAtItsEnd) {
  ASSERT_EQ(region_store_select_level(1), 1);
  ASSERT_EQ(region_store_select_region(0), 1);
  ASSERT_EQ(region_store_select_ring(0), 5);
  const float expected_x[] = {0, 2, 2, 0, -1}, expected_y[] = {0, 0, 2, 2, 1};
  for (int i = 0; i < 5; ++i) {
    float x = 9, y = 9;
    int code = 9;
    ASSERT_EQ(region_store_next_vertex(&x, &y, &code), 0);
    EXPECT_EQ(x, expected_x[i]);
    EXPECT_EQ(y, expected_y[i]);
    EXPECT_EQ(code, i);
  }
  float x = 9, y = 9;
  int code = 9;
  EXPECT_EQ(region_store_next_vertex(&x, &y, &code), kStoreOutOfRange);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(code, -1);
  // Selecting the ring again starts over.
  ASSERT_EQ(region_store_select_ring(0), 5);
  ASSERT_EQ(region_store_next_vertex(&x, &y, &code), 0);
  EXPECT_EQ(code, 0);
}

TEST_F(ReadTest, VertexAtGivesTheSameAnswerInAnyOrder) {
  ASSERT_EQ(region_store_select_level(1), 1);
  ASSERT_EQ(region_store_select_region(0), 1);
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {3, 1, 4, 0, 2}, {2, 2, 5, 1}, {-1, 4, 6, 3}};
  for (const auto& order : orders) {
    ASSERT_EQ(region_store_select_ring(0), 5);
    for (int index : order) {
      SCOPED_TRACE(index);
      float x = 9, y = 9;
      int code = 9;
      int result = region_store_vertex_at(index, &x, &y, &code);
      if (index < 0 || index >= 5) {
        EXPECT_EQ(result, kStoreOutOfRange);
        EXPECT_EQ(code, -1);
        EXPECT_EQ(x, 0.0f);
        continue;
      }
      EXPECT_EQ(result, 0);
      EXPECT_EQ(code, index);  // the codes number the vertices
    }
  }
}

TEST_F(ReadTest, AddingClearsTheSelectedRegion) {
  ASSERT_EQ(region_store_select_level(1), 1);
  ASSERT_EQ(region_store_select_region(0), 1);
  ASSERT_EQ(region_store_select_ring(0), 5);
  ASSERT_EQ(add_piece(0, {{5, 5}, {6, 5}, {5, 6}}), 0);
  float x, y;
  EXPECT_EQ(region_store_next_vertex(&x, &y, nullptr), kStoreOutOfRange);
  EXPECT_EQ(region_store_select_ring(0), kStoreNothingSelected);
}

struct ExtremeCase {
  const char* name;
  std::vector<float> values;
  int low_corner, high_corner;
};

TEST_F(StoreTest, ExtremesAreTheFirstLowestAndHighestCorner) {
  const ExtremeCase cases[] = {
      {"ties keep the earlier corner", {3, 1, 5, 1, 5}, 1, 2},
      {"all equal: the first corner is both", {2, 2, 2, 2, 2}, 0, 0},
      {"rising", {1, 2, 3, 4, 5}, 0, 4},
      {"falling", {5, 4, 3, 2, 1}, 4, 0},
  };
  const float x[] = {0, 4, 8, 8, 0}, y[] = {0, 0, 0, 8, 8};
  const int codes[] = {10, 11, 12, 13, 14};
  for (const ExtremeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(1, 0, 4.0), 0);
    ASSERT_EQ(region_store_add(0, 5, x, y, codes, c.values.data()), 0);
    ASSERT_EQ(region_store_select_level(0), 1);
    float lx, ly, hx, hy, lv, hv;
    int lc, hc;
    ASSERT_EQ(region_store_extremes(0, &lx, &ly, &hx, &hy, &lv, &hv, &lc, &hc), 1);
    EXPECT_EQ(lx, x[c.low_corner]);
    EXPECT_EQ(ly, y[c.low_corner]);
    EXPECT_EQ(lv, c.values[c.low_corner]);
    EXPECT_EQ(lc, codes[c.low_corner]);
    EXPECT_EQ(hx, x[c.high_corner]);
    EXPECT_EQ(hy, y[c.high_corner]);
    EXPECT_EQ(hv, c.values[c.high_corner]);
    EXPECT_EQ(hc, codes[c.high_corner]);
    region_store_release();
  }
}

TEST_F(StoreTest, ExtremesFailWithZerosAndTheNoExtremeCode) {
  ASSERT_EQ(region_store_init(2, 0, 1.0), 0);
  ASSERT_EQ(add_piece(0, {{1, 1}, {4, 1}, {1, 4}}), 0);
  float lx = 9, ly = 9, hx = 9, hy = 9, lv = 9, hv = 9;
  int lc = 9, hc = 9;
  auto expect_failure = [&](int index) {
    EXPECT_EQ(region_store_extremes(index, &lx, &ly, &hx, &hy, &lv, &hv, &lc, &hc),
              kStoreNothingSelected);
    EXPECT_EQ(lx + ly + hx + hy + lv + hv, 0.0f);
    EXPECT_EQ(lc, kNoExtremeCode);
    EXPECT_EQ(hc, kNoExtremeCode);
  };
  expect_failure(0);  // no level selected
  ASSERT_EQ(region_store_select_level(0), 1);
  expect_failure(1);  // past the last region
  expect_failure(-1);
  region_store_release();
  expect_failure(0);  // not initialised
}

// --- merging -------------------------------------------------------------

struct MergeCase {
  const char* name;
  Corners first, second;  // the second is added last and merged
  Points ring;            // the one ring of the one region left
};

TEST_F(StoreTest, MergingSplicesTheRingsAtTheSharedEdge) {
  const MergeCase cases[] = {
      {"squares side by side",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}},
      // The surviving ring's first vertex is an end of the shared edge: its
      // successor becomes the first.
      {"shared edge at the first vertex",
       {{1, 0}, {1, 1}, {0, 1}, {0, 0}},
       {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
       {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      // Two consecutive shared edges leave a spike, which goes; the vertex in
      // front of it becomes the first.
      {"two consecutive shared edges",
       {{0, 0}, {2, 0}, {1, 1}, {0, 2}},
       {{2, 0}, {2, 2}, {0, 2}, {1, 1}},
       {{2, 0}, {2, 2}, {0, 2}, {0, 0}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
    ASSERT_EQ(add_piece(0, c.first), 0);
    ASSERT_EQ(add_piece(0, c.second), 0);
    ASSERT_EQ(region_count(0), 1);
    const Region* region = region_of(0, 0);
    ASSERT_EQ(region->ring_count, 1);
    EXPECT_EQ(ring_points(region->rings), c.ring);
    EXPECT_EQ(region->rings->vertex_count, static_cast<int>(c.ring.size()));
    EXPECT_EQ(region_store_check(), "");
    region_store_release();
  }
}

TEST_F(StoreTest, MergedRingKeepsEachVertexFromItsOwnPiece) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  const float x1[] = {0, 1, 1, 0}, y1[] = {0, 0, 1, 1};
  const float x2[] = {1, 2, 2, 1}, y2[] = {0, 0, 1, 1};
  const int codes1[] = {0, 0, 0, 0}, codes2[] = {1, 1, 1, 1};
  ASSERT_EQ(region_store_add(0, 4, x1, y1, codes1, nullptr), 0);
  ASSERT_EQ(region_store_add(0, 4, x2, y2, codes2, nullptr), 0);
  // (1,0) comes from the new piece, (1,1) from the region it joined.
  EXPECT_EQ(ring_codes(region_of(0, 0)->rings), (std::vector<int>{0, 1, 1, 1, 0, 0}));
}

struct SeparateCase {
  const char* name;
  int first_level, second_level;
  Corners first, second;
};

TEST_F(StoreTest, PiecesWithoutACommonEdgeStaySeparate) {
  const SeparateCase cases[] = {
      {"touch at a corner", 0, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
      {"share part of an edge", 0, 0,
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 1}, {3, 1}, {3, 3}, {2, 3}}},
      {"same edge, same direction (overlap)", 0, 0,
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 0}, {2, 0}, {1, 1}}},
      {"shared edge on another level", 0, 1,
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}},
      {"boxes apart", 0, 0, {{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 5}, {6, 6}}},
  };
  for (const SeparateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(2, kStoreMergeOnAdd, 1.0), 0);
    ASSERT_EQ(add_piece(c.first_level, c.first), 0);
    ASSERT_EQ(add_piece(c.second_level, c.second), 0);
    EXPECT_EQ(region_count(0) + region_count(1), 2);
    region_store_release();
  }
}

TEST_F(StoreTest, PieceTouchingThreeRegionsEndsInThePlaceOfTheLast) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  const Corners far1 = {{10, 10}, {11, 10}, {11, 11}};
  const Corners far2 = {{20, 10}, {21, 10}, {21, 11}};
  const Corners far3 = {{30, 10}, {31, 10}, {31, 11}};
  ASSERT_EQ(add_piece(0, far1), 0);
  ASSERT_EQ(add_piece(0, {{0, 1}, {1, 1}, {1, 2}, {0, 2}}), 0);
  ASSERT_EQ(add_piece(0, far2), 0);
  ASSERT_EQ(add_piece(0, {{2, 1}, {3, 1}, {3, 2}, {2, 2}}), 0);
  ASSERT_EQ(add_piece(0, {{4, 1}, {5, 1}, {5, 2}, {4, 2}}), 0);
  ASSERT_EQ(add_piece(0, far3), 0);
  ASSERT_EQ(region_count(0), 6);
  // A strip below all three squares, with a vertex at each square corner.
  ASSERT_EQ(add_piece(0, {{0, 0}, {5, 0}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}), 0);

  ASSERT_EQ(region_count(0), 4);
  EXPECT_EQ(region_of(0, 0)->min_x, 10);
  EXPECT_EQ(region_of(0, 1)->min_x, 20);
  EXPECT_EQ(region_of(0, 3)->min_x, 30);
  const Region* merged = region_of(0, 2);
  EXPECT_EQ(merged->ring_count, 1);
  EXPECT_EQ(ring_points(merged->rings),
            (Points{{5, 1}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2},
                    {0, 2}, {0, 1}, {0, 0}, {5, 0}}));
  EXPECT_EQ(doubled_area(merged->rings), 16);
  EXPECT_EQ(merged->min_x, 0);
  EXPECT_EQ(merged->min_y, 0);
  EXPECT_EQ(merged->max_x, 5);
  EXPECT_EQ(merged->max_y, 2);
}

struct MergedExtremeCase {
  const char* name;
  float first_value, second_low, second_high;
  float low, high;
  int low_code, high_code;
};

TEST_F(StoreTest, MergedRegionTakesOnlyStrictlyLowerAndHigherExtremes) {
  const MergedExtremeCase cases[] = {
      {"new piece lower and higher", 1, 0, 5, 0, 5, 1, 1},
      {"equal extremes stay with the joined region", 1, 1, 1, 1, 1, 0, 0},
      {"new piece only lower", 1, 0, 1, 0, 1, 1, 0},
  };
  const float x1[] = {0, 1, 1, 0}, y1[] = {0, 0, 1, 1};
  const float x2[] = {1, 2, 2, 1}, y2[] = {0, 0, 1, 1};
  const int codes1[] = {0, 0, 0, 0}, codes2[] = {1, 1, 1, 1};
  for (const MergedExtremeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
    const float values1[] = {c.first_value, c.first_value, c.first_value, c.first_value};
    const float values2[] = {c.second_low, c.second_high, c.second_high, c.second_low};
    ASSERT_EQ(region_store_add(0, 4, x1, y1, codes1, values1), 0);
    ASSERT_EQ(region_store_add(0, 4, x2, y2, codes2, values2), 0);
    ASSERT_EQ(region_count(0), 1);
    const Region* region = region_of(0, 0);
    EXPECT_EQ(region->low_value, c.low);
    EXPECT_EQ(region->high_value, c.high);
    EXPECT_EQ(region->low_code, c.low_code);
    EXPECT_EQ(region->high_code, c.high_code);
    region_store_release();
  }
}

// --- spikes ----------------------------------------------------------------

struct SpikeCase {
  const char* name;
  Points ring;  // circular; removal starts at the first point
  Points left;  // from the vertex returned; empty: the ring emptied out
};

TEST(RemoveSpikes, RemovesEverySpikeAndReturnsTheLastRemovalPoint) {
  const SpikeCase cases[] = {
      {"no spike", {{0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {2, 0}, {2, 2}}},
      {"spike after the start", {{0, 0}, {5, 5}, {0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {2, 0}, {2, 2}}},
      {"spike across the start", {{5, 5}, {0, 0}, {2, 0}, {2, 2}, {0, 0}},
       {{0, 0}, {2, 0}, {2, 2}}},
      {"nested spike", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}, {0, 3}, {3, 3}},
       {{0, 0}, {0, 3}, {3, 3}}},
      {"two vertices", {{0, 0}, {4, 4}}, {}},
      {"out and back twice", {{0, 0}, {1, 0}, {2, 0}, {1, 0}}, {}},
      {"one vertex", {{3, 3}}, {}},
  };
  for (const SpikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ring ring{};
    RingVertex* last = nullptr;
    for (const GridPoint& p : c.ring) {
      RingVertex* v = new RingVertex{p.x, p.y, -1, 0.0f, 0.0f, 0, last, nullptr};
      (last ? last->next : ring.first) = v;
      last = v;
    }
    ring_make_circular(&ring);
    ring.first = remove_spikes(ring.first);
    ring_open(&ring);
    EXPECT_EQ(ring_points(&ring), c.left);
    EXPECT_EQ(ring.vertex_count, static_cast<int>(c.left.size()));
    ring_free_vertices(&ring);
  }
}

// --- running out of memory ---------------------------------------------------

TEST_F(StoreTest, InitWithoutMemoryStaysUninitialised) {
  region_store_limit_allocations(0);
  EXPECT_EQ(region_store_init(11, kStoreMergeOnAdd, 5000.0), kStoreNoMemory);
  EXPECT_EQ(g_region_store.initialised, 0);
}

TEST_F(StoreTest, PieceWithoutMemoryIsLostEntirely) {
  // A triangle takes a region, a ring and three vertices.
  for (long allowed = 0; allowed < 5; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
    region_store_limit_allocations(allowed);
    EXPECT_EQ(add_piece(0, {{0, 0}, {4, 0}, {0, 4}}), kStoreNoMemory);
    EXPECT_EQ(region_count(0), 0);
    region_store_limit_allocations(-1);
    region_store_release();
  }
}

TEST_F(StoreTest, PieceWithoutMemoryForItsPairStaysUnmerged) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  ASSERT_EQ(add_piece(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0);
  region_store_limit_allocations(6);  // region, ring, four vertices; no pair
  EXPECT_EQ(add_piece(0, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}), kStoreNoMemory);
  EXPECT_EQ(region_count(0), 2);
  EXPECT_EQ(region_store_check(), "");
  region_store_limit_allocations(-1);
  // The next piece joins both.
  ASSERT_EQ(add_piece(0, {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {0, 2}}), 0);
  EXPECT_EQ(region_count(0), 1);
  EXPECT_EQ(level_area(0), 8);
}


// Both engines, with every allocation of the store refused from the Nth on:
// whatever N, some call says kStoreNoMemory, the store stays sound to read
// and is released without a leak (the sanitizer build checks that).

struct MeshTriangle {
  float x[3], y[3], value[3];
};

// A slab of 24 × 24 squares, two triangles each, with a bump and a dip:
// pieces merge into regions with long rings round islands, so finishing
// has holes to split off and outlines to simplify.
std::vector<MeshTriangle> bump_and_dip() {
  auto value = [](float x, float y) {
    return static_cast<float>(10.0 * std::exp(-((x - 1) * (x - 1) + (y - 1) * (y - 1))) -
                              10.0 * std::exp(-((x - 2) * (x - 2) + (y - 2) * (y - 2))));
  };
  std::vector<MeshTriangle> mesh;
  const float h = 0.125f;
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 24; ++j) {
      const float x0 = h * i, x1 = h * (i + 1), y0 = h * j, y1 = h * (j + 1);
      mesh.push_back({{x0, x1, x1}, {y0, y0, y1}, {value(x0, y0), value(x1, y0), value(x1, y1)}});
      mesh.push_back({{x0, x1, x0}, {y0, y1, y1}, {value(x0, y0), value(x1, y1), value(x0, y1)}});
    }
  }
  return mesh;
}

struct MemoryRun {
  bool init_failed = false;       // region_store_init said kStoreNoMemory
  bool adding_failed = false;     // some triangle did
  bool finishing_failed = false;  // region_store_finish did
  long used = 0;                  // allocations of the store
};

// The whole life of one plot's store with `allowed` allocations. After a
// refusal it goes on adding and finishing, as a caller that does not look
// at the results would.
MemoryRun run_with_allocations(const std::vector<MeshTriangle>& mesh, long allowed) {
  const float limits[] = {-9, -7, -5, -3, -1, 1, 3, 5, 7, 9};
  MemoryRun run;
  region_store_limit_allocations(allowed);
  const int init = region_store_init(11, kStoreMergeOnAdd, 5000.0);
  run.init_failed = init == kStoreNoMemory;
  if (init == 0) {
    for (MeshTriangle t : mesh) {
      if (conplo_band_triangle(t.x, t.y, t.value, 10, limits) == kStoreNoMemory) {
        run.adding_failed = true;
      }
    }
    EXPECT_EQ(region_store_check(), "") << "after adding";
    run.finishing_failed = region_store_finish(kFinishSplit | kFinishSimplify) == kStoreNoMemory;
    EXPECT_EQ(region_store_check(), "") << "after finishing";
  }
  region_store_release();
  EXPECT_EQ(g_region_store.initialised, 0);
  run.used = allowed - region_store_limit_allocations(-1);
  return run;
}

class StoreWithoutMemory : public ::testing::TestWithParam<const ContourEngine*> {
 protected:
  void SetUp() override {
    region_store_release();
    use_contour_engine(GetParam());
  }
  void TearDown() override {
    region_store_limit_allocations(-1);
    region_store_release();
    use_contour_engine(nullptr);
  }
};

TEST_P(StoreWithoutMemory, EveryRefusedAllocationIsReportedAndReleasable) {
  const std::vector<MeshTriangle> mesh = bump_and_dip();
  // Scratch space the fast engine keeps between plots grows on the first
  // runs only: the count of the third run is the one every later run makes.
  constexpr long kCounting = LONG_MAX / 2;
  long total = 0;
  for (int i = 0; i < 3; ++i) total = run_with_allocations(mesh, kCounting).used;
  ASSERT_GT(total, 1);
  const MemoryRun enough = run_with_allocations(mesh, total);
  EXPECT_FALSE(enough.init_failed || enough.adding_failed || enough.finishing_failed);

  // Every point for a few hundred allocations, else about 200 of them, and
  // the last 30, where finishing makes its allocations.
  std::vector<long> points;
  const long step = std::max(1L, total / 200);
  for (long allowed = 0; allowed < total; allowed += step) points.push_back(allowed);
  for (long allowed = std::max(0L, total - 30); allowed < total; ++allowed) points.push_back(allowed);
  bool adding = false, finishing = false;
  for (long allowed : points) {
    SCOPED_TRACE(allowed);
    const MemoryRun run = run_with_allocations(mesh, allowed);
    EXPECT_TRUE(run.init_failed || run.adding_failed || run.finishing_failed);
    EXPECT_EQ(run.used, allowed);
    adding = adding || run.adding_failed;
    finishing = finishing || (run.finishing_failed && !run.adding_failed);
  }
  EXPECT_TRUE(adding);
  EXPECT_TRUE(finishing);
}

INSTANTIATE_TEST_SUITE_P(Engine, StoreWithoutMemory,
                         ::testing::Values(&kLiteralEngine, &kFastEngine),
                         [](const ::testing::TestParamInfo<const ContourEngine*>& engine) {
                           return std::string(engine.param->name);
                         });

}  // namespace

namespace {

// Vertex count and first x of ring `ring` of the selected region, read the
// way plotgen reads: select, then walk.
std::pair<int, int> ring_start(int ring) {
  const int count = region_store_select_ring(ring);
  if (count < 1) return {count, -1};
  float x, y;
  if (region_store_next_vertex(&x, &y, nullptr) != 0) return {count, -2};
  return {count, static_cast<int>(x)};
}

// First x of the outer ring of region `index` of the selected level, or a
// negative number when it cannot be read.
int first_x_of_region(int index) {
  if (region_store_select_region(index) < 1) return -1;
  return ring_start(0).second;
}

}  // namespace

// Reading goes on from the region reached last; that must never outlive a
// change of the lists, whichever engine holds them.
TEST(ReadRegions, AnyOrderAndAfterAMergeFreedRegions) {
  for (const ContourEngine* engine : {&kLiteralEngine, &kFastEngine}) {
    SCOPED_TRACE(engine->name);
    region_store_release();
    use_contour_engine(engine);
    ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
    for (int i = 0; i < 5; ++i) {
      const float x0 = 10.0f * static_cast<float>(i);
      ASSERT_EQ(add_piece(0, {{x0, 0}, {x0 + 4, 0}, {x0, 4}}), 0);
    }
    ASSERT_EQ(region_store_select_level(0), 5);
    for (int index : {0, 1, 2, 3, 4, 4, 2, 0, 3}) EXPECT_EQ(first_x_of_region(index), 10 * index);
    float lx, ly, hx, hy, lv, hv;
    int lc, hc;
    EXPECT_EQ(region_store_extremes(5, &lx, &ly, &hx, &hy, &lv, &hv, &lc, &hc),
              kStoreNothingSelected);
    EXPECT_EQ(region_store_extremes(1, &lx, &ly, &hx, &hy, &lv, &hv, &lc, &hc), 1);
    EXPECT_EQ(lx, 10.0f);

    // Read up to the fourth region, then bridge the first two: one of them
    // is freed and every later region moves up one place.
    EXPECT_EQ(first_x_of_region(3), 30);
    ASSERT_EQ(add_piece(0, {{4, 0}, {10, 0}, {10, 4}, {0, 4}}), 0);
    ASSERT_EQ(region_store_select_level(0), 4);
    EXPECT_EQ(first_x_of_region(3), 40);
    EXPECT_EQ(first_x_of_region(2), 30);
    EXPECT_EQ(region_store_select_region(4), kStoreOutOfRange);
    region_store_release();
  }
  use_contour_engine(nullptr);
}


// Rings are reached from the last one read; in any order, and after a piece
// changed the region, every ring must be the one a walk from the head finds.
TEST(ReadRings, AnyOrderAndAfterAPieceFilledAHole) {
  for (const ContourEngine* engine : {&kLiteralEngine, &kFastEngine}) {
    SCOPED_TRACE(engine->name);
    region_store_release();
    use_contour_engine(engine);
    ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
    // A 7 × 3 block of unit squares with holes at x = 1, 3 and 5.
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) {
        if (y == 1 && x % 2 == 1) continue;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        ASSERT_EQ(add_piece(0, {{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}}), 0);
      }
    }
    ASSERT_EQ(region_store_finish(kFinishSplit), 0);
    ASSERT_EQ(region_store_select_level(0), 1);
    ASSERT_EQ(region_store_select_region(0), 4);
    std::vector<std::pair<int, int>> from_head;
    for (int ring = 0; ring < 4; ++ring) {
      ASSERT_EQ(region_store_select_region(0), 4);  // selecting again starts at the head
      from_head.push_back(ring_start(ring));
    }
    EXPECT_EQ(from_head[0].first, 20);  // the outer border, every unit step
    for (int ring = 1; ring < 4; ++ring) EXPECT_EQ(from_head[ring].first, 4);
    ASSERT_EQ(region_store_select_region(0), 4);
    for (int ring : {0, 1, 2, 3, 3, 1, 0, 2}) EXPECT_EQ(ring_start(ring), from_head[ring]) << ring;
    EXPECT_EQ(region_store_select_ring(4), kStoreOutOfRange);

    // Read up to the last hole, then fill the middle one: whatever the
    // region holds then, reading it in order must find what a walk from the
    // head finds.
    EXPECT_EQ(ring_start(3), from_head[3]);
    ASSERT_EQ(add_piece(0, {{3, 1}, {4, 1}, {4, 2}, {3, 2}}), 0);
    ASSERT_EQ(region_store_select_level(0), 1);
    const int rings = region_store_select_region(0);
    ASSERT_GE(rings, 1);
    std::vector<std::pair<int, int>> after;
    for (int ring = 0; ring < rings; ++ring) {
      ASSERT_EQ(region_store_select_region(0), rings);
      after.push_back(ring_start(ring));
    }
    EXPECT_EQ(after[0], from_head[0]);
    EXPECT_NE(after, from_head);
    ASSERT_EQ(region_store_select_region(0), rings);
    for (int ring = rings - 1; ring >= 0; --ring) EXPECT_EQ(ring_start(ring), after[ring]) << ring;
    for (int ring = 0; ring < rings; ++ring) EXPECT_EQ(ring_start(ring), after[ring]) << ring;
    EXPECT_EQ(region_store_select_ring(rings), kStoreOutOfRange);
    region_store_release();
  }
  use_contour_engine(nullptr);
}
