// e2e_conplo_test.cpp — contour plots (job kinds 1 and 2) made by the real
// plotgen binary in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "conplo_mesh.h"
#include "run_folder.h"
#include "test_support.h"

namespace {

using testing_support::EnvChanges;
using testing_support::RunFolder;
using testing_support::RunResult;

const std::string kData = CONPLO_DATA;

std::string quoted(const std::string& text) { return "\xAE" + text + "\xAF"; }

// PLOTPROP.PPS with empty company lines and the #CONPLO section given.
std::string settings(int density, int flags, float font_size = 2.5f) {
  char conplo[200];
  std::snprintf(conplo, sizeof conplo, "%d 50.000000 %d\n50.000000 50.000000 50.000000 %f 0\n",
                density, flags | 4096, static_cast<double>(font_size));
  return "\n#TITLE\n" + quoted("") + "\n" + quoted("") + "\n" + quoted("") + "\n\n#CONPLO\n" +
         conplo;
}

constexpr int kFilled = 0;
constexpr int kBordersOnly = 1;
constexpr int kExtremes = 2;

// One job record writing PLAN<n>.PLT with an empty text block and no
// title-block lines, followed by its data block.
std::string job(int kind, const std::string& data, int n = 1) {
  return "#JOB\n" + std::to_string(kind) + " PLAN" + std::to_string(n) + ".PLT\n" +
         quoted("Plan " + std::to_string(n)) + "\n" + quoted("") + "\n0\n" + data;
}

std::string legend_texts() {
  std::string texts;
  for (int k = 0; k < 12; ++k) texts += quoted("T" + std::to_string(k)) + "\n";
  return texts;
}

struct PlotRun {
  RunResult run;
  std::optional<std::string> plot;   // PLAN1.PLT, when it was kept
  std::optional<std::string> plot2;  // PLAN2.PLT
  std::optional<std::string> plot3;  // PLAN3.PLT
  std::string trace;                 // the GUI layer's trace
};

PlotRun run_plotgen(const std::string& job_file, const std::string& settings_file,
                    const std::string& script = "") {
  RunFolder dir;
  dir.write("MAKEPLOT.JOB", job_file);
  dir.write("PLOTPROP.PPS", settings_file);
  EnvChanges env = dir.environment(
      {{"VORKAGUI_COMPONENT", "Decke1"}, {"VORKAGUI_PROJECT", "Haus"}, {"VORKAGUI_TRACE", dir.file("trace.txt")}});
  if (!script.empty()) {
    dir.write("script.txt", script);
    env["VORKAGUI_SCRIPT"] = dir.file("script.txt");
  }
  PlotRun result;
  result.run = dir.run(PLOTGEN_EXE, {}, env);
  result.plot = dir.written("PLAN1.PLT");
  result.plot2 = dir.written("PLAN2.PLT");
  result.plot3 = dir.written("PLAN3.PLT");
  result.trace = dir.written("trace.txt").value_or("");
  return result;
}

std::string fixture(const std::string& name) {
  std::optional<std::string> text = testing_support::read_file(kData + "/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Checks every area statement of a plot file: the hole count matches the
// rings that follow, every ring has as many segments as its count says, the
// points are numbered on from the running number, each segment leads to the
// next point and the last one back to the ring's first. Returns the number
// of areas, or −1 with a message in *error.
int check_areas(const std::string& plot, std::string* error) {
  std::istringstream in(plot);
  std::string line;
  int areas = 0;
  int line_no = 0;
  int last_point = 0;  // highest point number defined so far
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_no) + ": " + why + ": " + line;
    return -1;
  };
  while (std::getline(in, line)) {
    ++line_no;
    int number = 0;
    if (std::sscanf(line.c_str(), "-point @%d", &number) == 1) last_point = number;
    int holes = 0, filling = 0;
    if (std::sscanf(line.c_str(), "-area / %d %d", &holes, &filling) != 2) continue;
    ++areas;
    if (holes < 0) return fail("negative hole count");
    for (int r = 0; r <= holes; ++r) {
      if (!std::getline(in, line)) return fail("file ends inside an area");
      ++line_no;
      int points = 0, defined = 0, next = 0;
      if (line.size() < 6 || std::sscanf(line.c_str(), "%5d", &points) != 1 || points < 1) {
        return fail("ring without a point count");
      }
      const int first = last_point + 1;
      for (int j = 0; j < points; ++j) {
        if (j > 0) {
          if (!std::getline(in, line)) return fail("file ends inside a ring");
          ++line_no;
        }
        const char* segment = line.c_str() + (j == 0 ? 5 : 6);
        if (j > 0 && line.compare(0, 6, "      ") != 0) return fail("segment not indented");
        double x = 0, y = 0;
        if (std::sscanf(segment, " 0 ( / ( @%d %lf %lf ) #%d 7 0 1 0 )", &defined, &x, &y,
                        &next) != 4) {
          return fail("malformed segment");
        }
        if (defined != first + j) return fail("point numbers out of sequence");
        const int expected_next = (j == points - 1) ? first : defined + 1;
        if (next != expected_next) return fail("segment leads to the wrong point");
      }
      last_point = first + points - 1;
    }
    if (!std::getline(in, line) || line != "-closegroup") return fail("area not closed");
    ++line_no;
  }
  return areas;
}

// Opening and closing group statements balance and never go below zero.
bool groups_balance(const std::string& plot) {
  int depth = 0;
  std::istringstream in(plot);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "-opengroup") ++depth;
    if (line == "-closegroup" && --depth < 0) return false;
  }
  return depth == 0;
}

// ---- reviewed plot files -------------------------------------------------

TEST(ContourPlot, KindTwoFilledMatchesTheReviewedPlotFile) {
  const PlotRun r = run_plotgen(fixture("two_squares.job"), settings(2, kFilled | kExtremes));
  EXPECT_EQ(r.run.exit_code, 0);
  EXPECT_EQ(r.run.out, "");
  ASSERT_TRUE(r.plot.has_value());
  EXPECT_EQ(*r.plot, fixture("two_squares.plt"));
}

TEST(ContourPlot, KindTwoBordersMatchesTheReviewedPlotFile) {
  const PlotRun r = run_plotgen(fixture("two_squares.job"), settings(2, kBordersOnly | kExtremes));
  EXPECT_EQ(r.run.exit_code, 0);
  ASSERT_TRUE(r.plot.has_value());
  EXPECT_EQ(*r.plot, fixture("two_squares_borders.plt"));
}

// ---- shapes and options --------------------------------------------------

TEST(ContourPlot, KindOneGapInsideARegionBecomesAHole) {
  // Eight unit squares of level 4 round an empty middle square.
  std::string data = "1.0 0 0 3 3\n1\n";
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1) continue;
      char piece[100];
      std::snprintf(piece, sizeof piece, "4 4  %d %d  %d %d  %d %d  %d %d\n", i, j, i + 1, j, i + 1,
                    j + 1, i, j + 1);
      data += piece;
    }
  }
  const PlotRun r = run_plotgen(job(1, data + "0\n" + legend_texts()), settings(1, kFilled));
  ASSERT_TRUE(r.plot.has_value()) << r.run.out;
  const std::string& plot = *r.plot;
  // After the header and the legend boxes: one area, the outer square and
  // the middle square as its hole, each simplified to its four corners.
  const size_t area = plot.find("-area / 1 4\n");
  ASSERT_NE(area, std::string::npos);
  const std::string rings = plot.substr(area, plot.find("-closegroup", area) - area);
  EXPECT_EQ(count(rings, "    4  0 ( / ( @"), 2) << rings;
  EXPECT_EQ(count(rings, " 7 0 1 0 )\n"), 8) << rings;
  for (const char* corner : {"0.000000 0.000000", "3.000000 0.000000", "3.000000 3.000000",
                             "0.000000 3.000000", "1.000000 1.000000", "2.000000 1.000000",
                             "2.000000 2.000000", "1.000000 2.000000"}) {
    EXPECT_NE(rings.find(corner), std::string::npos) << corner;
  }
  EXPECT_EQ(count(plot, "-area / "), 1 + 11);  // the region and the legend boxes
  std::string error;
  EXPECT_EQ(check_areas(plot, &error), 12) << error;
}

TEST(ContourPlot, HatchDensityThreeWritesNoFillingTable) {
  const std::string data = "1.0 0 0 1 1\n1\n3 7  0 0  1 0  0 1\n0\n" + legend_texts();
  const PlotRun r = run_plotgen(job(1, data), settings(3, kFilled));
  ASSERT_TRUE(r.plot.has_value());
  EXPECT_EQ(count(*r.plot, "-fillings"), 0);
  EXPECT_NE(r.plot->find(" 10 0.15 4\n-linetypes 1\n"), std::string::npos);
  EXPECT_NE(r.plot->find("-fonts 5\n"), std::string::npos);
  EXPECT_NE(r.plot->find("-setlayer 0\n-opengroup\n-area / 0 7\n"), std::string::npos);
}

TEST(ContourPlot, OutlineBeforeCode999IsDrawnBeforeTheRegions) {
  const std::string data =
      "1.0 0 0 2 1\n1\n1 5.0\n"
      "2 0 0 2 0 0\n"
      "3  0 0 1  1 0 1  0 1 1\n"
      "999\n"
      "2 2 0 2 1 0\n"
      "3  1 0 9  2 0 9  1 1 9\n"
      "0\n" +
      legend_texts();
  const PlotRun r = run_plotgen(job(2, data), settings(1, kFilled));
  ASSERT_TRUE(r.plot.has_value());
  const std::string& plot = *r.plot;
  const size_t early = plot.find(
      "-setlayer 1\n-opengroup\n"
      "-line / ( / 0.000000 0.000000 ) ( / 2.000000 0.000000 ) 6 0 1 0.000000\n"
      "-closegroup\n-setlayer 0\n");
  const size_t regions = plot.find("-area / 0 0\n");
  const size_t late = plot.find(
      "-setlayer 1\n-opengroup\n"
      "-line / ( / 2.000000 0.000000 ) ( / 2.000000 1.000000 ) 6 0 1 0.000000\n"
      "-closegroup\n");
  ASSERT_NE(early, std::string::npos) << plot;
  ASSERT_NE(regions, std::string::npos);
  ASSERT_NE(late, std::string::npos);
  EXPECT_LT(early, regions);
  EXPECT_LT(plot.find("-area / 0 1\n"), late);
  EXPECT_EQ(count(plot, " 6 0 1 0.000000\n"), 2);  // each line drawn once
}

TEST(ContourPlot, ExtremeMarkShowsTheValueWithTwoDecimals) {
  // One triangle below the single limit: no codes, so its lowest corner is
  // a true minimum.
  const std::string data = "1.0 0 0 1 1\n1\n1 5.0\n3  0 0 -12.345  1 0 0  0 1 0\n0\n" +
                           legend_texts();
  const PlotRun r = run_plotgen(job(2, data), settings(1, kExtremes));
  ASSERT_TRUE(r.plot.has_value());
  EXPECT_NE(r.plot->find("-text / 1 7 4 0 0 8 0.000000 0.000000 0.0 1.3 0.00 0.30\n"
                         " \xAE-12.35\xAF\n-closegroup\n"),
            std::string::npos)
      << *r.plot;
  EXPECT_EQ(count(*r.plot, " 9 0 1 0.000000\n"), 4);  // the square in pen 9
}

TEST(ContourPlot, BordersModeDrawsNothingWhereNoVertexLiesOnALimit) {
  // Kind 1 pieces carry no codes; kind 2 with a single limit has no
  // tolerance, so no corner gets one either. Outline and legend stay.
  const std::string outline = "2 0 0 2 0 0\n";
  const std::string pieces[] = {
      job(1, "1.0 0 0 2 1\n1\n" + outline + "4 0  0 0 1 0 1 1 0 1\n4 1  1 0 2 0 2 1 1 1\n0\n" +
                 legend_texts()),
      job(2, "1.0 0 0 2 1\n1\n1 5.0\n" + outline + "3  0 0 0  2 0 10  0 1 10\n0\n" +
                 legend_texts()),
  };
  for (const std::string& j : pieces) {
    const PlotRun r = run_plotgen(j, settings(1, kBordersOnly));
    ASSERT_TRUE(r.plot.has_value());
    EXPECT_NE(r.plot->find("-setlayer 0\n-opengroup\n-closegroup\n"), std::string::npos);
    const std::string drawing = r.plot->substr(0, r.plot->find("-setlayer 2\n"));
    EXPECT_EQ(count(drawing, "-point"), 0) << drawing;      // no run of the regions
    EXPECT_EQ(count(*r.plot, ") 6 0 1 0.000000\n"), 1);     // the outline
    EXPECT_EQ(count(*r.plot, " \xAET9\xAF\n"), 1);          // the legend
  }
}

TEST(ContourPlot, RegionThatSimplificationEmptiesIsLeftOut) {
  // A triangle 0.5 mm small lies within the simplification tolerance: its
  // region keeps no ring and must not become an area with −1 holes. The
  // large triangle of the same level is written as usual.
  const std::string data =
      "1.0 0 0 1 1\n1\n"
      "3 2  0 0  0.0005 0  0 0.0005\n"
      "3 2  0.5 0.5  1 0.5  0.5 1\n"
      "0\n" +
      legend_texts();
  const PlotRun r = run_plotgen(job(1, data), settings(1, kFilled | kExtremes));
  ASSERT_TRUE(r.plot.has_value());
  EXPECT_EQ(count(*r.plot, "-area / -1"), 0);
  EXPECT_EQ(count(*r.plot, "-area / 0 2\n"), 2);  // the large triangle and legend box 2
  std::string error;
  EXPECT_EQ(check_areas(*r.plot, &error), 1 + 11) << error;
}

// ---- faults --------------------------------------------------------------

TEST(ContourPlot, FaultyJobsPrintTheirMessageAndLeaveNoPlot) {
  struct Case {
    int kind;
    const char* data;  // behind scale line and style index
    const char* message;
  };
  const Case cases[] = {
      {2, "0\n0\n", "Conturenplots -> nlimits=0 out of Limit\n"},
      {2, "23\n0\n", "Conturenplots -> nlimits=23 out of Limit\n"},
      {1, "1 4\n0\n", "Conturenplots -> Integer out of Limit\n"},
      {1, "3 11  0 0  1 0  0 1\n0\n", "Conturenplots -> Integer out of Limit\n"},
      {2, "1 5.0\n7\n0\n", "Fehler: Conturenplots -> ungueltiger Code\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // The faulty job, then a good one: the run goes on after the fault.
    const std::string good = "1.0 0 0 1 1\n1\n3 0  0 0  1 0  0 1\n0\n" + legend_texts();
    const std::string data = std::string("1.0 0 0 1 1\n1\n") + c.data + legend_texts();
    const PlotRun r = run_plotgen(job(c.kind, data, 1) + job(1, good, 2), settings(1, kFilled));
    EXPECT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.run.out, std::string(c.message) + "Plan nicht erstellt: PLAN1.PLT\n");
    EXPECT_FALSE(r.plot.has_value());
    ASSERT_TRUE(r.plot2.has_value());
    EXPECT_EQ(count(*r.plot2, "-area / 0 0\n"), 2);  // the region and legend box 0
  }
}

TEST(ContourPlot, ShortScaleLineLeavesAnEmptyFileThatIsDeleted) {
  const PlotRun r = run_plotgen(job(2, "1.0 0 0 1\n"), settings(1, kFilled));
  EXPECT_EQ(r.run.exit_code, 0);
  EXPECT_EQ(r.run.out, "Formatfehler: Conturenplots -> Ma\xC3\x9Fstab ff\nPlan nicht erstellt: PLAN1.PLT\n");
  EXPECT_FALSE(r.plot.has_value());
}

// Every number a plot uses must be finite: nan, inf and 1e39 (beyond float
// range, read as inf) in the scale line or an outline line make the job
// fail with the message of that read, and no file is left. Pieces, limits
// and triangle corners that are not finite never reach the plot: the
// region store refuses pieces whose corners do not fit its grid.
TEST(ContourPlot, NumbersThatAreNotFiniteFailTheJob) {
  const std::string kScale = "Formatfehler: Conturenplots -> Ma\xC3\x9Fstab ff\n";
  const std::string kLine = "Formatfehler: Draw_Single_Line -> Werte\n";
  struct Case {
    const char* place;
    int kind;
    std::string data;
    std::string message;
  } cases[] = {
      {"unused number of the scale line", 1, "@ 0 0 1 1\n1\n3 0  0 0  1 0  0 1\n0\n", kScale},
      {"y_min", 2, "1.0 0 @ 1 1\n1\n1 5.0\n3  0 0 0  1 0 1  0 1 1\n0\n", kScale},
      {"outline line of kind 1", 1, "1.0 0 0 1 1\n1\n2 0 0 @ 0 0\n3 0  0 0  1 0  0 1\n0\n", kLine},
      {"outline line of kind 2", 2, "1.0 0 0 1 1\n1\n1 5.0\n2 0 0 1 0 @\n999\n0\n", kLine},
  };
  for (const Case& c : cases) {
    for (const char* value : {"nan", "inf", "-inf", "1e39"}) {
      SCOPED_TRACE(std::string(c.place) + " " + value);
      std::string data = c.data;
      data.replace(data.find('@'), 1, value);
      const std::string good = "1.0 0 0 1 1\n1\n3 0  0 0  1 0  0 1\n0\n" + legend_texts();
      const PlotRun r = run_plotgen(job(c.kind, data + legend_texts(), 1) + job(1, good, 2),
                                    settings(1, kFilled));
      EXPECT_EQ(r.run.exit_code, 0);
      EXPECT_EQ(r.run.out, c.message + "Plan nicht erstellt: PLAN1.PLT\n");
      EXPECT_FALSE(r.plot.has_value());
      EXPECT_TRUE(r.plot2.has_value());
    }
  }
}

// ---- cancel ----------------------------------------------------------------

// Kind 1: `n` unit squares of level 0 in a row (one region). Kind 2: `n`
// triangles below the single limit in a row (one region).
std::string records(int kind, int n) {
  std::string data = kind == 1 ? "1.0 0 0 30 1\n1\n" : "1.0 0 0 30 1\n1\n1 5.0\n";
  for (int i = 0; i < n; ++i) {
    char record[100];
    if (kind == 1) {
      std::snprintf(record, sizeof record, "4 0  %d 0  %d 0  %d 1  %d 1\n", i, i + 1, i + 1, i);
    } else if (i % 2 == 0) {
      std::snprintf(record, sizeof record, "3  %d 0 1  %d 0 1  %d 1 1\n", i / 2, i / 2 + 1, i / 2);
    } else {
      std::snprintf(record, sizeof record, "3  %d 0 1  %d 1 1  %d 1 1\n", i / 2 + 1, i / 2 + 1,
                    i / 2);
    }
    data += record;
  }
  return data + "0\n" + legend_texts();
}

std::vector<std::string> trace_lines(const std::string& trace, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : testing_support::split_lines(trace)) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(ContourPlotCancel, ReadingPollsOnceAfterRecordElevenOrFiftyOne) {
  struct Case {
    int kind;
    int records;
    int polls;  // before the job, once while reading, once before the one region
  };
  const Case cases[] = {{1, 10, 2}, {1, 11, 3}, {1, 30, 3}, {2, 50, 2}, {2, 51, 3}, {2, 80, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + std::to_string(c.records));
    const PlotRun r = run_plotgen(job(c.kind, records(c.kind, c.records)), settings(1, kFilled));
    ASSERT_TRUE(r.plot.has_value()) << r.run.out << r.run.err;
    EXPECT_EQ(count(*r.plot, "-area / 0 0\n"), 2);  // one region and legend box 0
    EXPECT_EQ(trace_lines(r.trace, "Quick_Check_Prop_Sheet_").size(), size_t(c.polls)) << r.trace;
  }
}

// What the driver writes before a cancel is checked by its own tests; here
// the run: a confirmed cancel anywhere ends it, and the plot being made is
// not kept. Three plots of twelve records each; poll 1 comes before job 1,
// poll 2 after its 11th record, poll 3 before its one region.
TEST(ContourPlotCancel, ConfirmedInsideTheFirstPlotEndsTheRunWithoutAnyPlot) {
  struct Case {
    const char* script;
    bool made;  // all three plots made
  };
  const Case cases[] = {
      {"cancel before poll 2\nanswer yes\n", false},  // while reading
      {"cancel before poll 3\nanswer yes\n", false},  // before a region
      {"cancel before poll 2\nanswer no\n", true},
      {"cancel before poll 3\nanswer no\n", true},
  };
  const std::string jobs =
      job(1, records(1, 12), 1) + job(1, records(1, 12), 2) + job(1, records(1, 12), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const PlotRun r = run_plotgen(jobs, settings(1, kFilled), c.script);
    EXPECT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.plot.has_value(), c.made);
    EXPECT_EQ(r.plot2.has_value(), c.made);
    EXPECT_EQ(r.plot3.has_value(), c.made);
    EXPECT_EQ(trace_lines(r.trace, "Answer_is_Yes_").size(), 1u) << r.trace;
    const bool later_job = r.trace.find("\"Plan 2\"") != std::string::npos;
    EXPECT_EQ(later_job, c.made) << r.trace;
    if (!c.made) {
      // Nothing after the answer but the shut-down.
      const size_t answer = r.trace.find("Answer_is_Yes_(0) -> 1\n");
      ASSERT_NE(answer, std::string::npos) << r.trace;
      EXPECT_EQ(r.trace.find("Quick_Check_Prop_Sheet_", answer), std::string::npos) << r.trace;
      EXPECT_NE(r.trace.find("Exit_Busy_(0)", answer), std::string::npos) << r.trace;
    }
  }
}

TEST(ContourPlotCancel, ConfirmedInTheSecondPlotKeepsTheFirst) {
  // Poll 4 comes before job 2, poll 5 after its 11th record.
  const std::string jobs =
      job(1, records(1, 12), 1) + job(1, records(1, 12), 2) + job(1, records(1, 12), 3);
  const PlotRun r = run_plotgen(jobs, settings(1, kFilled), "cancel before poll 5\nanswer yes\n");
  EXPECT_TRUE(r.plot.has_value());
  EXPECT_FALSE(r.plot2.has_value());
  EXPECT_FALSE(r.plot3.has_value());
  EXPECT_EQ(r.trace.find("\"Plan 3\""), std::string::npos) << r.trace;
}

// ---- a realistic mesh ----------------------------------------------------

TEST(ContourPlot, RealisticMeshWritesOnlyWellFormedRings) {
  const std::string data = conplo_mesh::data_block(40, 40);  // 3200 triangles
  for (int flags : {kFilled | kExtremes, kBordersOnly | kExtremes}) {
    SCOPED_TRACE(flags);
    const PlotRun r = run_plotgen(job(2, data), settings(0, flags));
    EXPECT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.run.out, "");
    ASSERT_TRUE(r.plot.has_value());
    const std::string& plot = *r.plot;
    EXPECT_TRUE(groups_balance(plot));
    EXPECT_EQ(plot.substr(plot.size() - 6), "*EOI\n\n");
    std::string error;
    const int areas = check_areas(plot, &error);
    EXPECT_GE(areas, 0) << error;
    if (flags & kBordersOnly) {
      EXPECT_EQ(areas, 0);
      EXPECT_GT(count(plot, "-line / #"), 100);  // labelled borders
    } else {
      EXPECT_GT(areas, 11 + 10);  // more regions than levels
    }
    EXPECT_GT(count(plot, " 9 0 1 0.000000\n"), 0);  // some extremes marked
  }
}

}  // namespace
