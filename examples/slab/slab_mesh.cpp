// slab_mesh.cpp — grid mesh of the slab with its opening left out.
//
// Alternating diagonals (a square's diagonal runs from lower left to upper
// right when column + row is even, else the other way) keep the mesh from
// leaning one way, so contour bands show no bias along one diagonal.
#include "slab_mesh.h"

#include <cmath>

namespace {

int squares(double length, double size) { return static_cast<int>(std::lround(length / size)); }

bool square_in_opening(const SlabPlan& plan, double x, double y) {
  const double half = 0.5 * plan.mesh_size;
  return in_opening(plan, x + half, y + half);
}

}  // namespace

int node_index(const SlabMesh& mesh, int i, int j) { return j * (mesh.columns + 1) + i; }

bool in_opening(const SlabPlan& plan, double x, double y) {
  const Rect& r = plan.opening;
  return x > r.x0 && x < r.x1 && y > r.y0 && y < r.y1;
}

SlabMesh mesh_slab(const SlabPlan& plan) {
  SlabMesh mesh;
  mesh.columns = squares(plan.width, plan.mesh_size);
  mesh.rows = squares(plan.height, plan.mesh_size);
  for (int j = 0; j <= mesh.rows; ++j) {
    for (int i = 0; i <= mesh.columns; ++i) {
      mesh.nodes.push_back(MeshNode{i * plan.mesh_size, j * plan.mesh_size});
    }
  }
  for (int j = 0; j < mesh.rows; ++j) {
    for (int i = 0; i < mesh.columns; ++i) {
      if (square_in_opening(plan, i * plan.mesh_size, j * plan.mesh_size)) continue;
      const int a = node_index(mesh, i, j);          // lower left
      const int b = node_index(mesh, i + 1, j);      // lower right
      const int c = node_index(mesh, i + 1, j + 1);  // upper right
      const int d = node_index(mesh, i, j + 1);      // upper left
      if ((i + j) % 2 == 0) {
        mesh.triangles.push_back(MeshTriangle{{a, b, c}});
        mesh.triangles.push_back(MeshTriangle{{a, c, d}});
      } else {
        mesh.triangles.push_back(MeshTriangle{{a, b, d}});
        mesh.triangles.push_back(MeshTriangle{{b, c, d}});
      }
    }
  }
  return mesh;
}

std::vector<PlanSegment> plan_outline(const SlabPlan& plan) {
  const double w = plan.width, h = plan.height;
  const Rect& o = plan.opening;
  return {
      {0, 0, w, 0},           {w, 0, w, h},           {w, h, 0, h},           {0, h, 0, 0},
      {o.x0, o.y0, o.x1, o.y0}, {o.x1, o.y0, o.x1, o.y1}, {o.x1, o.y1, o.x0, o.y1}, {o.x0, o.y1, o.x0, o.y0},
  };
}
