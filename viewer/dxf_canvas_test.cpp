// dxf_canvas_test.cpp — plots written as DXF and read back by real readers:
// ezdxf (Debian's python3-ezdxf) through testdata/dxf_read.py, which audits
// the file and lists its hatches, polylines and texts, and LibreCAD, which
// converts one to PDF. Areas and region counts are compared with those the
// plot file itself describes.
#include "dxf_canvas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_sheet.h"
#include "test_support.h"

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;
using test_sheet::test_plot;

const std::string kTestData = VIEWER_TESTDATA;
const std::string kTestsData = TESTS_DATA;
const std::string kPython = "/usr/bin/python3";

std::string q(const std::string& text) { return "\xAE" + text + "\xAF"; }

bool have_ezdxf() {
  static const bool have = access(kPython.c_str(), X_OK) == 0 &&
                           run_program(kPython, {"-c", "import ezdxf"}, {}, "").exit_code == 0;
  return have;
}

#define SKIP_WITHOUT_EZDXF() \
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf not installed: the DXF is not read back"

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (std::getline(in, field, by)) fields.push_back(field);
  return fields;
}

// What ezdxf reads from a DXF: the records of dxf_read.py, split into fields.
struct DxfRead {
  int audit_errors = -1, recover_errors = -1;
  std::string version, units;
  std::vector<std::vector<std::string>> hatches, lines, texts;
  std::string raw;  // the whole listing, for messages
};

DxfRead read_dxf(const std::string& path) {
  RunResult run = run_program(kPython, {kTestData + "/dxf_read.py", path}, {}, "");
  DxfRead read;
  read.raw = run.out + run.err;
  EXPECT_EQ(run.exit_code, 0) << read.raw;
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = split(line, '\t');
    if (f.empty()) continue;
    if (f[0] == "audit" && f.size() == 3) {
      read.audit_errors = std::stoi(f[1]);
      read.recover_errors = std::stoi(f[2]);
    } else if (f[0] == "header" && f.size() == 3) {
      read.version = f[1];
      read.units = f[2];
    } else if (f[0] == "hatch") {
      read.hatches.push_back(f);
    } else if (f[0] == "line") {
      read.lines.push_back(f);
    } else if (f[0] == "text") {
      read.texts.push_back(f);
    }
  }
  return read;
}

// Converts a plot file's bytes and returns the DXF's path in `dir`.
std::string convert(const TempDir& dir, const std::string& plot) {
  std::string plot_path = dir.file("plot.plt"), dxf_path = dir.file("plot.dxf");
  write_file(plot_path, plot);
  FILE* in = fopen(plot_path.c_str(), "rb");
  FILE* out = fopen(dxf_path.c_str(), "wb");
  EXPECT_TRUE(in != nullptr && out != nullptr);
  if (in == nullptr || out == nullptr) return dxf_path;
  PlotError error;
  EXPECT_EQ(convert_plot_to_dxf(in, out, &error), 0) << "line " << error.line << ": " << error.message;
  fclose(in);
  fclose(out);
  return dxf_path;
}

// The plot's areas as the plot file gives them: per DXF layer the number of
// filled regions and their area in square metres.
class AreaRecorder : public PlotCanvas {
 public:
  struct Total {
    int regions = 0;
    double area = 0;
  };
  std::map<std::string, Total> totals;

  void set_sheet(double, double) override {}
  void set_title(const std::string&) override {}
  void set_description(const std::string&) override {}
  void define_pen(int, double, Rgb) override {}
  void define_font(int, double, Rgb) override {}
  void define_filling(int number, const std::vector<HatchSet>& sets) override { fills_[number] = !sets.empty(); }
  void add_layer(int number, const std::string& name, const std::string&) override { names_[number] = name; }
  void define_system(int number, const CoordinateSystem& system) override { systems_[number] = system; }
  bool select_layer(int number) override {
    layer_ = number;
    return names_.count(number) != 0;
  }
  bool has_layer() const override { return layer_ >= 0; }
  void select_system(int number) override { system_ = number; }
  void draw_line(const SheetSegment&) override {}
  void begin_text(const TextPlacement&, long) override {}
  void text_line(const std::string&) override {}
  void end_text() override {}
  bool write(FILE*) const override { return true; }

  void draw_area(const std::vector<std::vector<SheetSegment>>& rings, int filling) override {
    if (!fills_[filling]) return;
    bool structure = system_ >= 0;
    double cm_per_unit = structure ? systems_[system_].cm_per_unit : systems_.begin()->second.cm_per_unit;
    char level[32];
    snprintf(level, sizeof level, " Stufe %02d", filling);
    Total& total = totals[names_[layer_] + (structure ? level : "")];
    ++total.regions;
    for (size_t i = 0; i < rings.size(); ++i) {
      double a = std::fabs(ring_area(rings[i])) / (cm_per_unit * cm_per_unit);
      total.area += i == 0 ? a : -a;
    }
  }

 private:
  // Signed area, cm²: the chords' shoelace, less each arc's circular segment
  // where it bulges to the left (into a counter-clockwise ring).
  static double ring_area(const std::vector<SheetSegment>& ring) {
    double area = 0;
    for (const SheetSegment& s : ring) {
      area += (s.from.x * s.to.y - s.to.x * s.from.y) / 2;
      double chord = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
      if (s.bulge == 0 || chord == 0) continue;
      double h = std::fabs(s.bulge);
      double r = (chord * chord / 4 + h * h) / (2 * h);
      double theta = 4 * std::atan(2 * h / chord);
      double segment = r * r / 2 * (theta - std::sin(theta));
      area += s.bulge > 0 ? -segment : segment;
    }
    return area;
  }

  std::map<int, bool> fills_;
  std::map<int, std::string> names_;
  std::map<int, CoordinateSystem> systems_;
  int layer_ = -1, system_ = -1;
};

// A half disc of radius 2 m over the line y = 1 m: the chord from (3, 1) to
// (−1, 1), then the arc back, bulging 2 m to the left of its travel (upward).
const char kHalfDisc[] =
    "-area / 0 10\n"
    "    2  0 ( / ( @1 3 1 ) #2 7 0 1 0 )\n"
    "       0 ( / ( @2 -1 1 ) #1 7 0 1 2 )\n";

// A 4 × 4 m square with a hole of 2 × 1 m whose top side is a half circle
// bulging 1 m down into the hole (left of its travel), and a triangle.
const char kSquareWithArcHole[] =
    "-area / 1 11\n"
    "    4  0 ( / ( @3 0 0 ) #4 7 0 1 0 )\n"
    "       0 ( / ( @4 4 0 ) #5 7 0 1 0 )\n"
    "       0 ( / ( @5 4 4 ) #6 7 0 1 0 )\n"
    "       0 ( / ( @6 0 4 ) #3 7 0 1 0 )\n"
    "    4  0 ( / ( @7 1 1 ) #8 7 0 1 0 )\n"
    "       0 ( / ( @8 3 1 ) #9 7 0 1 0 )\n"
    "       0 ( / ( @9 3 2 ) #10 7 0 1 1 )\n"
    "       0 ( / ( @10 1 2 ) #7 7 0 1 0 )\n"
    "-area / 0 11\n"
    "    3  0 ( / ( @11 5 0 ) #12 7 0 1 0 )\n"
    "       0 ( / ( @12 6 0 ) #13 7 0 1 0 )\n"
    "       0 ( / ( @13 5 1 ) #11 7 0 1 0 )\n";

struct PlotCase {
  const char* name;
  std::string plot;
};

std::vector<PlotCase> plot_cases() {
  auto file = [](const std::string& path) { return read_file(path).value_or(""); };
  return {
      {"area with a hole", file(kTestData + "/area_hole.plt")},
      {"filled contour plot", file(kTestsData + "/conplo/two_squares.plt")},
      {"contour borders", file(kTestsData + "/conplo/two_squares_borders.plt")},
      {"reinforcement plot", file(kTestsData + "/erfas/expected_erfas3.plt")},
      {"number plot", file(kTestsData + "/numplo/expected_numplo.plt")},
      {"arcs, holes and a legend box",
       test_plot(std::string(kHalfDisc) + kSquareWithArcHole +
                 "-setlayer 2\n-setcoorsys -1\n"
                 "-area / 0 12\n    3  0 ( / ( @20 7 6 ) #21 7 0 1 0 )\n"
                 "       0 ( / ( @21 8 6 ) #22 7 0 1 0 )\n       0 ( / ( @22 8 7 ) #20 7 0 1 0 )\n")},
  };
}

TEST(DxfCanvas, EveryPlotPassesTheAuditWithNoError) {
  SKIP_WITHOUT_EZDXF();
  for (const PlotCase& c : plot_cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.plot.empty());
    TempDir dir;
    DxfRead read = read_dxf(convert(dir, c.plot));
    EXPECT_EQ(read.audit_errors, 0) << read.raw;
    EXPECT_EQ(read.recover_errors, 0) << read.raw;
    EXPECT_EQ(read.version, "AC1027");
    EXPECT_EQ(read.units, "6");  // metres
  }
}

TEST(DxfCanvas, RegionCountsAndAreasPerLayerEqualThePlots) {
  SKIP_WITHOUT_EZDXF();
  for (const PlotCase& c : plot_cases()) {
    SCOPED_TRACE(c.name);
    AreaRecorder expected;
    FILE* in = fmemopen(const_cast<char*>(c.plot.data()), c.plot.size(), "rb");
    ASSERT_NE(in, nullptr);
    PlotError error;
    ASSERT_EQ(convert_plot(in, &expected, &error), 0) << error.message;
    fclose(in);
    TempDir dir;
    DxfRead read = read_dxf(convert(dir, c.plot));
    std::map<std::string, AreaRecorder::Total> got;
    for (const std::vector<std::string>& h : read.hatches) {
      ASSERT_EQ(h.size(), 4u);
      ++got[h[1]].regions;
      got[h[1]].area += std::stod(h[3]);
    }
    ASSERT_EQ(got.size(), expected.totals.size()) << read.raw;
    for (const auto& [layer, total] : expected.totals) {
      SCOPED_TRACE(layer);
      EXPECT_EQ(got[layer].regions, total.regions);
      EXPECT_NEAR(got[layer].area, total.area, 1e-5 * std::max(1.0, total.area));
    }
  }
}

TEST(DxfCanvas, ArcRegionsHaveTheirCircularAreas) {
  // The area comparison above leans on one formula on both sides; these
  // areas are known in closed form.
  SKIP_WITHOUT_EZDXF();
  const double pi = std::acos(-1.0);
  TempDir dir;
  DxfRead read = read_dxf(convert(dir, test_plot(std::string(kHalfDisc) + kSquareWithArcHole)));
  std::map<std::string, double> area;
  for (const std::vector<std::string>& h : read.hatches) area[h[1]] += std::stod(h[3]);
  EXPECT_NEAR(area["Kontur Stufe 10"], 2 * pi, 1e-5) << read.raw;
  // The square less the hole, which the half circle (π/2) cuts into, and
  // the triangle.
  EXPECT_NEAR(area["Kontur Stufe 11"], 16 - (2 - pi / 2) + 0.5, 1e-5) << read.raw;
}

TEST(DxfCanvas, PointsLandAtTheirModelCoordinatesInMetres) {
  // The test sheet's system 0 is 1:50 with its origin at (2, 1) cm: a
  // structure point keeps its metres; a sheet point (x, y) cm goes to
  // ((x − 2) / 2, (y − 1) / 2) m, beside the structure as on the sheet.
  struct Case {
    const char* name;
    const char* statements;
    std::vector<double> vertices;  // x y bulge ...
  };
  const Case cases[] = {
      {"structure line", "-line / ( / 1.5 -2 ) ( / 3 2.25 ) 1 0 1 0\n", {1.5, -2, 0, 3, 2.25, 0}},
      {"sheet line", "-setcoorsys -1\n-line / ( / 4 5 ) ( / 2 1 ) 1 0 1 0\n", {1, 2, 0, 0, 0, 0}},
      // Bulging to the left of travel: a clockwise arc, DXF bulge −2h/c.
      {"arc to the left", "-line / ( / 0 0 ) ( / 4 0 ) 1 0 1 1\n", {0, 0, -0.5, 4, 0, 0}},
      {"arc to the right", "-line / ( / 0 0 ) ( / 2 0 ) 1 0 1 -1\n", {0, 0, 1, 2, 0, 0}},
      {"joined run", "-line / ( / 0 0 ) ( / 1 0 ) 1 0 1 0\n-line / ( / 1 0 ) ( / 1 1 ) 1 0 1 0\n",
       {0, 0, 0, 1, 0, 0, 1, 1, 0}},
  };
  SKIP_WITHOUT_EZDXF();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DxfRead read = read_dxf(convert(dir, test_plot(c.statements)));
    ASSERT_EQ(read.lines.size(), 1u) << read.raw;
    std::vector<std::string> xyb = split(read.lines[0][3], ' ');
    ASSERT_EQ(xyb.size(), c.vertices.size()) << read.raw;
    for (size_t i = 0; i < xyb.size(); ++i) EXPECT_NEAR(std::stod(xyb[i]), c.vertices[i], 1e-6) << i;
  }
}

TEST(DxfCanvas, TextsKeepTheirCharactersHeightAngleAndPlace) {
  // Drawn on the canvas itself: « and » delimit a plot file's strings and
  // cannot stand inside one. The structure is at 1:50 with its origin at
  // (2, 1) cm, so 5 mm capitals stand 0.25 m high; the anchor column of the
  // reference point becomes the horizontal alignment, its row places the
  // baselines.
  struct Line {
    std::string utf8;
    double x, y;  // m, the text's alignment point
  };
  struct Case {
    const char* name;
    TextPlacement placement;  // at in sheet cm
    int halign;
    std::vector<Line> lines;
  };
  auto place = [](double x, double y, double rotation, int reference, double dx = 0, double dy = 0) {
    TextPlacement p;
    p.at = SheetPoint{2 + 2 * x, 1 + 2 * y};
    p.rotation = rotation;
    p.reference = reference;
    p.dx = dx;
    p.dy = dy;
    p.height = 5;
    p.line_pitch = 6.5;
    return p;
  };
  const Case cases[] = {
      {"umlauts and guillemets", place(3, 2, 0, 7), 0, {{"Größe «B» ß", 3, 2}}},
      {"rotated, bottom right", place(1, 1, 90, 9), 2, {{"äöüÄÖÜ", 1, 1}}},
      {"caret, bottom centre", place(1, 1, 0, 8), 1, {{"a^b", 1, 1}}},
      {"two lines hanging from the top left", place(0, 0, 0, 1), 0, {{"eins", 0, -0.25}, {"zwei", 0, -0.575}}},
      {"offset in the rotated frame", place(0, 0, 90, 7, 1, 0.5), 0, {{"x", -0.25, 0.5}}},
  };
  SKIP_WITHOUT_EZDXF();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfCanvas canvas;
    canvas.set_sheet(10, 8);
    canvas.define_font(0, 5, Rgb{});
    canvas.define_system(0, CoordinateSystem{2, 2, 1});
    canvas.add_layer(2, "Text", "Beschriftung");
    ASSERT_TRUE(canvas.select_layer(2));
    canvas.select_system(0);
    canvas.begin_text(c.placement, static_cast<long>(c.lines.size()));
    for (const Line& line : c.lines) canvas.text_line(line.utf8);
    canvas.end_text();
    TempDir dir;
    write_file(dir.file("text.dxf"), canvas.document());
    DxfRead read = read_dxf(dir.file("text.dxf"));
    EXPECT_EQ(read.audit_errors, 0) << read.raw;
    ASSERT_EQ(read.texts.size(), c.lines.size()) << read.raw;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const std::vector<std::string>& t = read.texts[i];
      ASSERT_EQ(t.size(), 8u);
      EXPECT_EQ(t[7], c.lines[i].utf8);
      EXPECT_NEAR(std::stod(t[2]), 0.25, 1e-6);
      EXPECT_NEAR(std::stod(t[3]), c.placement.rotation, 1e-6);
      EXPECT_EQ(std::stoi(t[4]), c.halign);
      EXPECT_NEAR(std::stod(t[5]), c.lines[i].x, 1e-6) << i;
      EXPECT_NEAR(std::stod(t[6]), c.lines[i].y, 1e-6) << i;
    }
  }
}

TEST(DxfCanvas, LayersAreNamedAfterThePlotLayersAndLevels) {
  SKIP_WITHOUT_EZDXF();
  TempDir dir;
  std::string plot = test_plot(std::string(kHalfDisc) + "-setlayer 1\n-line / ( / 0 0 ) ( / 1 0 ) 1 0 1 0\n");
  // Characters a layer name may not hold; the name stays readable.
  size_t at = plot.find(q("System"));
  plot.replace(at, q("System").size(), q("W\x84nde: a/b"));
  DxfRead read = read_dxf(convert(dir, plot));
  ASSERT_EQ(read.hatches.size(), 1u) << read.raw;
  EXPECT_EQ(read.hatches[0][1], "Kontur Stufe 10");
  ASSERT_EQ(read.lines.size(), 2u) << read.raw;
  EXPECT_EQ(read.lines[0][1], "Kontur Stufe 10");  // the region's border
  EXPECT_EQ(read.lines[1][1], "Wände_ a_b");
  EXPECT_EQ(read.audit_errors, 0) << read.raw;
}

TEST(DxfCanvas, LibreCadConvertsOne) {
  const char* tools[] = {"/usr/bin/librecad", "/usr/bin/xvfb-run"};
  for (const char* tool : tools) {
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " not installed (Debian packages librecad, xvfb)";
  }
  TempDir dir;
  std::string plot = read_file(kTestsData + "/conplo/two_squares.plt").value_or("");
  ASSERT_FALSE(plot.empty());
  std::string dxf = convert(dir, plot);
  RunResult run = run_program("/usr/bin/xvfb-run", {"-a", "/usr/bin/librecad", "dxf2pdf", dxf}, {}, dir.path(), "", 120);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  std::string pdf = read_file(dir.file("plot.pdf")).value_or("");
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0) << run.out << run.err;
}

}  // namespace
