// fast_store_test.cpp — the fast engine against the literal one.
//
// Both engines are fed the same pieces; after adding, after splitting and
// after simplifying, every level, region, ring, vertex (position, code,
// value), box and extreme must be the same, in the same order. Meshes of
// every kind are generated: smooth and random fields, islands and holes,
// values exactly on limits, duplicated, overlapping and degenerate triangles,
// and polygons of any shape. Q5_SWEEP=n runs n meshes of each kind instead
// of the few that CTest runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "contour_engine.h"
#include "contour_test_support.h"
#include "fast_store_internal.h"
#include "region_store.h"
#include "region_store_internal.h"
#include "test_support.h"

namespace {

constexpr int kLevels = 11;
constexpr double kScale = 5000.0;

// Everything the store holds, in order, as text.
std::string snapshot() {
  std::ostringstream out;
  for (int level = 0; level < g_region_store.level_count; ++level) {
    for (const Region* r = g_region_store.levels[level]; r; r = r->next) {
      out << "L" << level << " rings " << r->ring_count << " box " << r->min_x << ' ' << r->min_y
          << ' ' << r->max_x << ' ' << r->max_y << " low " << r->low_x << ' ' << r->low_y << ' '
          << r->low_code << ' ' << r->low_value << " high " << r->high_x << ' ' << r->high_y
          << ' ' << r->high_code << ' ' << r->high_value << '\n';
      for (const Ring* ring = r->rings; ring; ring = ring->next) {
        out << " ring " << ring->vertex_count << ':';
        for (const RingVertex* v = ring->first; v; v = v->next) {
          out << ' ' << v->x << ',' << v->y << ',' << v->code << ',' << v->value;
        }
        out << '\n';
      }
    }
  }
  return out.str();
}

// The store after adding, after splitting and after simplifying; when
// `together` both finishing steps run in one call, as the plot does it.
std::vector<std::string> run(const ContourEngine* engine, const std::function<void()>& feed,
                             bool together) {
  use_contour_engine(engine);
  std::vector<std::string> states;
  EXPECT_EQ(region_store_init(kLevels, kStoreMergeOnAdd, kScale), 0);
  feed();
  EXPECT_EQ(region_store_check(), "") << engine->name;
  states.push_back(snapshot());
  if (together) {
    EXPECT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), 0);
  } else {
    EXPECT_EQ(region_store_finish(kFinishSplit), 0);
    EXPECT_EQ(region_store_check(), "") << engine->name;
    states.push_back(snapshot());
    EXPECT_EQ(region_store_finish(kFinishSimplify), 0);
  }
  EXPECT_EQ(region_store_check(), "") << engine->name;
  states.push_back(snapshot());
  region_store_release();
  use_contour_engine(nullptr);
  return states;
}

// Where the two engines first differ, or "".
std::string compare(const std::function<void()>& feed, bool together) {
  const std::vector<std::string> literal = run(&kLiteralEngine, feed, together);
  const std::vector<std::string> fast = run(&kFastEngine, feed, together);
  const char* const steps[] = {"adding", together ? "finishing" : "splitting", "simplifying"};
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == fast[i]) continue;
    size_t at = 0;
    while (at < literal[i].size() && at < fast[i].size() && literal[i][at] == fast[i][at]) ++at;
    const size_t line = literal[i].rfind('\n', at) == std::string::npos
                            ? 0
                            : literal[i].rfind('\n', at) + 1;
    return std::string("after ") + steps[i] + ": literal \"" +
           literal[i].substr(line, at - line + 60) + "\" fast \"" +
           fast[i].substr(line, at - line + 60) + "\"";
  }
  return "";
}

enum class Field { kSmooth, kIslands, kRandom, kTies };

// A lattice of squares 0.25 apart, jittered on odd seeds, with ten limits
// from -9 to 9 (an empty band on every third seed); shuffled on every fourth.
std::vector<Triangle> mesh(Field field, unsigned seed, int cells, std::vector<float>* limits) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  limits->clear();
  for (int i = 0; i < 10; ++i) limits->push_back(-9.0f + 2.0f * i);
  if (seed % 3 == 0) (*limits)[5] = (*limits)[4];  // an empty band
  const float a = 0.5f + unit(rng), b = 0.5f + unit(rng), c = unit(rng) * 6;
  const float jitter = seed % 2 ? 0.3f : 0.0f;
  std::vector<Triangle> triangles = lattice_mesh(rng, cells, [&](int i, int j) {
    MeshNode node;
    node.x = (i + (unit(rng) - 0.5f) * jitter) * 0.25f;
    node.y = (j + (unit(rng) - 0.5f) * jitter) * 0.25f;
    switch (field) {
      case Field::kSmooth:
        node.value = 10.0f * std::sin(a * node.x + c) * std::cos(b * node.y);
        break;
      case Field::kIslands:
        node.value = 10.0f * std::sin(3 * a * node.x) * std::sin(3 * b * node.y) + unit(rng);
        break;
      case Field::kRandom:
        node.value = unit(rng) * 22.0f - 11.0f;
        break;
      case Field::kTies:
        node.value = (*limits)[rng() % limits->size()] + (rng() % 3 == 0 ? 1.0f : 0.0f);
        break;
    }
    return node;
  });
  if (seed % 4 == 1) {  // shuffled order
    std::shuffle(triangles.begin(), triangles.end(), rng);
  }
  return triangles;
}

int sweep(int ctest_count) {
  const char* text = std::getenv("Q5_SWEEP");
  return text ? std::atoi(text) : ctest_count;
}

// The vertex pool finds a vertex's chunk by rounding its address down to a
// huge page, so a block from the kernel that spans one must start on one
// (the kernel of another system may hand out less aligned blocks: the pool
// would refuse them and every large plot would fail for want of memory).
TEST(FastPools, LargeBlocksAreAlignedZeroedAndWritableToTheirEnd) {
  for (size_t bytes : {kHugePage, kHugePage + 4096, 3 * kHugePage}) {
    unsigned char* block = static_cast<unsigned char*>(map_zeroed(bytes));
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << bytes;
    EXPECT_EQ(block[0], 0) << bytes;
    EXPECT_EQ(block[bytes / 2], 0) << bytes;
    EXPECT_EQ(block[bytes - 1], 0) << bytes;
    block[0] = 1;
    block[bytes - 1] = 1;
    free_zeroed(block, bytes);
  }
}

TEST(FastStore, SameRegionsAsTheLiteralEngineOnBandedMeshes) {
  const int count = sweep(6);
  int meshes = 0;
  for (Field field : {Field::kSmooth, Field::kIslands, Field::kRandom, Field::kTies}) {
    for (int seed = 1; seed <= count; ++seed) {
      std::vector<float> limits;
      const int cells = 4 + seed % 13;
      const std::vector<Triangle> triangles = mesh(field, static_cast<unsigned>(seed), cells, &limits);
      const std::string difference =
          compare([&] { band_all(triangles, limits); }, seed % 2 == 0);
      ASSERT_EQ(difference, "") << "field " << static_cast<int>(field) << " seed " << seed;
      ++meshes;
    }
  }
  RecordProperty("meshes", meshes);
}

// The position index compares hash bits first and positions only where they
// agree. With a multiplier of 1 the hash bits kept in a slot are x itself and
// a column of positions shares one home; with 2^32 + 1 every position whose
// x + y is the same does. Slots then keep agreeing on their bits without
// holding the position looked for, and runs of full slots are long.
TEST(FastStore, SameRegionsWhenPositionsShareHashBits) {
  for (uint64_t multiplier : {uint64_t{1}, (uint64_t{1} << 32) + 1}) {
    fast_store_set_hash_multiplier(multiplier);
    for (Field field : {Field::kSmooth, Field::kIslands, Field::kRandom}) {
      for (int seed = 1; seed <= 3; ++seed) {
        std::vector<float> limits;
        const std::vector<Triangle> triangles =
            mesh(field, static_cast<unsigned>(seed), 10 + seed, &limits);
        const std::string difference =
            compare([&] { band_all(triangles, limits); }, seed % 2 == 0);
        EXPECT_EQ(difference, "") << "multiplier " << multiplier << " field "
                                  << static_cast<int>(field) << " seed " << seed;
      }
    }
  }
  fast_store_set_hash_multiplier(0);
}

TEST(FastStore, SameRegionsWithDuplicatedOverlappingAndDegenerateTriangles) {
  const int count = sweep(4);
  for (int seed = 1; seed <= count; ++seed) {
    std::vector<float> limits;
    std::vector<Triangle> triangles =
        mesh(seed % 2 ? Field::kSmooth : Field::kRandom, static_cast<unsigned>(seed), 6, &limits);
    std::vector<Triangle> extra;
    for (size_t i = 0; i < triangles.size(); i += 3) {
      Triangle t = triangles[i];
      extra.push_back(t);  // duplicate
      Triangle sliver = t;
      sliver.x[2] = (t.x[0] + t.x[1]) * 0.5f;
      sliver.y[2] = (t.y[0] + t.y[1]) * 0.5f;
      extra.push_back(sliver);
      Triangle needle = t;
      needle.x[1] = t.x[0] + 0.00001f;
      needle.y[1] = t.y[0];
      extra.push_back(needle);
      Triangle shifted = t;
      for (int k = 0; k < 3; ++k) shifted.x[k] += 0.125f;
      extra.push_back(shifted);
    }
    triangles.insert(triangles.begin() + static_cast<long>(triangles.size() / 2), extra.begin(),
                     extra.end());
    ASSERT_EQ(compare([&] { band_all(triangles, limits); }, seed % 2 == 0), "") << "seed " << seed;
  }
}

// Pieces added after a finish join regions that may have holes, through a
// position index the fast engine gave back when it finished and builds again.
TEST(FastStore, SameRegionsWhenPiecesComeAfterAFinish) {
  const int count = sweep(4);
  for (Field field : {Field::kSmooth, Field::kIslands, Field::kRandom}) {
    for (int seed = 1; seed <= count; ++seed) {
      std::vector<float> limits;
      const std::vector<Triangle> triangles = mesh(field, static_cast<unsigned>(seed), 8, &limits);
      const std::vector<Triangle> first(triangles.begin(), triangles.begin() + triangles.size() / 2);
      const std::vector<Triangle> second(triangles.begin() + triangles.size() / 2, triangles.end());
      const auto feed = [&] {
        band_all(first, limits);
        region_store_finish(seed % 2 ? kFinishSplit : kFinishSplit | kFinishSimplify);
        band_all(second, limits);
      };
      ASSERT_EQ(compare(feed, seed % 2 == 0), "") << "field " << static_cast<int>(field) << " seed " << seed;
    }
  }
}

// Once a level is written its rings and vertices go back (for the fast
// engine: the level's pools, to the system), while its regions stay with
// their boxes and extremes for the marks drawn later; other levels are
// untouched, and a piece added afterwards starts a region of its own.
TEST(FastStore, AWrittenLevelGivesBackItsRingsAndKeepsItsRegions) {
  std::vector<float> limits;
  const std::vector<Triangle> triangles = mesh(Field::kRandom, 3, 24, &limits);
  for (const ContourEngine* engine : {&kLiteralEngine, &kFastEngine}) {
    for (int threads : {1, 2}) {
      SCOPED_TRACE(std::string(engine->name) + " threads " + std::to_string(threads));
      use_contour_engine(engine);
      use_contour_threads(threads);
      ASSERT_EQ(region_store_init(kLevels, kStoreMergeOnAdd | kStoreThreaded, kScale), 0);
      band_all(triangles, limits);
      ASSERT_EQ(region_store_finish(kFinishSplit | kFinishSimplify), 0);
      const std::string before = snapshot();
      // The level with the most vertices.
      int level = 0;
      size_t most = 0;
      for (int l = 0; l < kLevels; ++l) {
        size_t count = 0;
        for (const Region* r = g_region_store.levels[l]; r; r = r->next) {
          for (const Ring* ring = r->rings; ring; ring = ring->next) count += ring->vertex_count;
        }
        if (count > most) most = count, level = l;
      }
      ASSERT_GT(most, 500u) << most;
      const size_t blocks = fast_store_block_bytes();
      ASSERT_EQ(region_store_select_level(level) > 0, true);
      ASSERT_GT(region_store_select_region(0), 0);
      ASSERT_GT(region_store_select_ring(0), 0);

      EXPECT_EQ(region_store_release_rings(level), 0);
      EXPECT_EQ(region_store_check(), "");
      float x = 1, y = 1;
      EXPECT_EQ(region_store_next_vertex(&x, &y, nullptr), kStoreOutOfRange);  // selection gone
      if (engine == &kFastEngine) {
        EXPECT_GE(blocks - fast_store_block_bytes(), most * sizeof(FastVertex));
      }
      // The same store apart from the level's rings.
      std::istringstream lines(before);
      std::string expected, line;
      const std::string own = "L" + std::to_string(level) + " ";
      bool in_level = false;
      while (std::getline(lines, line)) {
        if (line[0] == 'L') in_level = line.rfind(own, 0) == 0;
        if (!in_level) {
          expected += line + '\n';
        } else if (line[0] == 'L') {
          expected += own + "rings 0" + line.substr(line.find(" box")) + '\n';
        }
      }
      EXPECT_EQ(snapshot(), expected);

      const float px[] = {0, 1, 0}, py[] = {0, 0, 1};
      const int regions = region_store_select_level(level);
      EXPECT_EQ(region_store_add(level, 3, px, py, nullptr, nullptr), 0);
      if (threads == 1) {
        EXPECT_EQ(region_store_select_level(level), regions + 1);
      }
      EXPECT_EQ(region_store_release_rings(kLevels), kStoreOutOfRange);
      EXPECT_EQ(region_store_release_rings(-1), kStoreOutOfRange);
      region_store_release();
      EXPECT_EQ(region_store_release_rings(level), kStoreNotInitialised);
    }
  }
  use_contour_threads(0);
  use_contour_engine(nullptr);
}

// A strip of triangles, each sharing the last edge of the one before: every
// new corner goes into the gap the previous one left in the ring's order,
// which uses up the room between neighbouring positions again and again and
// makes the fast engine spread its ring order anew, at every scale.
TEST(FastStore, SameRegionsAlongAStripThatKeepsSplittingOneGap) {
  for (int variant = 0; variant < 3; ++variant) {
    std::mt19937 rng(static_cast<unsigned>(variant + 1));
    std::vector<float> limits = {-5.0f, 0.0f, 5.0f};
    std::vector<Triangle> strip;
    const int length = 3000;
    std::vector<float> value(length + 2);
    for (float& v : value) {
      v = variant == 0 ? 1.0f : (variant == 1 ? static_cast<float>(rng() % 3) * 5.0f - 4.0f
                                              : static_cast<float>(rng() % 1000) * 0.02f - 10.0f);
    }
    // Corners alternate between two rows; each triangle is (k, k + 1, k + 2).
    auto at = [](int k, float* x, float* y) {
      *x = static_cast<float>(k / 2) * 0.5f + (k % 2 ? 0.25f : 0.0f);
      *y = k % 2 ? 0.5f : 0.0f;
    };
    for (int k = 0; k < length; ++k) {
      Triangle t;
      for (int c = 0; c < 3; ++c) {
        at(k + c, &t.x[c], &t.y[c]);
        t.value[c] = value[k + c];
      }
      strip.push_back(t);
    }
    ASSERT_EQ(compare([&] { band_all(strip, limits); }, variant % 2 == 0), "") << "variant " << variant;
  }
}

// Which part of a cut ring keeps its place turns on the boxes of both parts.
// The first polygon's smaller part (the far triangle behind a slit) holds
// three sides of the ring's box alone, so the larger part's box is not the
// ring's. In the second, a spike holds the ring's right side until the first
// cut's spike removal drops it; the second cut's smaller part then lies
// inside the old box but not inside the true one, and its box is larger
// than the true box of the rest.
TEST(FastStore, SameRingOrderWhenACutPartHoldsSidesOfTheBox) {
  const std::vector<std::vector<float>> polygons = {
      {0, 0, 0.25f, 0, 0.5f, 0, 0.75f, 0, 1, 0, 1, 0.5f, 1, 1, 0.5f, 1, 0, 1, 0, 0.5f,
       -2, 0.5f, -10, 5, -10, -5, -2, 0.5f, 0, 0.5f},
      {0, 0, 0.25f, 0, 0.5f, 0, 0.5f, 0.3f, 0.6f, 0.3f, 0.6f, 0.6f, 0.3f, 0.6f, 0.3f, 0.3f,
       0.5f, 0.3f, 0.5f, 0, 0.75f, 0, 1, 0, 1, 0.25f, 1, 0.5f, 5, 0.5f, 1, 0.5f, 1, 0.75f,
       2, 0.75f, 2, 0.2f, 4, 0.2f, 4, 0.8f, 2, 0.8f, 2, 0.75f, 1, 0.75f, 1, 1, 0.75f, 1,
       0.5f, 1, 0.25f, 1, 0, 1, 0, 0.75f, 0, 0.5f, 0, 0.25f},
  };
  for (size_t i = 0; i < polygons.size(); ++i) {
    std::vector<float> x, y;
    for (size_t k = 0; k < polygons[i].size(); k += 2) {
      x.push_back(polygons[i][k]);
      y.push_back(polygons[i][k + 1]);
    }
    const auto feed = [&] {
      region_store_add(0, static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    };
    for (bool together : {false, true}) {
      ASSERT_EQ(compare(feed, together), "") << "polygon " << i;
    }
  }
}

// What one region's cuts learnt of a ring's box must not reach the next
// region's. Both regions are a square with many corners joined by a slit to
// a triangle with few. The first region's triangle is cut off last and has
// a large box; the second region lies inside that box, and there its
// triangle, the smaller part by corners, has the larger box and keeps the
// ring's place only if the square's box is its own.
TEST(FastStore, SameRingOrderWhenTwoRegionsAreCutOneAfterTheOther) {
  const std::vector<std::vector<float>> polygons = {
      {0, 0, 50, 0, 100, 0, 150, 0, 200, 0, 200, 100, 200, 200, 100, 200, 0, 200, 0, 100,
       -20, 100, -100, 150, -100, 50, -20, 100, 0, 100},
      {-60, 100, -59.75f, 100, -59.5f, 100, -59.25f, 100, -59, 100, -59, 100.5f, -59, 101,
       -59.5f, 101, -60, 101, -60, 100.5f, -62, 100.5f, -70, 105, -70, 95, -62, 100.5f,
       -60, 100.5f},
  };
  const auto feed = [&] {
    for (const std::vector<float>& polygon : polygons) {
      std::vector<float> x, y;
      for (size_t k = 0; k < polygon.size(); k += 2) {
        x.push_back(polygon[k]);
        y.push_back(polygon[k + 1]);
      }
      region_store_add(0, static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    }
  };
  for (bool together : {false, true}) EXPECT_EQ(compare(feed, together), "") << together;
}

// Polygons of any shape on a small lattice, as kind 1 sends them:
// self-touching, self-crossing, with spikes, repeated corners and overlaps.
TEST(FastStore, SameRegionsForPolygonsOfAnyShape) {
  const int count = sweep(6);
  for (int seed = 1; seed <= count; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    const int lattice = 3 + seed % 5;
    std::vector<int> levels;
    std::vector<std::vector<float>> xs, ys;
    for (int i = 0; i < 200; ++i) {
      const int n = 3 + static_cast<int>(rng() % 19);
      std::vector<float> x, y;
      for (int k = 0; k < n; ++k) {
        x.push_back(static_cast<float>(rng() % lattice) * 0.5f);
        y.push_back(static_cast<float>(rng() % lattice) * 0.5f);
      }
      levels.push_back(static_cast<int>(rng() % 3));
      xs.push_back(x);
      ys.push_back(y);
    }
    const auto feed = [&] {
      for (size_t i = 0; i < levels.size(); ++i) {
        region_store_add(levels[i], static_cast<int>(xs[i].size()), xs[i].data(), ys[i].data(),
                         nullptr, nullptr);
      }
    };
    ASSERT_EQ(compare(feed, seed % 2 == 0), "") << "seed " << seed;
  }
}

// Grid positions of coordinates next to grid lines, for scales whose product
// with a float is exact in double and for scales where only the extended
// product decides (a third, a tenth, the largest double below 5000).
TEST(FastStore, SameGridPositionsForEveryScale) {
  const double scales[] = {5000.0, 1.0, 1.0 / 3.0, 0.1, std::nextafter(5000.0, 0.0), 3e9, 7.1e-3};
  for (double scale : scales) {
    std::vector<std::string> states;
    for (const ContourEngine* engine : {&kLiteralEngine, &kFastEngine}) {
      use_contour_engine(engine);
      ASSERT_EQ(region_store_init(1, 0, scale), 0);
      for (int k = -40; k <= 40; ++k) {
        // k grid units, and the floats just around that coordinate.
        const float at = static_cast<float>(k / scale);
        for (float x : {std::nextafter(at, -1e30f), at, std::nextafter(at, 1e30f)}) {
          const float xs[] = {x, x + 1.0f, x}, ys[] = {x, x, x + 1.0f};
          region_store_add(0, 3, xs, ys, nullptr, nullptr);
        }
      }
      states.push_back(snapshot());
      region_store_release();
    }
    use_contour_engine(nullptr);
    EXPECT_EQ(states[0], states[1]) << "scale " << scale;
  }
}

TEST(FastStore, EngineChosenByTheEnvironment) {
  use_contour_engine(nullptr);
  testing_support::set_env("Q5_CONTOUR_ENGINE", "literal");
  EXPECT_EQ(contour_engine(), &kLiteralEngine);
  testing_support::set_env("Q5_CONTOUR_ENGINE", "fast");
  EXPECT_EQ(contour_engine(), &kFastEngine);
  testing_support::unset_env("Q5_CONTOUR_ENGINE");
  EXPECT_EQ(contour_engine(), &kFastEngine);
}

}  // namespace
