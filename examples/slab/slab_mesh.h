// slab_mesh.h — the plan of the example slab and its triangle mesh.
//
// The slab is a rectangle with one rectangular opening. The mesh is a grid of
// squares, each cut into two triangles along alternating diagonals, with the
// squares of the opening left out; the opening's edges lie on grid lines, so
// the mesh follows them exactly. Neighbouring triangles share their corner
// nodes, which is what lets plotgen join their pieces into regions.
#pragma once

#include <vector>

struct Rect {
  double x0, y0;  // m, lower left corner
  double x1, y1;  // m, upper right corner
};

struct SlabPlan {
  double width;      // m, along x, from x = 0
  double height;     // m, along y, from y = 0
  Rect opening;      // m, on grid lines
  double mesh_size;  // m, side of a grid square
};

struct MeshNode {
  double x, y;  // m
};

struct MeshTriangle {
  int node[3];  // indices into SlabMesh::nodes, counter-clockwise
};

struct SlabMesh {
  int columns = 0;               // grid squares along x
  int rows = 0;                  // grid squares along y
  std::vector<MeshNode> nodes;   // (columns + 1) × (rows + 1), row by row from y = 0
  std::vector<MeshTriangle> triangles;
};

/// A straight edge of the plan, for the outline lines of the plots.
struct PlanSegment {
  double x1, y1, x2, y2;  // m
};

/// The grid mesh of the slab. Nodes strictly inside the opening exist but no
/// triangle uses them.
SlabMesh mesh_slab(const SlabPlan& plan);
/// Index of the node in grid column i, row j.
int node_index(const SlabMesh& mesh, int i, int j);
/// True when (x, y) lies strictly inside the opening.
bool in_opening(const SlabPlan& plan, double x, double y);
/// The four slab edges, then the four edges of the opening.
std::vector<PlanSegment> plan_outline(const SlabPlan& plan);
