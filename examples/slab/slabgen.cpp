// slabgen.cpp — writes the job files and settings files of the slab example.
//
// It stands in for the analysis program: a slab of 12 m × 8 m with a stair
// opening, simply supported on all four edges, under a uniform design load.
// The moments are the closed-form plate solution (plate.h) evaluated at the
// nodes of a triangle mesh; the opening is only cut out of the mesh and the
// plots: its effect on the moments is ignored, the field is that of the plate
// without it. From the moments follow the reinforcement of both faces and the
// zones of additional bottom bars.
//
// The borders mode of the contour plots is a settings option, not a job
// option, so the example makes two runs of plotgen, each in its own folder
// with its own job file:
//   OUTDIR/          MAKEPLOT.JOB, PLOTPROP.PPS (the desktop settings file:
//                    filled contour regions); every plot kind
//   OUTDIR/borders/  MAKEPLOT.JOB and the component settings file (the
//                    desktop settings with "contour boundaries only"), which
//                    plotgen prefers to the desktop file; two contour plots
//                    of kind 2 (a kind-1 plot has no level codes at its
//                    corners, so it would show no boundaries at all)
//
// Usage: slabgen OUTDIR COMPONENT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "contour_limits.h"
#include "cp850.h"
#include "job_number.h"
#include "plate.h"
#include "plot_settings.h"
#include "slab_mesh.h"

namespace {

// ---------------------------------------------------------------------------
// The example's structure, load and section.

const SlabPlan kPlan{12.0, 8.0, Rect{7.6, 4.4, 10.0, 6.0}, 0.2};
// qEd = 1.35 · (7.0 slab of 28 cm + 1.5 finishes) + 1.5 · 3.0 office load.
const Plate kPlate{12.0, 8.0, 16.0, 0.2, 99};
// d = 24 cm, z = 0.9 d, B500 (fyd = 500 / 1.15), C30/37 (fcd = 0.85 · 30 / 1.5).
const Section kSection{0.24, 0.216, 434.8, 17.0, 0.296};
// Base meshes of the reinforcement plots: Q335A bottom, Q188A top, cm²/m.
const float kBaseBottom = 3.35f;
const float kBaseTop = 1.88f;
// The reinforcement and number plots show every second mesh node (0.4 m).
const int kResultStride = 2;

// Zones of additional bottom bars in y: what each zone holds and the
// reinforcement that gives (the Q335A mesh plus the bars), cm²/m. A triangle
// falls into the first zone that covers its largest corner value. The legend
// text of a zone stands at the lower edge of its box and has room for about
// fifteen characters.
struct Zone {
  double capacity;    // cm²/m
  const char* label;  // legend text, UTF-8
};
const Zone kZones[10] = {
    {3.35, "3.35: Q335A"},    {4.76, "4.76: +Ø6/20"},     {5.86, "5.86: +Ø8/20"},
    {6.70, "6.70: +Ø8/15"},   {7.28, "7.28: +Ø10/20"},    {8.59, "8.59: +Ø10/15"},
    {10.89, "10.89: +Ø12/15"}, {14.66, "14.66: +Ø12/10"}, {18.74, "18.74: +Ø14/10"},
    {23.46, "23.46: +Ø16/10"},
};

// ---------------------------------------------------------------------------
// Results at the nodes.

struct NodeResult {
  PlateMoments m;        // kNm/m
  FaceMoments bottom;    // required reinforcement of the bottom face, cm²/m (x, y)
  FaceMoments top;       // the same for the top face
  int bottom_code;       // compression bars: bit 0 in x, bit 1 in y
  int top_code;
};

int compression_code(const FaceMoments& design) {
  return (needs_compression_bars(kSection, design.mx) ? 1 : 0) |
         (needs_compression_bars(kSection, design.my) ? 2 : 0);
}

FaceMoments reinforcement(const FaceMoments& design) {
  return FaceMoments{required_reinforcement(kSection, design.mx),
                     required_reinforcement(kSection, design.my)};
}

// Values are rounded to what the job file prints, so that minima and maxima
// stated in a job are the values of its points.
double printed(double value) { return std::round(value * 100.0) / 100.0; }

NodeResult result_at(const MeshNode& node) {
  NodeResult r;
  PlateMoments m = plate_moments(kPlate, node.x, node.y);
  r.m = PlateMoments{printed(m.mx), printed(m.my), printed(m.mxy)};
  const FaceMoments bottom = bottom_design_moments(m);
  const FaceMoments top = top_design_moments(m);
  r.bottom = reinforcement(bottom);
  r.top = reinforcement(top);
  r.bottom.mx = printed(r.bottom.mx);
  r.bottom.my = printed(r.bottom.my);
  r.top.mx = printed(r.top.mx);
  r.top.my = printed(r.top.my);
  r.bottom_code = compression_code(bottom);
  r.top_code = compression_code(top);
  return r;
}

// A scalar field over the nodes, picked out of the results.
using Field = std::vector<double>;

template <typename Pick>
Field field_of(const std::vector<NodeResult>& results, Pick pick) {
  Field f;
  f.reserve(results.size());
  for (const NodeResult& r : results) f.push_back(pick(r));
  return f;
}

// Over the nodes that some triangle uses (not those inside the opening).
Range range_over_mesh(const SlabMesh& mesh, const Field& f) {
  Range r{f[mesh.triangles[0].node[0]], f[mesh.triangles[0].node[0]]};
  for (const MeshTriangle& t : mesh.triangles) {
    for (int k : t.node) {
      r.min = std::fmin(r.min, f[k]);
      r.max = std::fmax(r.max, f[k]);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
// Writing the job file. Texts are UTF-8 here and code page 850 in the file.

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void put_quoted(FILE* f, const std::string& utf8) {
  std::fprintf(f, "\xAE%s\xAF\n", utf8_to_cp850(utf8).c_str());
}

// Each value with two decimals, behind a blank.
void put_values(FILE* f, std::initializer_list<double> values) {
  for (double value : values) std::fprintf(f, " %s", job_number(value, 2).c_str());
}

struct JobFrame {
  int kind;
  std::string file;                      // plot file, relative to plotgen's folder
  std::string title;                     // at most 99 characters
  std::string subject;                   // second line of the text block
  std::vector<std::string> title_lines;  // title block, at most 23 characters each
};

// The first line of every text block; the two lines are separated by the
// two characters backslash and n.
const char kLoadLine[] = "Lastfall 1: Eigengewicht + Ausbau + Nutzlast, qEd = 16.0 kN/m²";
const char kMomentsLine[] =
    "Platte allseitig gelenkig gelagert (Navier-Lösung), Öffnung nicht berücksichtigt";
const char kDesignLine[] =
    "Bemessung: d = 24 cm, z = 0.9 d, fyd = 435 N/mm², Drillmomente nach Wood/Armer";

void put_frame(FILE* f, const JobFrame& job) {
  std::fprintf(f, "#JOB\n%d %s\n", job.kind, job.file.c_str());
  put_quoted(f, job.title);
  put_quoted(f, std::string(kLoadLine) + "\\n" + job.subject);
  std::fprintf(f, "%zu\n", job.title_lines.size());
  for (const std::string& line : job.title_lines) put_quoted(f, line);
}

void put_scale_line(FILE* f) {
  std::fprintf(f, "0");
  put_values(f, {0.0, 0.0, kPlan.width, kPlan.height});
  std::fprintf(f, "\n");
}

void put_outline(FILE* f) {
  for (const PlanSegment& s : plan_outline(kPlan)) {
    std::fprintf(f, "2");
    put_values(f, {s.x1, s.y1, s.x2, s.y2});
    std::fprintf(f, " 0\n");
  }
}

void put_corner(FILE* f, const MeshNode& n) { put_values(f, {n.x, n.y}); }

// Legend: the ten limit texts, then the minimum and maximum texts.
void put_legend(FILE* f, const std::vector<std::string>& limit_texts, Range range,
                const char* unit) {
  for (const std::string& text : limit_texts) put_quoted(f, text);
  put_quoted(f, job_number(range.min, 2) + " " + unit);
  put_quoted(f, job_number(range.max, 2) + " " + unit);
}

// Kind 2: the triangles with the field at their corners, banded by plotgen.
void put_contour_job(FILE* f, const JobFrame& job, const SlabMesh& mesh, const Field& field,
                     const char* unit) {
  put_frame(f, job);
  put_scale_line(f);
  std::fprintf(f, "0\n");
  const Range range = range_over_mesh(mesh, field);
  const Limits limits = contour_limits(range);
  std::fprintf(f, "10\n");
  std::vector<std::string> texts;
  for (double limit : limits.value) {
    texts.push_back(job_number(limit, limits.decimals));
    std::fprintf(f, " %s", texts.back().c_str());
  }
  std::fprintf(f, "\n");
  put_outline(f);
  for (const MeshTriangle& t : mesh.triangles) {
    std::fprintf(f, "3");
    for (int k : t.node) {
      put_corner(f, mesh.nodes[k]);
      put_values(f, {field[k]});
    }
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "0\n");
  put_legend(f, texts, range, unit);
}

int zone_of(double required) {
  int level = 0;
  while (level < 10 && required > kZones[level].capacity) ++level;
  return level;
}

// Kind 1: every triangle is one piece, in the zone of its largest corner
// value; plotgen joins the pieces of a zone into regions.
void put_zone_job(FILE* f, const JobFrame& job, const SlabMesh& mesh, const Field& field) {
  put_frame(f, job);
  put_scale_line(f);
  std::fprintf(f, "0\n");
  put_outline(f);
  for (const MeshTriangle& t : mesh.triangles) {
    double largest = field[t.node[0]];
    for (int k : t.node) largest = std::fmax(largest, field[k]);
    std::fprintf(f, "3 %d", zone_of(largest));
    for (int k : t.node) put_corner(f, mesh.nodes[k]);
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "0\n");
  std::vector<std::string> texts;
  for (const Zone& zone : kZones) texts.push_back(zone.label);
  put_legend(f, texts, range_over_mesh(mesh, field), "cm²/m");
}

// The result points: every kResultStride-th node of the grid, the nodes
// strictly inside the opening left out.
std::vector<int> result_points(const SlabMesh& mesh) {
  std::vector<int> points;
  for (int j = 0; j <= mesh.rows; j += kResultStride) {
    for (int i = 0; i <= mesh.columns; i += kResultStride) {
      const int k = node_index(mesh, i, j);
      if (!in_opening(kPlan, mesh.nodes[k].x, mesh.nodes[k].y)) points.push_back(k);
    }
  }
  return points;
}

enum class Face { kBottom, kTop };

// Kinds 3, 4, 13: direction 1 along x, direction 2 along y.
void put_reinforcement_job(FILE* f, const JobFrame& job, const SlabMesh& mesh,
                           const std::vector<NodeResult>& results, Face face) {
  put_frame(f, job);
  put_scale_line(f);
  put_quoted(f, "cm²/m");
  put_outline(f);
  for (int k : result_points(mesh)) {
    const NodeResult& r = results[k];
    const FaceMoments& as = face == Face::kBottom ? r.bottom : r.top;
    const int code = face == Face::kBottom ? r.bottom_code : r.top_code;
    std::fprintf(f, "3");
    put_values(f, {mesh.nodes[k].x, mesh.nodes[k].y});
    std::fprintf(f, " 0 1.5708");
    put_values(f, {as.mx, as.my});
    std::fprintf(f, " %d\n", code);
  }
  std::fprintf(f, "0\n");
}

// Kind 5: three rows, mx, my and mxy, with their extremes over the points.
void put_moments_job(FILE* f, const JobFrame& job, const SlabMesh& mesh,
                     const std::vector<NodeResult>& results) {
  struct Row {
    const char* name;
    double PlateMoments::*value;
  };
  static const Row kRows[] = {{"mx", &PlateMoments::mx}, {"my", &PlateMoments::my},
                              {"mxy", &PlateMoments::mxy}};
  const std::vector<int> points = result_points(mesh);
  put_frame(f, job);
  put_scale_line(f);
  std::fprintf(f, "0 3\n");
  for (const Row& row : kRows) {
    Range range{results[points[0]].m.*row.value, results[points[0]].m.*row.value};
    for (int k : points) {
      range.min = std::fmin(range.min, results[k].m.*row.value);
      range.max = std::fmax(range.max, results[k].m.*row.value);
    }
    put_quoted(f, row.name);
    put_quoted(f, "kNm/m");
    std::fprintf(f, "%s %s\n", job_number(range.min, 2).c_str(), job_number(range.max, 2).c_str());
  }
  put_outline(f);
  for (int k : points) {
    const PlateMoments& m = results[k].m;
    std::fprintf(f, "3");
    put_values(f, {mesh.nodes[k].x, mesh.nodes[k].y, m.mx, m.my, m.mxy});
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "0\n");
}

// ---------------------------------------------------------------------------
// Settings: ISO sheets in landscape with the scale computed to fit, three
// company lines. Reinforcement and number plots on A1 (values at 0.4 m need
// the room), contour plots on A2.

const PlotSizeGroup kSheetA1{50.0f, 59.4f, 84.1f, 2.5f, kSheetFixed | kSheetAutoScale};
const PlotSizeGroup kSheetA2{50.0f, 42.0f, 59.4f, 2.5f, kSheetFixed | kSheetAutoScale};

void set_company_line(char* line, const char* utf8) {
  const std::string text = utf8_to_cp850(utf8);
  std::snprintf(line, kCompanyLineMax + 1, "%s", text.c_str());
}

PlotSettings example_settings(bool borders_only) {
  PlotSettings s = default_plot_settings();
  set_company_line(s.company[0], "Ingenieurbüro Beispiel GmbH");
  set_company_line(s.company[1], "Tragwerksplanung und Bauphysik");
  set_company_line(s.company[2], "Musterstraße 1, 12345 Musterstadt");
  s.erfas = ErfasSection{2, 50.0f, kBaseBottom, kBaseBottom, kBaseTop, kBaseTop,
                         kGroupLineFollows, kSheetA1};
  s.conplo = ConploSection{1, 50.0f,
                           kConploExtremes | (borders_only ? kConploBordersOnly : 0) |
                               kGroupLineFollows,
                           kSheetA2};
  s.numplo = NumploSection{1, 50.0f, kGroupLineFollows, kSheetA1};
  s.sysplo = SysploSection{1, 50.0f, kGroupLineFollows, kSheetA2};
  return s;
}

// ---------------------------------------------------------------------------

const char kPosition[] = "Pos. 1 Decke über EG";

JobFrame job(int kind, const char* file, const std::string& what, const char* subject,
             const char* quantity) {
  return JobFrame{kind,
                  file,
                  std::string(kPosition) + " - " + what,
                  subject,
                  {"Decke über EG", "Pos. 1, h = 28 cm", quantity}};
}

bool write_settings_file(const std::filesystem::path& path, const PlotSettings& settings) {
  // write_settings writes the platform's line ends itself.
  File f(std::fopen(path.string().c_str(), "wb"));
  return f && write_settings(f.get(), &settings) == 0;
}

// Run 1: every plot kind, contour regions filled.
bool write_main_jobs(const std::filesystem::path& path, const SlabMesh& mesh,
                     const std::vector<NodeResult>& results) {
  File f(std::fopen(path.string().c_str(), "w"));
  if (!f) return false;
  const Field bottom_y = field_of(results, [](const NodeResult& r) { return r.bottom.my; });
  const Field my = field_of(results, [](const NodeResult& r) { return r.m.my; });
  put_zone_job(f.get(),
               job(1, "POS1_ZONEN_ASU.PLT", "Zulagebewehrung unten, y-Richtung", kDesignLine,
                   "Zulagen unten y"),
               mesh, bottom_y);
  put_contour_job(f.get(), job(2, "POS1_MY.PLT", "Biegemoment my", kMomentsLine, "my [kNm/m]"),
                  mesh, my, "kNm/m");
  put_reinforcement_job(
      f.get(), job(3, "POS1_ASO.PLT", "erforderliche Bewehrung oben", kDesignLine, "as oben [cm²/m]"),
      mesh, results, Face::kTop);
  put_reinforcement_job(f.get(),
                        job(4, "POS1_ASU.PLT", "erforderliche Bewehrung unten", kDesignLine,
                            "as unten [cm²/m]"),
                        mesh, results, Face::kBottom);
  put_reinforcement_job(f.get(),
                        job(13, "POS1_ASU_GESAMT.PLT", "erforderliche Bewehrung unten, gesamt",
                            kDesignLine, "as unten [cm²/m]"),
                        mesh, results, Face::kBottom);
  put_moments_job(f.get(),
                  job(5, "POS1_MOMENTE.PLT", "Schnittgrößen mx, my, mxy", kMomentsLine,
                      "Momente [kNm/m]"),
                  mesh, results);
  return std::fflush(f.get()) == 0 && !std::ferror(f.get());
}

// Run 2: contour boundaries of my and mxy.
bool write_border_jobs(const std::filesystem::path& path, const SlabMesh& mesh,
                       const std::vector<NodeResult>& results) {
  File f(std::fopen(path.string().c_str(), "w"));
  if (!f) return false;
  const Field my = field_of(results, [](const NodeResult& r) { return r.m.my; });
  const Field mxy = field_of(results, [](const NodeResult& r) { return r.m.mxy; });
  put_contour_job(f.get(),
                  job(2, "POS1_MY_LINIEN.PLT", "Biegemoment my, Konturlinien", kMomentsLine,
                      "my [kNm/m]"),
                  mesh, my, "kNm/m");
  put_contour_job(f.get(),
                  job(2, "POS1_MXY_LINIEN.PLT", "Drillmoment mxy, Konturlinien", kMomentsLine,
                      "mxy [kNm/m]"),
                  mesh, mxy, "kNm/m");
  return std::fflush(f.get()) == 0 && !std::ferror(f.get());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: slabgen OUTDIR COMPONENT\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[1];
  const fs::path borders = out / "borders";
  char component_file[kPathMax + 1];
  if (component_settings_path(argv[2], component_file, sizeof component_file) != 0) {
    std::fprintf(stderr, "slabgen: component name too long: %s\n", argv[2]);
    return 2;
  }
  std::error_code error;
  fs::create_directories(borders, error);
  if (error) {
    std::fprintf(stderr, "slabgen: cannot create %s: %s\n", borders.string().c_str(),
                 error.message().c_str());
    return 1;
  }

  const SlabMesh mesh = mesh_slab(kPlan);
  std::vector<NodeResult> results;
  results.reserve(mesh.nodes.size());
  for (const MeshNode& node : mesh.nodes) results.push_back(result_at(node));

  struct Output {
    fs::path path;
    bool written;
  };
  const Output outputs[] = {
      {out / "MAKEPLOT.JOB", write_main_jobs(out / "MAKEPLOT.JOB", mesh, results)},
      {out / "PLOTPROP.PPS", write_settings_file(out / "PLOTPROP.PPS", example_settings(false))},
      {borders / "MAKEPLOT.JOB", write_border_jobs(borders / "MAKEPLOT.JOB", mesh, results)},
      {borders / component_file,
       write_settings_file(borders / component_file, example_settings(true))},
  };
  int result = 0;
  for (const Output& o : outputs) {
    if (!o.written) {
      std::fprintf(stderr, "slabgen: cannot write %s\n", o.path.string().c_str());
      result = 1;
    }
  }
  return result;
}
