// slab_mesh_test.cpp — the mesh covers the slab without the opening, every
// triangle counter-clockwise, and its free edges are exactly the outline.
#include "slab_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace {

// The expected triangle count is two per grid square, after taking the opening's squares from the
// full grid.
struct MeshCase {
  const char* what;
  SlabPlan plan;
  size_t triangles;
};

// The first plan has 60 × 40 squares less 12 × 8, so 4608 triangles. In the second, the opening's
// right side coincides with the slab edge x = 2.0, so the opening is a notch there.
const MeshCase kCases[] = {
    {"the example slab", {12.0, 8.0, {7.6, 4.4, 10.0, 6.0}, 0.2}, 2 * (60 * 40 - 12 * 8)},
    {"small slab, opening at an edge", {2.0, 1.0, {1.5, 0.25, 2.0, 0.75}, 0.25}, 2 * (8 * 4 - 2 * 2)},
};

// Half the cross product of the edges from a to b and a to c, positive when the corners run
// counter-clockwise.
double signed_area(const SlabMesh& mesh, const MeshTriangle& t) {
  const MeshNode& a = mesh.nodes[t.node[0]];
  const MeshNode& b = mesh.nodes[t.node[1]];
  const MeshNode& c = mesh.nodes[t.node[2]];
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// A near-zero cross product puts p on the segment's line, and a dot product from 0 to length_sq
// puts it between the ends. The tolerances absorb rounding in coordinates such as i * 0.2.
bool on_segment(const PlanSegment& s, const MeshNode& p) {
  const double cross = (s.x2 - s.x1) * (p.y - s.y1) - (s.y2 - s.y1) * (p.x - s.x1);
  const double dot = (p.x - s.x1) * (s.x2 - s.x1) + (p.y - s.y1) * (s.y2 - s.y1);
  const double length_sq = (s.x2 - s.x1) * (s.x2 - s.x1) + (s.y2 - s.y1) * (s.y2 - s.y1);
  return std::fabs(cross) < 1e-9 && dot > -1e-9 && dot < length_sq + 1e-9;
}

// Both ends must lie on the same segment; ends on two different sides do not count.
bool on_outline(const SlabPlan& plan, const MeshNode& p, const MeshNode& q) {
  for (const PlanSegment& s : plan_outline(plan)) {
    if (on_segment(s, p) && on_segment(s, q)) return true;
  }
  return false;
}

TEST(SlabMesh, CoversTheSlabWithoutTheOpening) {
  for (const MeshCase& c : kCases) {
    const SlabMesh mesh = mesh_slab(c.plan);
    EXPECT_EQ(mesh.triangles.size(), c.triangles) << c.what;
    double area = 0.0;
    for (const MeshTriangle& t : mesh.triangles) {
      const double a = signed_area(mesh, t);
      EXPECT_GT(a, 0.0) << c.what << ": counter-clockwise";
      area += a;
    }
    const Rect& o = c.plan.opening;
    // For the first plan this is 96 - 2.4 · 1.6 = 92.16 m².
    EXPECT_NEAR(area, c.plan.width * c.plan.height - (o.x1 - o.x0) * (o.y1 - o.y0), 1e-9) << c.what;
  }
}

TEST(SlabMesh, FreeEdgesAreTheOutlineAndInnerEdgesAreShared) {
  for (const MeshCase& c : kCases) {
    const SlabMesh mesh = mesh_slab(c.plan);
    std::map<std::pair<int, int>, int> uses;  // edge (low node, high node) -> triangles
    for (const MeshTriangle& t : mesh.triangles) {
      for (int k = 0; k < 3; ++k) {
        const int a = t.node[k], b = t.node[(k + 1) % 3];
        // Neighbouring triangles run along a shared edge in opposite directions, so ordering the
        // nodes gives both the same key.
        ++uses[{std::min(a, b), std::max(a, b)}];
      }
    }
    for (const auto& [edge, count] : uses) {
      const MeshNode& p = mesh.nodes[edge.first];
      const MeshNode& q = mesh.nodes[edge.second];
      EXPECT_LE(count, 2) << c.what;
      // Comparing the two truths checks both directions: an edge used once must be on the outline,
      // and an edge on the outline must be used once.
      EXPECT_EQ(count == 1, on_outline(c.plan, p, q))
          << c.what << ": edge (" << p.x << ", " << p.y << ") - (" << q.x << ", " << q.y << ")";
    }
  }
}

TEST(SlabMesh, OpeningIsStrictlyInside) {
  const SlabPlan plan{12.0, 8.0, {7.6, 4.4, 10.0, 6.0}, 0.2};
  EXPECT_TRUE(in_opening(plan, 8.0, 5.0));
  EXPECT_FALSE(in_opening(plan, 7.6, 5.0)) << "edge of the opening belongs to the slab";
  EXPECT_FALSE(in_opening(plan, 8.0, 6.0));
  EXPECT_FALSE(in_opening(plan, 1.0, 1.0));
}

}  // namespace
