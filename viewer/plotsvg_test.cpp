// plotsvg_test.cpp — the plotsvg command: files in and out, faults, streams.
#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_sheet.h"
#include "test_support.h"

namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kPlotsvg = PLOTSVG_EXE;
const std::string kPlotgen = PLOTGEN_EXE;
const std::string kTestData = VIEWER_TESTDATA;
const std::string kExample = EXAMPLE_DIR;

// Names come back in the order readdir gives them, so a caller that compares the list sorts it
// first. A folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// The first `count` lines of a text.
std::string first_lines(const std::string& text, int count) {
  // The position ends up just past the last newline taken, so the cut text keeps that newline: two
  // lines of "a\nb\nc" move it to 2, then 4, giving "a\nb\n". A text with fewer lines runs into
  // npos, and substr then returns it whole.
  size_t at = 0;
  for (int i = 0; i < count && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return text.substr(0, at);
}

TEST(Plotsvg, AnAreaWithAHoleIsHatchedAroundTheEmptyHole) {
  if (test_sheet::rsvg_convert().empty()) {
    GTEST_SKIP() << "rsvg-convert not found on PATH (Debian package librsvg2-bin): picture not checked";
  }
  TempDir dir;
  RunResult run = run_program(kPlotsvg, {kTestData + "/area_hole.plt", dir.file("plot.svg")}, {}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  test_sheet::Picture picture;
  std::string error;
  ASSERT_TRUE(test_sheet::render(dir.file("plot.svg"), 8.0, &picture, &error)) << error;
  // Structure 6 × 6 m at 1:100 from (2, 1) cm: the area spans 2..8 × 1..7 cm
  // on the sheet, its hole 4..6 × 3..5 cm.
  EXPECT_GT(picture.ink(2.3, 1.3, 3.7, 2.7), 2000);  // lower left of the area
  // The strip between hole and border runs from x = 6 to 8 cm. The window stays at least 0.2 cm
  // off both edges, so the ink counted is hatching and not the border's stroke.
  EXPECT_GT(picture.ink(6.3, 3.2, 7.7, 4.8), 2000);  // right of the hole
  // Kept 0.2 cm inside the hole's edges for the same reason: the hole's own outline would
  // otherwise count as ink.
  EXPECT_EQ(picture.ink(4.2, 3.2, 5.8, 4.8), 0);     // inside the hole
  EXPECT_EQ(picture.ink(8.3, 1.3, 9.7, 2.7), 0);     // beside the area
}

TEST(Plotsvg, AFaultyFileGetsItsLineAndLeavesNoPicture) {
  TempDir dir;
  std::optional<std::string> plot = read_file(kTestData + "/area_hole.plt");
  ASSERT_TRUE(plot.has_value());
  // Cut inside the area's hole: the file ends where its fourth segment should be.
  write_file(dir.file("cut.plt"), first_lines(*plot, 39));
  struct Case {
    const char* name;
    bool target_exists;
  };
  // Both cases share one folder, so their order matters: the first must find no plot.svg there,
  // and the second creates it.
  for (Case c : {Case{"new target", false}, Case{"older picture", true}}) {
    SCOPED_TRACE(c.name);
    if (c.target_exists) write_file(dir.file("plot.svg"), "older picture");
    RunResult run = run_program(kPlotsvg, {"cut.plt", "plot.svg"}, {}, dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("cut.plt:40: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("gefunden: das Dateiende"), std::string::npos) << run.err;
    if (c.target_exists) {
      EXPECT_EQ(read_file(dir.file("plot.svg")).value_or(""), "older picture");
    } else {
      EXPECT_FALSE(file_exists(dir.file("plot.svg")));
    }
    // The whole folder is compared, not just the target, so a partly written helper file left by
    // the failed run would show up too.
    std::vector<std::string> names = files_in(dir.path());
    std::vector<std::string> expected = c.target_exists ? std::vector<std::string>{"cut.plt", "plot.svg"}
                                                        : std::vector<std::string>{"cut.plt"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
  }
}

TEST(Plotsvg, StandardInputAndOutput) {
  TempDir dir;
  std::string plot = read_file(kTestData + "/area_hole.plt").value_or("");
  RunResult to_file = run_program(kPlotsvg, {kTestData + "/area_hole.plt", "plot.svg"}, {}, dir.path());
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  RunResult streams = run_program(kPlotsvg, {"-", "-"}, {}, dir.path(), plot);
  ASSERT_EQ(streams.exit_code, 0) << streams.err;
  // The fallback "-" can never equal an SVG document, so a picture file that cannot be read fails
  // the comparison.
  EXPECT_EQ(streams.out, read_file(dir.file("plot.svg")).value_or("-"));
  // rfind with position 0 tests only the very start of the text, so this means "begins with".
  EXPECT_EQ(streams.out.rfind("<?xml", 0), 0u);
  // A fault read from standard input: nothing on standard output.
  RunResult faulty = run_program(kPlotsvg, {"-", "-"}, {}, dir.path(), first_lines(plot, 39));
  EXPECT_EQ(faulty.exit_code, 1);
  EXPECT_EQ(faulty.out, "");
  EXPECT_EQ(faulty.err.rfind("plotsvg: Standardeingabe:40: ", 0), 0u) << faulty.err;
}

TEST(Plotsvg, CommandLine) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* out;  // piece of standard output, or ""
    const char* err;  // piece of standard error, or ""
  };
  // The second help row checks the encoding: the usage text holds its umlauts as CP850 bytes, and
  // they have to arrive here as UTF-8.
  const Case cases[] = {
      {{"--help"}, 0, "Aufruf: plotsvg EINGABE AUSGABE", ""},
      {{"--help"}, 0, "in der wahren Größe ihres Blatts", ""},
      {{}, 2, "", "Aufruf: plotsvg"},
      {{"only-one"}, 2, "", "Aufruf: plotsvg"},
      {{"missing.plt", "out.svg"}, 1, "", "plotsvg: missing.plt: Datei nicht gefunden\n"},
      {{kTestData + "/area_hole.plt", "no/such/folder/out.svg"}, 1, "",
       "plotsvg: im Ordner von no/such/folder/out.svg kann keine neue Datei angelegt werden"},
  };
  for (const Case& c : cases) {
    RunResult run = run_program(kPlotsvg, c.args, {}, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // find returns 0 for an empty piece whatever the text, so a row leaves that stream unchecked
    // by giving "".
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

// The number in the heading line "-layers N" of a plot file.
int layer_count(const std::string& plot) {
  // The leading newline ties the match to the start of a line, and the 9 added below is the length
  // of the searched text, newline and blank included. The result -1 can never equal a number of
  // layers counted in a picture.
  size_t at = plot.find("\n-layers ");
  return at == std::string::npos ? -1 : std::atoi(plot.c_str() + at + 9);
}

// Sheet width and height from the third line of a plot file.
bool sheet_size(const std::string& plot, double* width, double* height) {
  size_t at = plot.find('\n', plot.find('\n') + 1);
  std::istringstream line(plot.substr(at + 1));
  return static_cast<bool>(line >> *width >> *height);
}

TEST(Plotsvg, EveryPlotThatPlotgenWritesForTheExampleConverts) {
  TempDir dir;
  for (const char* name : {"MAKEPLOT.JOB", "PLOTPROP.PPS"}) {
    write_file(dir.file(name), read_file(kExample + "/" + name).value_or(""));
  }
  RunResult plotgen = testing_support::run_in(
      dir.path(), kPlotgen, {"Decke"}, testing_support::isolated_environment(dir.path(), testing_support::kTitleBlockNames));
  ASSERT_EQ(plotgen.exit_code, 0) << plotgen.out << plotgen.err;
  std::vector<std::string> plots;
  for (const std::string& name : files_in(dir.path())) {
    // The size test keeps the subtraction from wrapping around on names shorter than the ending.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".PLT") == 0) plots.push_back(name);
  }
  // With no plots the loop below would check nothing and the test would pass.
  ASSERT_FALSE(plots.empty()) << plotgen.out;
  bool can_render = !test_sheet::rsvg_convert().empty();
  for (const std::string& name : plots) {
    SCOPED_TRACE(name);
    std::string plot = read_file(dir.file(name)).value_or("");
    std::string svg_name = name + ".svg";
    RunResult run = run_program(kPlotsvg, {name, svg_name}, {}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::string svg = read_file(dir.file(svg_name)).value_or("");
    int layers = 0;
    // Each layer's opening tag carries this attribute once. Names and texts cannot add false
    // matches, because xml_escape turns their quotes into &quot;.
    for (size_t at = svg.find("inkscape:groupmode=\"layer\""); at != std::string::npos;
         at = svg.find("inkscape:groupmode=\"layer\"", at + 1)) {
      ++layers;
    }
    EXPECT_EQ(layers, layer_count(plot));
    EXPECT_NE(svg.find("<desc>Q5-ORVA - "), std::string::npos);
    // Without the renderer only the ink checks are left out; conversion and layer count are still
    // checked for every plot.
    if (!can_render) continue;
    // Something is drawn in the plan and in the title block at the lower
    // right (6 cm from the right edge, from 1 cm upward).
    double width = 0, height = 0;
    ASSERT_TRUE(sheet_size(plot, &width, &height));
    test_sheet::Picture picture;
    std::string error;
    ASSERT_TRUE(test_sheet::render(dir.file(svg_name), height, &picture, &error, 50)) << error;
    // On a sheet of 30 × 21 cm this window is 2.5..22 × 7..18 cm. It has an area only if the sheet
    // is wider than 10.5 cm and higher than 4.5 cm.
    EXPECT_GT(picture.ink(2.5, height / 3, width - 8, height - 3), 0);
    EXPECT_GT(picture.ink(width - 6, 1, width, 5), 0);
  }
  // GTEST_SKIP leaves the test at once, so it comes after the loop; a check that failed earlier
  // still makes the test fail.
  if (!can_render) GTEST_SKIP() << "rsvg-convert not found on PATH (Debian package librsvg2-bin): pictures not checked";
}

}  // namespace
