// engine_plot_diff_test.cpp — the fast engine against the literal one, by
// whole plot files.
//
// Every generated job is plotted by conplo_plot per mode with the literal
// engine and with the fast one on 1, 2 and 4 threads (in small batches, so
// that a level's pieces pass through many), through the plot writer into a
// file as the job loop opens it; the files must be the same bytes. The modes are filled regions and
// labelled borders, with the extreme marks on every other seed. The meshes
// come from a seeded generator in families: smooth, islands and holes,
// random, values exactly on limits, duplicated and degenerate triangles
// (kind 2), and polygons of any shape (kind 1). CTest runs a few dozen
// meshes of each family; Q5_SWEEP=n runs n of each.
//
// The one subtle point is determinism: a mesh is named by its family and
// seed, so every draw goes through std::mt19937 (fixed by the standard) with
// our own conversions, and every number reaches the job text through one
// printf format. Nodes shared by triangles are printed once and reused, so a
// mesh's triangles meet exactly, and a value meant to lie on a limit is the
// limit's own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conplo_legend.h"
#include "conplo_plot.h"
#include "contour_engine.h"
#include "contour_test_support.h"
#include "fast_levels.h"
#include "plot_settings.h"
#include "plot_writer.h"
#include "progress_window.h"
#include "region_store.h"
#include "test_support.h"

namespace {

// ---- deterministic draws ---------------------------------------------------

class Draw {
 public:
  explicit Draw(unsigned seed) : rng_(seed) {}
  double unit() { return rng_() / 4294967296.0; }  // [0, 1)
  double between(double low, double high) { return low + (high - low) * unit(); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool chance(double p) { return unit() < p; }
  std::mt19937& engine() { return rng_; }  // for the shared lattice cutting
  template <typename T>
  void shuffle(std::vector<T>* items) {
    for (size_t i = items->size(); i > 1; --i)
      std::swap((*items)[i - 1], (*items)[below(static_cast<int>(i))]);
  }

 private:
  std::mt19937 rng_;
};

std::string format(const char* fmt, double a) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, a);
  return text;
}

std::string number(double v) { return format("%.4f", v); }

// ---- the job text ----------------------------------------------------------

enum class Family { kSmooth, kIslands, kRandom, kTies, kDegenerate, kPolygons };

const char* family_name(Family family) {
  static const char* const kNames[] = {"smooth", "islands", "random", "ties", "degenerate", "polygons"};
  return kNames[static_cast<int>(family)];
}

// Names the family in test names and messages.
void PrintTo(Family family, std::ostream* out) { *out << family_name(family); }

struct Mesh {
  int kind;          // job kind: 1 polygons, 2 triangles
  std::string data;  // the data block, scale line to legend texts
  int records;       // pieces or triangles
  bool coded;        // its corners carry limit codes, so borders are drawn
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kSlabWidth = 10.0;  // m
constexpr double kSlabHeight = 8.0;  // m

// Where the slab's lower left corner lies, m: at the origin, below and left
// of it, across both axes, or far away.
struct Origin {
  double x, y;
};

Origin origin_of(unsigned seed) {
  static const Origin kOrigins[] = {{0, 0}, {-10, -8}, {-4.5, -3.25}, {120.5, 48.25}, {0, 0}};
  return kOrigins[seed % 5];
}

std::string point(const Origin& origin, double x, double y) {
  return number(origin.x + x) + " " + number(origin.y + y);
}

// Scale line, style index and the data block's end: the outline, code 0 and
// the twelve legend texts. `records` are the pieces or triangles.
std::string job_text(int kind, const Origin& o, const std::string& limits,
                     const std::vector<std::string>& records, bool outline_first) {
  const double w = kSlabWidth, h = kSlabHeight;
  std::string out = "1.0 " + point(o, 0, 0) + " " + point(o, w, h) + "\n1\n" + limits;
  const std::string outline = "2 " + point(o, 0, 0) + " " + point(o, w, 0) + " 0\n2 " + point(o, w, 0) + " " +
                              point(o, w, h) + " 0\n2 " + point(o, w, h) + " " + point(o, 0, h) + " 0.5\n2 " +
                              point(o, 0, h) + " " + point(o, 0, 0) + " 0\n";
  if (outline_first) out += outline + (kind == 2 ? "999\n" : "");
  for (const std::string& record : records) out += record;
  if (!outline_first) out += outline;
  out += "0\n";
  for (int k = 0; k < kLegendTexts; ++k)
    out +=
        "\xAE"
        "Grenze " +
        std::to_string(k) + "\xAF\n";
  return out;
}

// ---- kind 2: triangles over a jittered lattice -----------------------------

// The limits of a kind-2 job as texts: mostly ten from -9 to 9, sometimes
// with an empty band, few, or more than the eleven levels hold.
std::vector<std::string> draw_limits(Draw& draw, unsigned seed) {
  std::vector<std::string> limits;
  switch (seed % 7) {
    case 4:  // two equal limits: an empty band
      for (int i = 0; i < 10; ++i) limits.push_back(format("%.0f", -9.0 + 2 * (i - (i > 5))));
      break;
    case 5: {  // one to four limits at odd values, within every field's range
      const int n = 1 + draw.below(4);
      double v = draw.between(-3, -0.5);
      for (int i = 0; i < n; ++i, v += draw.between(0.3, 2.5)) limits.push_back(format("%.3f", v));
      break;
    }
    case 6: {  // twelve to twenty-two limits: the upper bands are dropped
      const int n = 12 + draw.below(11);
      for (int i = 0; i < n; ++i) limits.push_back(format("%.2f", -8.0 + 1.05 * i));
      break;
    }
    default:
      for (int i = 0; i < 10; ++i) limits.push_back(format("%.0f", -9.0 + 2 * i));
  }
  return limits;
}

std::string limits_line(const std::vector<std::string>& limits) {
  std::string line = std::to_string(limits.size());
  for (const std::string& limit : limits) line += " " + limit;
  return line + "\n";
}

// A field over the slab, m to value; drawn once per mesh.
struct FieldShape {
  double a, b, c;  // smooth: frequencies and phase
  struct Bump {
    double x, y, radius, amplitude;
    bool annulus;  // a ring-shaped ridge: a region with a hole
  };
  std::vector<Bump> bumps;
};

FieldShape draw_shape(Draw& draw) {
  FieldShape shape{draw.between(0.3, 1.2), draw.between(0.3, 1.2), draw.between(0, 6), {}};
  const int bumps = 2 + draw.below(5);
  for (int i = 0; i < bumps; ++i) {
    shape.bumps.push_back({draw.between(0, kSlabWidth), draw.between(0, kSlabHeight), draw.between(0.6, 2.2),
                           (draw.chance(0.5) ? 1 : -1) * draw.between(4, 14), draw.chance(0.3)});
  }
  return shape;
}

double smooth_value(const FieldShape& s, double x, double y) {
  return 10.0 * std::sin(s.a * x + s.c) * std::cos(s.b * y);
}

double islands_value(const FieldShape& s, double x, double y) {
  double v = 0.8 * std::sin(0.3 * x + s.c);
  for (const FieldShape::Bump& bump : s.bumps) {
    const double d = std::hypot(x - bump.x, y - bump.y);
    const double r = bump.annulus ? (d - bump.radius) * 2.0 : d;
    v += bump.amplitude * std::exp(-r * r / (bump.radius * bump.radius));
  }
  return v;
}

// One node: its coordinates and the text "x y value" its triangles print.
struct Node {
  double x, y;  // m, from the structure's origin
  std::string text;
};

struct Lattice {
  int nx, ny;               // cells
  std::vector<Node> nodes;  // (nx + 1) × (ny + 1), row by row
  const Node& at(int i, int j) const { return nodes[static_cast<size_t>(j * (nx + 1) + i)]; }
};

// Mostly 3 to 13 by 3 to 11 cells; every tenth mesh up to 32 by 24, and
// every hundredth (only in long sweeps) up to 80 by 60, for long rings. On
// every eighth mesh the lattice is polar round the slab's middle: many
// triangles meet at its centre, and the innermost cells have a corner twice.
Lattice draw_lattice(Draw& draw, Family field, unsigned seed, const std::vector<std::string>& limits) {
  Lattice lattice;
  if (seed % 100 == 99) {
    lattice.nx = 40 + static_cast<int>(seed / 100 % 41);
    lattice.ny = 30 + static_cast<int>(seed / 100 % 31);
  } else if (seed % 10 == 9) {
    lattice.nx = 16 + static_cast<int>(seed % 17);
    lattice.ny = 12 + static_cast<int>(seed % 13);
  } else {
    lattice.nx = 3 + static_cast<int>(seed % 11);
    lattice.ny = 3 + static_cast<int>(seed / 11 % 9);
  }
  const Origin origin = origin_of(seed);
  const bool polar = seed % 8 == 7;
  const double jitter = seed % 2 && !polar ? 0.35 : 0.0;  // of a cell
  const double dx = kSlabWidth / lattice.nx, dy = kSlabHeight / lattice.ny;
  const FieldShape shape = draw_shape(draw);
  for (int j = 0; j <= lattice.ny; ++j) {
    for (int i = 0; i <= lattice.nx; ++i) {
      if (polar && ((j == 0 && i > 0) || (j > 0 && i == lattice.nx))) {
        const Node same = lattice.at(0, j);  // the centre, or the seam closing a circle
        lattice.nodes.push_back(same);
        continue;
      }
      const bool inner = i > 0 && j > 0 && i < lattice.nx && j < lattice.ny;
      double x = (i + (inner ? draw.between(-0.5, 0.5) * jitter : 0)) * dx;
      double y = (j + (inner ? draw.between(-0.5, 0.5) * jitter : 0)) * dy;
      if (polar) {  // i round the slab's middle, j outwards
        const double r = 3.9 * j / lattice.ny, angle = 2 * kPi * i / lattice.nx;
        x = kSlabWidth / 2 + r * std::cos(angle);
        y = kSlabHeight / 2 + r * std::sin(angle);
      }
      std::string value;
      switch (field) {
        case Family::kSmooth:
          value = number(smooth_value(shape, x, y));
          break;
        case Family::kIslands:
          value = number(islands_value(shape, x, y));
          break;
        case Family::kRandom:  // on every fourth mesh a checkerboard: regions meeting at corners
          value =
              number(seed % 4 == 3 ? ((i + j) % 2 ? 1 : -1) * draw.between(1, 11) : draw.between(-11, 11));
          break;
        default: {  // ties: mostly a limit's own text, else within banding's tolerance of it, or between
          const std::string& limit = limits[static_cast<size_t>(draw.below(static_cast<int>(limits.size())))];
          const double u = draw.unit();
          const double off = u < 0.7 ? 0.0 : u < 0.8 ? draw.between(-0.01, 0.01) : draw.between(-1.5, 1.5);
          value = off == 0.0 ? limit : number(std::atof(limit.c_str()) + off);
        }
      }
      lattice.nodes.push_back({origin.x + x, origin.y + y, point(origin, x, y) + " " + value});
    }
  }
  return lattice;
}

std::string triangle(const Node& a, const Node& b, const Node& c) {
  return "3 " + a.text + "  " + b.text + "  " + c.text + "\n";
}

// Two triangles per cell, cut along a drawn diagonal, each starting at a
// drawn corner and now and then turning clockwise.
std::vector<std::string> triangulate(Draw& draw, const Lattice& lattice) {
  static const SquareCuts kCuts = {{{0, 1, 2}, {0, 2, 3}}, {{1, 2, 3}, {1, 3, 0}}};
  std::vector<std::string> triangles;
  cut_squares(draw.engine(), lattice.nx, lattice.ny, kCuts, [&](int a, int b, int c) {
    const Node* t[3] = {&lattice.nodes[static_cast<size_t>(a)], &lattice.nodes[static_cast<size_t>(b)],
                        &lattice.nodes[static_cast<size_t>(c)]};
    if (draw.chance(0.15)) std::swap(t[1], t[2]);
    const int r = draw.below(3);
    triangles.push_back(triangle(*t[r], *t[(r + 1) % 3], *t[(r + 2) % 3]));
  });
  return triangles;
}

// The same node with another value: a corner repeated with a jump.
Node with_value(const Node& node, double value) {
  return {node.x, node.y, number(node.x) + " " + number(node.y) + " " + number(value)};
}

// Duplicates, zero-area and overlapping triangles, spliced in at drawn places.
void add_degenerate(Draw& draw, const Lattice& lattice, std::vector<std::string>* triangles) {
  const int extras = 2 + static_cast<int>(triangles->size()) / 3;
  for (int e = 0; e < extras; ++e) {
    const int i = draw.below(lattice.nx - 1), j = draw.below(lattice.ny - 1);
    const Node& a = lattice.at(i, j);
    const Node& b = lattice.at(i + 1, j);
    const Node& c = lattice.at(i, j + 1);
    std::string record;
    switch (draw.below(8)) {
      case 0:  // a duplicate of a triangle already there
        record = (*triangles)[static_cast<size_t>(draw.below(static_cast<int>(triangles->size())))];
        break;
      case 1:  // three nodes of the first row, on a line (or, polar, at one point)
        record = triangle(lattice.at(i, 0), lattice.at(i + 2, 0), lattice.at(i + 1, 0));
        break;
      case 2:  // a repeated corner
        record = triangle(a, b, a);
        break;
      case 3:  // all corners the same point
        record = triangle(b, b, b);
        break;
      case 4:  // a repeated corner with another value
        record = triangle(a, with_value(a, draw.between(-11, 11)), c);
        break;
      case 5:  // a needle one grid step wide
        record = triangle(a, b, Node{a.x, a.y, number(a.x + 0.0002) + " " + number(a.y) + " 0.5"});
        break;
      case 6:  // over two cells: overlaps its neighbours
        record = triangle(a, lattice.at(i + 2, j), lattice.at(i, j + 2));
        break;
      default:  // a cell's triangle turned the other way round
        record = triangle(a, c, b);
    }
    const size_t at = static_cast<size_t>(draw.below(static_cast<int>(triangles->size()) + 1));
    triangles->insert(triangles->begin() + static_cast<long>(at), record);
  }
}

Mesh triangle_mesh(Family family, unsigned seed) {
  Draw draw(seed * 7919u + static_cast<unsigned>(family));
  const std::vector<std::string> limits = draw_limits(draw, seed);
  const Family field = family == Family::kDegenerate ? static_cast<Family>(seed % 4) : family;  // any field
  const Lattice lattice = draw_lattice(draw, field, seed, limits);
  std::vector<std::string> triangles = triangulate(draw, lattice);
  if (family == Family::kDegenerate) add_degenerate(draw, lattice, &triangles);
  if (seed % 4 == 1) draw.shuffle(&triangles);  // no element order
  if (seed % 5 == 2) {                          // an outline line among the triangles
    const std::string line =
        "2 " + point(origin_of(seed), 1, 1) + " " + point(origin_of(seed), 9, 7) + " 0\n";
    triangles.insert(triangles.begin() + static_cast<long>(triangles.size() / 2), line);
  }
  const int records = static_cast<int>(triangles.size());
  // Banding finds a corner on a limit within a thousandth of the limits'
  // range: with one limit, or all limits equal, no corner is on a limit.
  const bool coded = limits.front() != limits.back();
  return {2, job_text(2, origin_of(seed), limits_line(limits), triangles, seed % 3 != 0), records, coded};
}

// ---- kind 1: polygons ------------------------------------------------------

std::string piece(const Origin& origin, int level, const std::vector<std::pair<double, double>>& corners) {
  std::string record = std::to_string(corners.size()) + " " + std::to_string(level);
  for (const auto& c : corners) record += "  " + point(origin, c.first, c.second);
  return record + "\n";
}

// A tiling of the slab by cells, each at the level of the field at its
// middle, as banded polygons come: squares starting at any corner and either
// way round, with extra corners on their edges, cut in two, or with a
// repeated corner.
void add_tiling(Draw& draw, unsigned seed, std::vector<std::string>* pieces) {
  const bool huge = seed % 100 == 99;  // only in long sweeps
  const int nx = huge ? 60 : 3 + static_cast<int>(seed % 9),
            ny = huge ? 50 : 3 + static_cast<int>(seed / 9 % 7);
  const double dx = kSlabWidth / nx, dy = kSlabHeight / ny;
  const FieldShape shape = draw_shape(draw);
  const Origin origin = origin_of(seed);
  const bool islands = seed % 4 == 0;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double x = (i + 0.5) * dx, y = (j + 0.5) * dy;
      const double v = islands ? islands_value(shape, x, y) : smooth_value(shape, x, y);
      const int level = std::min(10, std::max(0, static_cast<int>(std::floor((v + 11) / 2))));
      std::vector<std::pair<double, double>> square = {
          {i * dx, j * dy}, {(i + 1) * dx, j * dy}, {(i + 1) * dx, (j + 1) * dy}, {i * dx, (j + 1) * dy}};
      if (draw.chance(0.2)) std::reverse(square.begin(), square.end());
      std::rotate(square.begin(), square.begin() + draw.below(4), square.end());
      switch (draw.below(5)) {
        case 0: {  // corners in the middle of edges
          std::vector<std::pair<double, double>> more;
          for (size_t k = 0; k < 4; ++k) {
            const auto& from = square[k];
            const auto& to = square[(k + 1) % 4];
            more.push_back(from);
            if (draw.chance(0.5))
              more.push_back({(from.first + to.first) / 2, (from.second + to.second) / 2});
          }
          square = more;
          break;
        }
        case 1:  // cut along a diagonal
          pieces->push_back(piece(origin, level, {square[0], square[1], square[2]}));
          square = {square[0], square[2], square[3]};
          break;
        case 2:  // a repeated corner
          square.insert(square.begin() + 1, square[1]);
          break;
        default:
          break;
      }
      pieces->push_back(piece(origin, level, square));
    }
  }
}

// Polygons of any shape on a small lattice: self-touching, crossing, with
// spikes, repeated corners and overlaps.
void add_scribbles(Draw& draw, unsigned seed, std::vector<std::string>* pieces) {
  const int lattice = 3 + static_cast<int>(seed % 5);
  const int count = 20 + draw.below(120);
  const int levels = seed % 3 == 0 ? 11 : 3;
  const Origin origin = origin_of(seed);
  for (int p = 0; p < count; ++p) {
    const int n = 3 + draw.below(19);
    std::vector<std::pair<double, double>> corners;
    for (int k = 0; k < n; ++k) {
      corners.push_back({draw.below(lattice) * 1.25, draw.below(lattice) * 1.25});
    }
    const size_t at = static_cast<size_t>(draw.below(static_cast<int>(pieces->size()) + 1));
    pieces->insert(pieces->begin() + static_cast<long>(at), piece(origin, draw.below(levels), corners));
  }
}

Mesh polygon_mesh(unsigned seed) {
  Draw draw(seed * 7919u + static_cast<unsigned>(Family::kPolygons));
  std::vector<std::string> pieces;
  if (seed % 3 != 1) add_tiling(draw, seed, &pieces);
  if (seed % 3 != 0) add_scribbles(draw, seed, &pieces);
  if (seed % 2 == 0) draw.shuffle(&pieces);
  const int records = static_cast<int>(pieces.size());
  return {1, job_text(1, origin_of(seed), "", pieces, seed % 2 == 0), records, false};
}

Mesh make_mesh(Family family, unsigned seed) {
  return family == Family::kPolygons ? polygon_mesh(seed) : triangle_mesh(family, seed);
}

// ---- plotting and comparing ------------------------------------------------

struct Mode {
  const char* name;
  int flags;  // #CONPLO flags
};

// The whole plot of one job with one engine, written as the job loop writes
// it: a fresh writer, default settings, a buffered file.
struct Plot {
  int result;         // of conplo_plot
  std::string bytes;  // the plot file
};

Plot plot_with(const ContourEngine* engine, const Mesh& mesh, int flags) {
  g_settings = default_plot_settings();
  g_settings.conplo.flags = flags;
  reset_writer();
  g_writer.contour = ContourLineState();
  Plot plot{-1, ""};
  testing_support::CaptureFile capture;
  FILE* file = capture.stream();
  static char file_buffer[size_t{1} << 20];  // one plot file is open at a time
  std::setvbuf(file, file_buffer, _IOFBF, sizeof file_buffer);
  g_writer.out = file;
  use_contour_engine(engine);
  TextReaderPtr job(text_reader_open_memory(mesh.data.data(), mesh.data.size()));
  JobFrame frame;
  frame.kind = mesh.kind;
  std::snprintf(frame.title, sizeof frame.title, "Biegemoment mx");
  std::snprintf(frame.text_block, sizeof frame.text_block, "Lastfall 1");
  std::snprintf(frame.title_lines[0], sizeof frame.title_lines[0], "Pos. 7");
  std::snprintf(frame.title_lines[1], sizeof frame.title_lines[1], "Decke");
  frame.line_count = 2;
  PlotJob job_of_plot;
  job_of_plot.frame = &frame;
  job_of_plot.reader = job.get();
  job_of_plot.text_block_height = 1.2f;
  job_of_plot.cancel_requested = cancel_requested;
  plot.result = conplo_plot(&job_of_plot);
  use_contour_engine(nullptr);
  g_writer.out = nullptr;
  plot.bytes = capture.contents();
  return plot;
}

// The first line where two files differ, with its number, or "".
std::string first_difference(const std::string& literal, const std::string& fast) {
  if (literal == fast) return "";
  std::istringstream a(literal), b(fast);
  std::string line_a, line_b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (!more_a && !more_b) return "the files differ only in their last bytes";
    if (more_a && more_b && line_a == line_b) continue;
    return "line " + std::to_string(line) + ": literal \"" + (more_a ? line_a : "<end>") + "\" fast \"" +
           (more_b ? line_b : "<end>") + "\"";
  }
}

// With Q5_PLOTDIFF_DUMP=<folder>, a differing mesh leaves its data block and
// both plot files there, named after family, seed and mode.
void dump(const std::string& name, const Mesh& mesh, const Plot& literal, const Plot& fast) {
  const char* folder = std::getenv("Q5_PLOTDIFF_DUMP");
  if (folder == nullptr) return;
  const std::pair<const char*, const std::string*> files[] = {
      {".data", &mesh.data}, {".literal.plt", &literal.bytes}, {".fast.plt", &fast.bytes}};
  for (const auto& f : files) {
    FILE* out = std::fopen((std::string(folder) + "/" + name + f.first).c_str(), "wb");
    if (out == nullptr) continue;
    std::fwrite(f.second->data(), 1, f.second->size(), out);
    std::fclose(out);
  }
}

// The levels of the filled areas in the drawing part of a plot (ahead of
// the legend).
std::set<int> filled_levels(const std::string& drawing) {
  std::set<int> levels;
  std::istringstream in(drawing);
  for (std::string line; std::getline(in, line);) {
    int holes = 0, filling = 0;
    if (std::sscanf(line.c_str(), "-area / %d %d", &holes, &filling) == 2) levels.insert(filling);
  }
  return levels;
}

// How the plots of a mesh by two engines compare in a mode.
struct Comparison {
  std::string difference;  // the first differing line, a failed or empty plot, or ""
  int levels;              // levels with a filled area (in the filled mode)
};

// A plot that fails, a filled plot without an area, and a border plot
// without a point where two levels meet are reported as well, so that no
// mesh passes by comparing nothing. `levels` are those of the same mesh's
// filled plot: where two levels meet and the corners carry limit codes,
// there is a border to draw.
Comparison compare_plots(const Mesh& mesh, const Mode& mode, const Plot& literal, const Plot& fast,
                         const std::string& name, int levels) {
  if (literal.result != 0 || fast.result != 0) {
    return {
        "plot failed: literal " + std::to_string(literal.result) + ", fast " + std::to_string(fast.result),
        0};
  }
  const std::string drawing = literal.bytes.substr(0, literal.bytes.find("-setlayer 2\n"));
  const bool borders = (mode.flags & kConploBordersOnly) != 0;
  Comparison comparison{first_difference(literal.bytes, fast.bytes), 0};
  if (!borders) {
    comparison.levels = static_cast<int>(filled_levels(drawing).size());
    if (comparison.levels == 0 && comparison.difference.empty()) {
      comparison.difference = "no region in the plot";
    }
  } else if (mesh.coded && levels >= 2 && drawing.find("-point @") == std::string::npos &&
             comparison.difference.empty()) {
    comparison.difference = "no border in the plot";
  }
  if (!comparison.difference.empty()) dump(name, mesh, literal, fast);
  return comparison;
}

// The mode of a seed: the extreme marks on every other one.
Mode mode_of(Mode mode, int seed) {
  if (seed % 2 == 1) mode.flags |= kConploExtremes;
  return mode;
}

// What names a mesh, so that a difference can be reproduced.
std::string mesh_name(Family family, int seed, const Mesh& mesh, const Mode& mode) {
  return std::string(family_name(family)) + " mesh, kind " + std::to_string(mesh.kind) + ", seed " +
         std::to_string(seed) + ", mode " + mode.name +
         ((mode.flags & kConploExtremes) ? " with extremes" : "") + " (" + std::to_string(mesh.records) +
         " records)";
}

std::string file_name(Family family, int seed, const Mode& mode) {
  return std::string(family_name(family)) + "-" + std::to_string(seed) + "-" + mode.name;
}

const Mode kModes[] = {{"filled", 0}, {"borders", kConploBordersOnly}};

int sweep_count(int ctest_count) {
  const char* text = std::getenv("Q5_SWEEP");
  return text ? std::atoi(text) : ctest_count;
}

// The progress sheet stands, as in a plotgen run, so that the cancel polls
// of the plot find it; a script without lines never cancels.
class EnginePlotDiff : public ::testing::TestWithParam<Family> {
 protected:
  static void SetUpTestSuite() {
    testing_support::set_env("VORKAGUI_BACKEND", "script");
    testing_support::set_env("VORKAGUI_SCRIPT", testing_support::kNullDevice);
    show_progress_window();
  }
  void TearDown() override {
    use_contour_engine(nullptr);
    use_contour_threads(0);
    fast_levels_set_batch(0);
    region_store_release();
  }
};

// The fast engine's runs, by threads.
const int kThreads[] = {1, 2, 4};
constexpr int kRuns = 1 + sizeof kThreads / sizeof kThreads[0];  // the literal engine first

// How the fast engine's plots are built, by seed: every level at once while
// reading, a group of levels at a time from the data block's table, or
// while reading until the store outgrows a small limit, then from the table.
constexpr size_t kStreamBytesBySeed[] = {size_t{1} << 40, 0, size_t{96} << 10};

Plot plot_run(int run, const Mesh& mesh, int flags, int seed) {
  use_contour_threads(run == 0 ? 1 : kThreads[run - 1]);
  fast_levels_set_batch(run == 0 ? 0 : 3);
  conplo_set_stream_bytes(kStreamBytesBySeed[seed % 3]);
  Plot plot = plot_with(run == 0 ? &kLiteralEngine : &kFastEngine, mesh, flags);
  conplo_set_stream_bytes(size_t{64} << 20);
  return plot;
}

// Each mesh is plotted in both modes by one engine, then by the other (each
// thread count of the fast one in turn); the engine that starts alternates,
// so that plots of one engine also follow each other, as the jobs of a
// plotgen run do.
TEST_P(EnginePlotDiff, BothEnginesWriteTheSamePlotFiles) {
  const Family family = GetParam();
  const int count = sweep_count(80);
  int differing = 0;
  long records = 0;
  for (int seed = 1; seed <= count; ++seed) {
    const Mesh mesh = make_mesh(family, static_cast<unsigned>(seed));
    records += mesh.records;
    Plot plots[kRuns][2];  // [literal, fast by threads][mode]
    for (int turn = 0; turn < kRuns; ++turn) {
      const int run = seed % 2 == 0 ? turn : (turn + 1) % kRuns;
      for (int m = 0; m < 2; ++m) plots[run][m] = plot_run(run, mesh, mode_of(kModes[m], seed).flags, seed);
    }
    for (int run = 1; run < kRuns; ++run) {
      int levels = 0;  // filled first, then borders
      for (int m = 0; m < 2; ++m) {
        const Mode mode = mode_of(kModes[m], seed);
        const Comparison comparison =
            compare_plots(mesh, mode, plots[0][m], plots[run][m], file_name(family, seed, mode), levels);
        levels = comparison.levels;
        if (!comparison.difference.empty() && ++differing <= 5) {
          ADD_FAILURE() << mesh_name(family, seed, mesh, mode) << " on " << kThreads[run - 1]
                        << " threads: " << comparison.difference;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0) << "plots that differ, of " << count << " " << family_name(family) << " meshes";
  RecordProperty("meshes", count);
  RecordProperty("records", static_cast<int>(records));
}

INSTANTIATE_TEST_SUITE_P(Families, EnginePlotDiff,
                         ::testing::Values(Family::kSmooth, Family::kIslands, Family::kRandom, Family::kTies,
                                           Family::kDegenerate, Family::kPolygons),
                         [](const ::testing::TestParamInfo<Family>& family) {
                           return std::string(family_name(family.param));
                         });

// The comparison itself: an engine that loses the pieces of one level
// writes other plots, and the difference names the first line where they
// part.
int add_but_level_5(int level, int n, const float* x, const float* y, const int* codes, const float* values) {
  return level == 5 ? 0 : kFastEngine.add(level, n, x, y, codes, values);
}

TEST_F(EnginePlotDiff, AnEngineThatDiffersIsCaughtAtItsFirstLine) {
  const ContourEngine lossy = {"lossy",           kFastEngine.init,    add_but_level_5,
                               kFastEngine.finish, kFastEngine.release, kFastEngine.release_rings,
                               kFastEngine.levels_at_once};
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    const Mesh mesh = make_mesh(Family::kSmooth, 2);
    const std::string difference = compare_plots(mesh, mode, plot_with(&kLiteralEngine, mesh, mode.flags),
                                                 plot_with(&lossy, mesh, mode.flags), "self-check", 0)
                                       .difference;
    EXPECT_EQ(difference.rfind("line ", 0), 0u) << difference;
    EXPECT_NE(difference.find("literal \""), std::string::npos) << difference;
    EXPECT_NE(difference.find("\" fast \""), std::string::npos) << difference;
  }
}

}  // namespace
