// dxf_canvas_test.cpp — plots written as DXF and read back by real readers:
// ezdxf (Debian's python3-ezdxf) through testdata/dxf_read.py, which audits
// the file and lists its layers, layouts, viewports, hatches, polylines and
// texts, and LibreCAD, which converts one to PDF. Areas and region counts are
// compared with those the plot file itself describes.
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
  std::vector<std::vector<std::string>> layers, layouts, viewports, hatches, lines, texts;
  std::string raw;  // the whole listing, for messages

  const std::vector<std::string>* layer(const std::string& name) const {
    for (const std::vector<std::string>& l : layers) {
      if (l[1] == name) return &l;
    }
    return nullptr;
  }
};

// Fields of the records, see dxf_read.py.
enum HatchField { kHatchSpace = 1, kHatchLayer, kHatchColour, kHatchRgb, kHatchWeight, kHatchPaths, kHatchArea,
                  kHatchPattern, kHatchSolid, kHatchAngle, kHatchSpacing, kHatchFirst, kHatchFields };
enum LineField { kLineSpace = 1, kLineLayer, kLineColour, kLineRgb, kLineWeight, kLineClosed, kLinePoints, kLineFields };
enum TextField { kTextSpace = 1, kTextLayer, kTextHeight, kTextRotation, kTextHalign, kTextX, kTextY, kTextValue,
                 kTextFields };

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
    } else if (f[0] == "layer") {
      f.resize(7);  // an empty description ends the line
      read.layers.push_back(f);
    } else if (f[0] == "layout") {
      read.layouts.push_back(f);
    } else if (f[0] == "viewport") {
      read.viewports.push_back(f);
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

// The plot's name that the tests give its layers.
const char kPlotName[] = "POS1";

// Converts a plot file's bytes and returns the DXF's path in `dir`.
std::string convert(const TempDir& dir, const std::string& plot, const std::string& name = kPlotName) {
  std::string plot_path = dir.file("plot.plt"), dxf_path = dir.file("plot.dxf");
  write_file(plot_path, plot);
  FILE* in = fopen(plot_path.c_str(), "rb");
  FILE* out = fopen(dxf_path.c_str(), "wb");
  EXPECT_TRUE(in != nullptr && out != nullptr);
  if (in == nullptr || out == nullptr) return dxf_path;
  PlotError error;
  EXPECT_EQ(convert_plot_to_dxf(in, out, name, &error), 0) << "line " << error.line << ": " << error.message;
  fclose(in);
  fclose(out);
  return dxf_path;
}

struct Total {
  int regions = 0;
  int hatches = 0;  // one for each set of a region's filling
  double area = 0;
};

// The plot's areas as the plot file gives them: per DXF layer the number of
// filled regions, their hatches and their area in square metres (sheet
// items: square millimetres).
class AreaRecorder : public PlotCanvas {
 public:
  std::map<std::string, Total> totals;

  void set_sheet(double, double) override {}
  void set_title(const std::string&) override {}
  void set_description(const std::string&) override {}
  void define_pen(int, double, Rgb) override {}
  void define_font(int, double, Rgb) override {}
  void define_filling(int number, const std::vector<HatchSet>& sets) override {
    sets_[number] = static_cast<int>(sets.size());
  }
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
    if (sets_[filling] == 0) return;
    bool structure = system_ >= 0;
    double cm_per_unit = structure ? systems_[system_].cm_per_unit : 0.1;
    char level[32];
    snprintf(level, sizeof level, " Stufe %02d", filling);
    Total& total = totals[std::string(kPlotName) + " " + names_[layer_] + (structure ? level : "")];
    ++total.regions;
    total.hatches += sets_[filling];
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

  std::map<int, int> sets_;  // filling → its number of sets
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

// Per DXF layer its regions (hatches over one boundary count once), their
// area and the number of hatches.
std::map<std::string, Total> totals_of(const DxfRead& read) {
  std::map<std::string, Total> got;
  std::map<std::string, int> seen;  // layer, boundary → hatches over it
  for (const std::vector<std::string>& h : read.hatches) {
    EXPECT_EQ(h.size(), static_cast<size_t>(kHatchFields));
    if (h.size() != static_cast<size_t>(kHatchFields)) continue;
    Total& total = got[h[kHatchLayer]];
    ++total.hatches;
    if (seen[h[kHatchLayer] + "|" + h[kHatchPaths] + "|" + h[kHatchArea] + "|" + h[kHatchFirst]]++ > 0) continue;
    ++total.regions;
    total.area += std::stod(h[kHatchArea]);
  }
  return got;
}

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
    std::map<std::string, Total> got = totals_of(read);
    ASSERT_EQ(got.size(), expected.totals.size()) << read.raw;
    for (const auto& [layer, total] : expected.totals) {
      SCOPED_TRACE(layer);
      EXPECT_EQ(got[layer].regions, total.regions);
      EXPECT_EQ(got[layer].hatches, total.hatches);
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
  std::map<std::string, Total> got = totals_of(read);
  EXPECT_NEAR(got["POS1 Kontur Stufe 10"].area, 2 * pi, 1e-5) << read.raw;
  // The square less the hole, which the half circle (π/2) cuts into, and
  // the triangle.
  EXPECT_NEAR(got["POS1 Kontur Stufe 11"].area, 16 - (2 - pi / 2) + 0.5, 1e-5) << read.raw;
}

TEST(DxfCanvas, PointsLandAtTheirModelCoordinatesInMetres) {
  // The test sheet's system 0 is 1:50 with its origin at (2, 1) cm: a
  // structure point keeps its metres in model space; a sheet point (x, y) cm
  // stands in the layout at (10 x, 10 y) mm. A run of lines that returns to
  // its start is one closed polyline, its last point not repeated.
  struct Case {
    const char* name;
    const char* statements;
    const char* space;
    int closed;
    std::vector<double> vertices;  // x y bulge ...
  };
  const Case cases[] = {
      {"structure line", "-line / ( / 1.5 -2 ) ( / 3 2.25 ) 1 0 1 0\n", "Model", 0, {1.5, -2, 0, 3, 2.25, 0}},
      {"sheet line", "-setcoorsys -1\n-line / ( / 4 5 ) ( / 2 1 ) 1 0 1 0\n", "Test sheet", 0, {40, 50, 0, 20, 10, 0}},
      // Bulging to the left of travel: a clockwise arc, DXF bulge −2h/c.
      {"arc to the left", "-line / ( / 0 0 ) ( / 4 0 ) 1 0 1 1\n", "Model", 0, {0, 0, -0.5, 4, 0, 0}},
      {"arc to the right", "-line / ( / 0 0 ) ( / 2 0 ) 1 0 1 -1\n", "Model", 0, {0, 0, 1, 2, 0, 0}},
      {"joined run", "-line / ( / 0 0 ) ( / 1 0 ) 1 0 1 0\n-line / ( / 1 0 ) ( / 1 1 ) 1 0 1 0\n", "Model", 0,
       {0, 0, 0, 1, 0, 0, 1, 1, 0}},
      {"outline back at its start",
       "-line / ( / 0 0 ) ( / 2 0 ) 1 0 1 0\n-line / ( / 2 0 ) ( / 2 1 ) 1 0 1 0\n"
       "-line / ( / 2 1 ) ( / 0 1 ) 1 0 1 1\n-line / ( / 0 1 ) ( / 0 0 ) 1 0 1 0\n",
       "Model", 1, {0, 0, 0, 2, 0, 0, 2, 1, -1, 0, 1, 0}},
  };
  SKIP_WITHOUT_EZDXF();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DxfRead read = read_dxf(convert(dir, test_plot(c.statements)));
    ASSERT_EQ(read.lines.size(), 1u) << read.raw;
    ASSERT_EQ(read.lines[0].size(), static_cast<size_t>(kLineFields)) << read.raw;
    EXPECT_EQ(read.lines[0][kLineSpace], c.space);
    EXPECT_EQ(std::stoi(read.lines[0][kLineClosed]), c.closed);
    std::vector<std::string> xyb = split(read.lines[0][kLinePoints], ' ');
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
      ASSERT_EQ(t.size(), static_cast<size_t>(kTextFields));
      EXPECT_EQ(t[kTextSpace], "Model");
      EXPECT_EQ(t[kTextValue], c.lines[i].utf8);
      EXPECT_NEAR(std::stod(t[kTextHeight]), 0.25, 1e-6);
      EXPECT_NEAR(std::stod(t[kTextRotation]), c.placement.rotation, 1e-6);
      EXPECT_EQ(std::stoi(t[kTextHalign]), c.halign);
      EXPECT_NEAR(std::stod(t[kTextX]), c.lines[i].x, 1e-6) << i;
      EXPECT_NEAR(std::stod(t[kTextY]), c.lines[i].y, 1e-6) << i;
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
  EXPECT_EQ(read.hatches[0][kHatchLayer], "POS1 Kontur Stufe 10");
  ASSERT_EQ(read.lines.size(), 2u) << read.raw;
  EXPECT_EQ(read.lines[0][kLineLayer], "POS1 Kontur Stufe 10");  // the region's border
  EXPECT_EQ(read.lines[1][kLineLayer], "POS1 Wände_ a_b");
  EXPECT_EQ(read.audit_errors, 0) << read.raw;
}

TEST(DxfCanvas, TheLayoutIsTheSheetWithTheStructureAtItsScale) {
  // The contour plot's sheet is 25.5 × 18 cm with its structure at 1:50
  // from (2, 3.2) cm: the layout prints it at 1:1, its viewport shows model
  // metres at 20 mm each, the slab's corner (0, 0) m where the sheet has it,
  // and the legend's texts stand in the layout at their true size.
  SKIP_WITHOUT_EZDXF();
  TempDir dir;
  std::string plot = read_file(kTestsData + "/conplo/two_squares.plt").value_or("");
  ASSERT_FALSE(plot.empty());
  DxfRead read = read_dxf(convert(dir, plot));
  ASSERT_EQ(read.layouts.size(), 1u) << read.raw;  // no empty Layout1 beside it
  const std::vector<std::string>& layout = read.layouts[0];
  EXPECT_EQ(layout[1], "Konturen mx");
  EXPECT_NEAR(std::stod(layout[2]), 255, 1e-6);
  EXPECT_NEAR(std::stod(layout[3]), 180, 1e-6);
  EXPECT_EQ(std::stod(layout[4]), std::stod(layout[5]));  // 1:1
  EXPECT_EQ(layout[6], "5");                                // the layout is printed
  const std::vector<std::string>* view = nullptr;
  for (const std::vector<std::string>& v : read.viewports) {
    if (v[2] == "2") view = &v;
  }
  ASSERT_NE(view, nullptr) << read.raw;
  double cx = std::stod((*view)[3]), cy = std::stod((*view)[4]), height = std::stod((*view)[6]);
  double view_x = std::stod((*view)[7]), view_y = std::stod((*view)[8]), view_height = std::stod((*view)[9]);
  double mm_per_m = height / view_height;
  EXPECT_NEAR(mm_per_m, 1000.0 / 50, 1e-9);
  EXPECT_NEAR(cx + (0 - view_x) * mm_per_m, 20, 1e-6);
  EXPECT_NEAR(cy + (0 - view_y) * mm_per_m, 32, 1e-6);
  int legend_texts = 0;
  for (const std::vector<std::string>& t : read.texts) {
    if (t[kTextSpace] != "Konturen mx") continue;
    ++legend_texts;
    EXPECT_GE(std::stod(t[kTextHeight]), 2.5) << t[kTextValue];  // the plot's smallest font, in mm
    EXPECT_LE(std::stod(t[kTextHeight]), 6.0) << t[kTextValue];
  }
  EXPECT_GT(legend_texts, 0) << read.raw;
}

TEST(DxfCanvas, TheLayoutsPaperIsTheSheetsToAHundredthOfAMillimetre) {
  // A plot file gives its sheet in float centimetres; an ISO sheet goes by
  // its name, so that a plotter takes the right paper.
  const struct {
    double width, height;  // cm
    double paper_width, paper_height;  // mm
    const char* paper;
  } cases[] = {
      {84.099998, 59.400002, 841, 594, "ISO_full_bleed_A1_(841.00_x_594.00_MM)"},
      {42.0, 59.4, 420, 594, "ISO_full_bleed_A2_(420.00_x_594.00_MM)"},
      {25.5, 18.0, 255, 180, "UserDefinedMetric_(255.00_x_180.00_MM)"},
  };
  SKIP_WITHOUT_EZDXF();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    DxfCanvas canvas("P");
    canvas.set_sheet(c.width, c.height);
    canvas.set_title("Blatt: 1/2");
    TempDir dir;
    write_file(dir.file("sheet.dxf"), canvas.document());
    DxfRead read = read_dxf(dir.file("sheet.dxf"));
    EXPECT_EQ(read.audit_errors, 0) << read.raw;
    ASSERT_EQ(read.layouts.size(), 1u) << read.raw;
    ASSERT_EQ(read.layouts[0].size(), 8u) << read.raw;
    EXPECT_EQ(read.layouts[0][1], "Blatt_ 1_2");  // what a layout's name may hold
    EXPECT_EQ(std::stod(read.layouts[0][2]), c.paper_width);
    EXPECT_EQ(std::stod(read.layouts[0][3]), c.paper_height);
    EXPECT_EQ(read.layouts[0][7], c.paper);
  }
}

TEST(DxfCanvas, LayersTakeTheStyleOfMostOfTheirEntitiesWhichDrawByLayer) {
  // Two lines of a red pen 0.5 mm wide and one of a blue 0.25 mm pen: the
  // layer is red and 0.5 mm, the red lines draw by layer, the blue one keeps
  // its own colour and width.
  SKIP_WITHOUT_EZDXF();
  DxfCanvas canvas("POS2");
  canvas.set_title("Pos. 2");
  canvas.set_sheet(10, 8);
  canvas.define_pen(1, 0.5, Rgb{255, 0, 0});
  canvas.define_pen(2, 0.25, Rgb{0, 0, 255});
  canvas.define_system(0, CoordinateSystem{2, 2, 1});
  canvas.add_layer(0, "Wand", "W\xC3\xA4nde, tragend");
  ASSERT_TRUE(canvas.select_layer(0));
  canvas.select_system(0);
  canvas.draw_line(SheetSegment{{0, 0}, {1, 0}, 0, 1});
  canvas.draw_line(SheetSegment{{0, 1}, {1, 1}, 0, 1});
  canvas.draw_line(SheetSegment{{0, 2}, {1, 2}, 0, 2});
  TempDir dir;
  write_file(dir.file("layers.dxf"), canvas.document());
  DxfRead read = read_dxf(dir.file("layers.dxf"));
  EXPECT_EQ(read.audit_errors, 0) << read.raw;
  const std::vector<std::string>* layer = read.layer("POS2 Wand");
  ASSERT_NE(layer, nullptr) << read.raw;
  EXPECT_EQ((*layer)[2], "1");       // nearest colour index: red
  EXPECT_EQ((*layer)[3], "FF0000");  // its true colour
  EXPECT_EQ((*layer)[4], "50");
  EXPECT_EQ((*layer)[5], "1");
  EXPECT_EQ((*layer)[6], "Wände, tragend");
  ASSERT_EQ(read.lines.size(), 3u) << read.raw;
  const char* expected[3][3] = {{"256", "FF0000", "-1"}, {"256", "FF0000", "-1"}, {"5", "0000FF", "25"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.lines[i][kLineColour], expected[i][0]);
    EXPECT_EQ(read.lines[i][kLineRgb], expected[i][1]);
    EXPECT_EQ(read.lines[i][kLineWeight], expected[i][2]);
  }
}

TEST(DxfCanvas, EachHatchSetIsAHatchOfItsLines) {
  // A filling of two sets: each a hatch of user-defined lines over the
  // region, in the set's direction (45° + 45° per set), colour and spacing:
  // millimetres of sheet in the layout, metres of structure at 1:50 in the
  // model (2 mm → 0.1 m).
  struct Case {
    const char* name;
    int system;
    const char* space;
    double metres_per_mm;  // drawing units per mm of sheet
  };
  const Case cases[] = {
      {"structure", 0, "Model", 50.0 / 1000},
      {"legend box", -1, "Blatt", 1},
  };
  const std::vector<HatchSet> sets = {{2, 2.0, Rgb{255, 0, 0}}, {3, 0.5, Rgb{0, 0, 255}}};
  const double angles[] = {135, 0};
  SKIP_WITHOUT_EZDXF();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfCanvas canvas("P");
    canvas.set_sheet(10, 8);
    canvas.define_system(0, CoordinateSystem{2, 2, 1});
    canvas.define_filling(4, sets);
    canvas.add_layer(0, "Kontur", "");
    ASSERT_TRUE(canvas.select_layer(0));
    canvas.select_system(c.system);
    canvas.draw_area({{SheetSegment{{2, 1}, {4, 1}, 0, 0}, SheetSegment{{4, 1}, {4, 3}, 0, 0},
                       SheetSegment{{4, 3}, {2, 1}, 0, 0}}},
                     4);
    TempDir dir;
    write_file(dir.file("hatch.dxf"), canvas.document());
    DxfRead read = read_dxf(dir.file("hatch.dxf"));
    EXPECT_EQ(read.audit_errors, 0) << read.raw;
    ASSERT_EQ(read.hatches.size(), sets.size()) << read.raw;
    for (size_t i = 0; i < sets.size(); ++i) {
      const std::vector<std::string>& h = read.hatches[i];
      SCOPED_TRACE(i);
      ASSERT_EQ(h.size(), static_cast<size_t>(kHatchFields));
      EXPECT_EQ(h[kHatchSpace], c.space);
      EXPECT_EQ(h[kHatchPattern], "_USER");
      EXPECT_EQ(h[kHatchSolid], "0");
      EXPECT_NEAR(std::stod(h[kHatchAngle]), angles[i], 1e-9);
      EXPECT_NEAR(std::stod(h[kHatchSpacing]), sets[i].spacing * c.metres_per_mm, 1e-9);
      EXPECT_EQ(h[kHatchRgb], i == 0 ? "FF0000" : "0000FF");
    }
  }
}

const std::string kLongName(300, 'x');
const std::string kLongLayer = std::string(230, 'x') + " Stufe 10";

TEST(DxfCanvas, LayersCarryThePlotsName) {
  // Two plots inserted into one drawing keep their layers apart; a drawing
  // without a file name takes the plot's title.
  SKIP_WITHOUT_EZDXF();
  const struct {
    std::string name;
    std::string layer;
  } cases[] = {{"POS1_MX", "POS1_MX Kontur Stufe 10"}, {"POS1_MY", "POS1_MY Kontur Stufe 10"},
               {"", "Test sheet Kontur Stufe 10"},
               // A layer's name ends at 255 characters; the level stays in it.
               {kLongName, kLongLayer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DxfRead read = read_dxf(convert(dir, test_plot(kHalfDisc), c.name));
    ASSERT_EQ(read.hatches.size(), 1u) << read.raw;
    EXPECT_EQ(read.hatches[0][kHatchLayer], c.layer);
    EXPECT_NE(read.layer(c.layer), nullptr) << read.raw;
  }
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
