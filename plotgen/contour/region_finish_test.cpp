// region_finish_test.cpp — splitting rings into outer boundaries and holes,
// and simplifying outlines.
//
// Most rings here are built by hand in grid units, so that each case shows
// one rule; the expected rings were worked out by hand from those rules.
#include <algorithm>
#include <vector>

#include "contour_test_support.h"
#include "region_store.h"

namespace {

using Points = std::vector<GridPoint>;
using Vertices = std::vector<TestVertex>;

// Code -1 on every vertex means no code change protects any of them, so in the simplifying cases
// distance alone decides which ones go.
Vertices plain(const Points& points) {
  Vertices vertices;
  for (const GridPoint& p : points) vertices.push_back({p.x, p.y, -1, 0.0f});
  return vertices;
}

// Rings come in list order, so the kept part is expected first and the split-off part after it. A
// ring without vertices shows up as an empty entry and is not skipped.
std::vector<Points> all_rings(const Region* region) {
  std::vector<Points> rings;
  for (const Ring* ring = region->rings; ring; ring = ring->next) rings.push_back(ring_points(ring));
  return rings;
}

// Sorting discards both the start vertex and the direction of a ring. Tests that use it check
// direction separately, through the sign of the doubled area.
Points sorted(Points points) {
  std::sort(points.begin(), points.end(), [](const GridPoint& a, const GridPoint& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  return points;
}

// Eight unit squares around the empty square [1,2] x [1,2].
void add_squares_around_a_gap() {
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1) continue;
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // The corners run counter-clockwise, which gives a positive area. A failing ASSERT here
      // leaves only this helper, not the calling test, so the tests check the region count
      // afterwards.
      ASSERT_EQ(add_piece(0, {{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}}), 0);
    }
  }
}

TEST_F(StoreTest, FinishOnUninitialisedStoreDoesNothing) {
  EXPECT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), kStoreNotInitialised);
  EXPECT_EQ(g_region_store.initialised, 0);
  EXPECT_EQ(g_region_store.levels, nullptr);
}

TEST_F(StoreTest, PiecesAroundAGapBecomeOneRegionWithAHole) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  add_squares_around_a_gap();
  ASSERT_EQ(region_count(0), 1);
  ASSERT_EQ(region_of(0, 0)->ring_count, 1);  // a bridge runs out to the gap and back
  // Areas are doubled: eight unit squares give 16. The bridge is walked once each way and adds
  // nothing.
  EXPECT_EQ(level_area(0), 16);

  ASSERT_EQ(region_store_finish(kFinishSplit), 0);
  const Region* region = region_of(0, 0);
  ASSERT_EQ(region->ring_count, 2);
  const Ring* outer = ring_of(region, 0);
  const Ring* hole = ring_of(region, 1);
  // The outer square gives 2 * 9 = 18 and the hole -2, so the sum is still 16. The split deletes
  // the two bridge vertices v and u, which turns 18 vertices into 12 + 4.
  EXPECT_EQ(doubled_area(outer), 18);
  EXPECT_EQ(doubled_area(hole), -2);
  EXPECT_EQ(outer->vertex_count, 12);  // every unit step of the border
  EXPECT_EQ(sorted(ring_points(hole)), (Points{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
}

TEST_F(StoreTest, FinishingWithBothStepsLeavesFourCornersEach) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  add_squares_around_a_gap();
  // Each select call returns the number of items one level down: regions, then rings, then
  // vertices. A full selection is made so that finishing has something to clear before it deletes
  // vertices.
  ASSERT_EQ(region_store_select_level(0), 1);
  ASSERT_EQ(region_store_select_region(0), 1);
  ASSERT_EQ(region_store_select_ring(0), 18);  // 12 on the border, 4 around the gap, 2 bridge ends

  ASSERT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), 0);
  float x, y;
  EXPECT_EQ(region_store_next_vertex(&x, &y, nullptr), kStoreOutOfRange);  // selection cleared
  ASSERT_EQ(region_store_select_level(0), 1);
  ASSERT_EQ(region_store_select_region(0), 2);
  const Region* region = region_of(0, 0);
  // At grid scale 1.0 the tolerance is 0.001. The eight border vertices between corners lie at
  // distance 0 and go, while a hole corner is about 0.71 from the line through its neighbours and
  // stays.
  EXPECT_EQ(sorted(ring_points(ring_of(region, 0))), (Points{{0, 0}, {0, 3}, {3, 0}, {3, 3}}));
  EXPECT_EQ(sorted(ring_points(ring_of(region, 1))), (Points{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  EXPECT_GT(doubled_area(ring_of(region, 0)), 0);
  EXPECT_LT(doubled_area(ring_of(region, 1)), 0);
}

struct SplitCase {
  const char* name;
  Points ring;
  std::vector<Points> expected;  // the region's rings after splitting
};

// Rings are compared exactly, including their first vertex. That vertex is before_v for one part
// and before_u for the other, as long as removing spikes does not touch it.
TEST_F(StoreTest, SplittingKeepsThePartWithTheLargerBox) {
  // In the first case v is (10,5), w is (6,5) and u is the second (6,5). Part 1 ends at (10,0) and
  // has box area 100, part 2 ends at (6,6) and has 4, so part 1 stays. Starting on the hole swaps
  // the two parts, and the larger box then picks part 2, with the same result. Equal boxes keep
  // part 1 because the comparison is strict.
  const SplitCase cases[] = {
      {"bridge to a hole, starting outside",
       {{0, 0}, {10, 0}, {10, 5}, {6, 5}, {6, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 5}, {10, 5},
        {10, 10}, {0, 10}},
       {{{10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, {{6, 6}, {6, 5}, {6, 4}, {4, 4}, {4, 6}}}},
      {"bridge to a hole, starting on the hole",
       {{6, 4}, {4, 4}, {4, 6}, {6, 6}, {6, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0},
        {10, 5}, {6, 5}},
       {{{10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, {{6, 6}, {6, 5}, {6, 4}, {4, 4}, {4, 6}}}},
      {"two lobes with equal boxes: the first part stays",
       {{0, 0}, {2, 0}, {2, 1}, {4, 1}, {4, 0}, {6, 0}, {6, 2}, {4, 2}, {4, 1}, {2, 1}, {2, 2},
        {0, 2}},
       {{{2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0}}, {{4, 2}, {4, 1}, {4, 0}, {6, 0}, {6, 2}}}},
      {"a dangling path splits off and vanishes",
       {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {1, 2}, {2, 2}, {4, 2}, {4, 4}, {0, 4}},
       {{{4, 0}, {4, 2}, {4, 4}, {0, 4}, {0, 0}}}},
      {"a ring of a doubled path only empties out",
       {{0, 0}, {4, 0}, {4, 4}, {4, 0}, {0, 0}, {-4, 0}},
       {{}}},
      {"no doubled edge", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(1, 0, 1.0), 0);
    Region* region = put_region(0, {plain(c.ring)});
    ASSERT_EQ(region_store_check(), "");
    ASSERT_EQ(region_store_finish(kFinishSplit), 0);
    EXPECT_EQ(all_rings(region), c.expected);
    // The count is kept by hand and goes up only if the split-off part still has vertices. The
    // doubled path therefore ends with one ring that is empty but still listed.
    EXPECT_EQ(region->ring_count, static_cast<int>(c.expected.size()));
    EXPECT_EQ(region_store_check(), "");
    region_store_release();
  }
}

// Splitting leaves an emptied ring in the list with a count of 1, and later split passes skip it.
// Simplifying unlinks it, because a ring with fewer than two vertices is dropped.
TEST_F(StoreTest, SimplifyingRemovesTheEmptiedRing) {
  ASSERT_EQ(region_store_init(1, 0, 1.0), 0);
  Region* region = put_region(0, {plain({{0, 0}, {4, 0}, {4, 4}, {4, 0}, {0, 0}, {-4, 0}})});
  ASSERT_EQ(region_store_finish(kFinishSplit), 0);
  ASSERT_EQ(region->ring_count, 1);
  ASSERT_EQ(region->rings->vertex_count, 0);
  ASSERT_EQ(region_store_finish(kFinishSimplify), 0);
  EXPECT_EQ(region->ring_count, 0);
  EXPECT_EQ(region->rings, nullptr);
  EXPECT_EQ(region_count(0), 1);  // the region itself stays
}

// The expected ring begins where the last search started: at the original first vertex if the
// search removed nothing, otherwise two places before the last vertex it removed.
struct SimplifyCase {
  const char* name;
  Vertices ring;
  Vertices expected;  // empty: the ring emptied out
};

// Grid scale 5000: the tolerance is 5 grid units.
TEST_F(StoreTest, SimplifyingDropsWhatAddsNothingVisible) {
  // A vertex goes when its distance is at most the tolerance, so exactly 5 goes and 6 stays. In
  // the first case (100,0) goes, its predecessor is (0,0), and the vertex before that, (0,200),
  // becomes the first. Coincident vertices are dropped earlier, in the marking pass, which does
  // not move the start.
  const SimplifyCase cases[] = {
      {"collinear vertex goes; the search's last start becomes the first vertex",
       plain({{0, 0}, {100, 0}, {200, 0}, {200, 200}, {0, 200}}),
       plain({{0, 200}, {0, 0}, {200, 0}, {200, 200}})},
      {"vertex whose code differs from both neighbours stays",
       {{0, 0, -1, 0}, {100, 0, 1, 0}, {200, 0, -1, 0}, {200, 200, -1, 0}, {0, 200, -1, 0}},
       {{0, 0, -1, 0}, {100, 0, 1, 0}, {200, 0, -1, 0}, {200, 200, -1, 0}, {0, 200, -1, 0}}},
      {"vertex continuing a neighbour's code goes; the code change stays",
       {{0, 0, -1, 0}, {100, 0, 1, 0}, {200, 0, 1, 0}, {200, 200, -1, 0}, {0, 200, -1, 0}},
       {{0, 200, -1, 0}, {0, 0, -1, 0}, {200, 0, 1, 0}, {200, 200, -1, 0}}},
      {"distance 5 from the line goes", plain({{0, 0}, {100, -5}, {200, 0}, {200, 200}, {0, 200}}),
       plain({{0, 200}, {0, 0}, {200, 0}, {200, 200}})},
      {"distance 6 from the line stays", plain({{0, 0}, {100, -6}, {200, 0}, {200, 200}, {0, 200}}),
       plain({{0, 0}, {100, -6}, {200, 0}, {200, 200}, {0, 200}})},
      // (10,3) lies on the line to (20,6) and goes first; (20,6), 4.45 from the
      // line through its old neighbours, is then 6 from the line (0,0)-(30,0).
      {"neighbours are judged again after a removal",
       plain({{0, 0}, {10, 3}, {20, 6}, {30, 0}, {30, 30}, {0, 30}}),
       plain({{0, 30}, {0, 0}, {20, 6}, {30, 0}, {30, 30}})},
      {"coincident vertex continuing the next code goes",
       {{0, 0, -1, 0}, {100, 0, 1, 1}, {100, 0, 2, 2}, {100, 100, 2, 0}, {0, 100, -1, 0}},
       {{0, 0, -1, 0}, {100, 0, 1, 1}, {100, 100, 2, 0}, {0, 100, -1, 0}}},
      {"coincident vertices with three codes stay",
       {{0, 0, -1, 0}, {100, 0, 1, 1}, {100, 0, 2, 2}, {100, 100, 3, 0}, {0, 100, -1, 0}},
       {{0, 0, -1, 0}, {100, 0, 1, 1}, {100, 0, 2, 2}, {100, 100, 3, 0}, {0, 100, -1, 0}}},
      {"ring within the tolerance empties out", plain({{0, 0}, {3, 0}, {0, 3}}), {}},
  };
  for (const SimplifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(region_store_init(1, 0, 5000.0), 0);
    Region* region = put_region(0, {c.ring});
    ASSERT_EQ(region_store_finish(kFinishSimplify), 0);
    // Taking one vertex from the triangle leaves two. Taking another leaves one, which is freed as
    // well, and the ring is then unlinked from its region.
    if (c.expected.empty()) {
      EXPECT_EQ(region->ring_count, 0);
      EXPECT_EQ(region->rings, nullptr);
    } else {
      ASSERT_EQ(region->ring_count, 1);
      EXPECT_EQ(ring_points(region->rings), points_of(c.expected));
      std::vector<int> codes;
      std::vector<float> values;
      for (const TestVertex& v : c.expected) {
        codes.push_back(v.code);
        values.push_back(v.value);
      }
      // Codes and values must stay with their own vertices: when the second (100,0) goes, the
      // first keeps code 1 and value 1.
      EXPECT_EQ(ring_codes(region->rings), codes);
      EXPECT_EQ(ring_values(region->rings), values);
      // Removal counts down `live` and leaves vertex_count alone unless the ring empties, so the
      // stored count has to be brought in line when the ring is opened again.
      EXPECT_EQ(region->rings->vertex_count, static_cast<int>(c.expected.size()));
    }
    EXPECT_EQ(region_store_check(), "");
    region_store_release();
  }
}

// Each hole vertex is at most 3 from the line through its neighbours, while the outer corners are
// about 70.7 away. The hole is second in the list, so its removal must leave the link from the
// outer ring null.
TEST_F(StoreTest, HoleWithinTheToleranceVanishesAndTheOuterRingStays) {
  ASSERT_EQ(region_store_init(1, 0, 5000.0), 0);
  Region* region =
      put_region(0, {plain({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), plain({{50, 50}, {50, 53}, {53, 50}})});
  ASSERT_EQ(region_store_finish(kFinishSimplify), 0);
  ASSERT_EQ(region->ring_count, 1);
  EXPECT_EQ(region->rings->vertex_count, 4);
}

// After finishing, a new piece can meet a region at one of its holes, so the
// region holding the union may stay in place while others join it: each
// waiting region must still be joined with the union, never the union with
// itself.
TEST_F(StoreTest, PieceAddedAfterFinishingJoinsRegionsThroughAHole) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  for (int y = 0; y < 3; ++y) {  // squares of side 4 around the gap [4,8] x [4,8]
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1) continue;
      const float fx = 4.0f * x, fy = 4.0f * y;
      ASSERT_EQ(add_piece(0, {{fx, fy}, {fx + 4, fy}, {fx + 4, fy + 4}, {fx, fy + 4}}), 0);
    }
  }
  ASSERT_EQ(add_piece(0, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}), 0);  // two squares in the gap
  ASSERT_EQ(add_piece(0, {{7, 5}, {8, 5}, {8, 6}, {7, 6}}), 0);
  ASSERT_EQ(region_store_finish(kFinishSplit), 0);
  // The right square lies against x = 8, but the gap's side there has vertices only at (8,4) and
  // (8,8), and the two still count as separate regions.
  ASSERT_EQ(region_count(0), 3);
  ASSERT_EQ(region_of(0, 0)->ring_count, 2);

  // A strip along the bottom of the gap that touches the hole and both squares.
  ASSERT_EQ(add_piece(0, {{4, 4}, {8, 4}, {8, 5}, {7, 5}, {6, 5}, {5, 5}, {4, 5}}), 0);
  ASSERT_EQ(region_count(0), 1);
  // One ring is the outer border and the other is what remains of the gap.
  EXPECT_EQ(region_of(0, 0)->ring_count, 2);
  // Doubled areas again: 256 for the frame, 8 for the 4 x 1 strip and 2 for each small square, 268
  // in all.
  EXPECT_EQ(level_area(0), 2 * (144 - 16) + 2 * 4 + 2 + 2);
}

TEST_F(StoreTest, SplittingWithoutMemoryStopsBeforeSimplifying) {
  ASSERT_EQ(region_store_init(1, kStoreMergeOnAdd, 1.0), 0);
  add_squares_around_a_gap();
  const int vertices_before = region_of(0, 0)->rings->vertex_count;
  // The limit is set only after the pieces are in, since adding them needs memory too.
  region_store_limit_allocations(0);
  EXPECT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), kStoreNoMemory);
  EXPECT_EQ(region_of(0, 0)->ring_count, 1);
  // The new ring is allocated before any link changes, so a failure leaves all 18 vertices in
  // place. A lower count would mean that simplifying had run after the error.
  EXPECT_EQ(region_of(0, 0)->rings->vertex_count, vertices_before);
  EXPECT_EQ(region_store_check(), "");
  region_store_limit_allocations(-1);
  // With the limit lifted, the same call succeeds on the unchanged region, so a failed finish can
  // be repeated.
  ASSERT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), 0);
  EXPECT_EQ(region_of(0, 0)->ring_count, 2);
}

}  // namespace
