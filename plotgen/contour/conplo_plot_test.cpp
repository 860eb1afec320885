// conplo_plot_test.cpp — border runs, header tables and the readers of the
// contour plot job. Whole plots are checked end to end in tests/.
#include "conplo_plot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "conplo_data.h"
#include "contour_engine.h"
#include "fast_store_internal.h"
#include "gui_state.h"
#include "plot_settings.h"
#include "progress_window.h"
#include "region_store.h"
#include "region_store_internal.h"
#include "test_support.h"
#include "vorkagui.h"
#include "writer_capture_test.h"

namespace {

// The search resumes one character behind the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa". The callers pass whole tokens that cannot overlap themselves, so they get
// a plain count.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- border runs ---------------------------------------------------------

// A ring of six vertices round a 2 × 1 rectangle: every edge, the closing
// one included, is 1 long, so a run's length counts its edges.
std::vector<RunVertex> rectangle_ring(const std::string& on_border) {
  const float xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  std::vector<RunVertex> ring;
  // The string needs six characters, one per vertex. A vertex off the border gets code 1, not −1,
  // so the cases also show that a vertex on another level's limit ends a run of level 2 just like
  // one on no limit.
  for (int i = 0; i < 6; ++i) ring.push_back({xy[i][0], xy[i][1], on_border[i] == 'B' ? 2 : 1});
  return ring;
}

struct RunCase {
  const char* name;
  const char* on_border;  // 'B': the vertex lies on the border of level 2
  // Expected runs in drawing order; a negative first index counts back from the ring's end, so −2
  // of six vertices is vertex 4.
  std::vector<ContourRun> runs;
};

// Take "BB..BB": the run at vertex 0 goes forward to vertex 1 (length 1), then backwards over
// vertices 5 and 4 (two more edges, length 3), so first is −2. The scan limit drops from 6 to 4
// and the scan ends there; with the limit still at 6, vertices 4 and 5 would come out again as a
// second run. In "BBBBBB" the forward scan takes five edges and the closing edge makes 6, with
// vertex 5 drawn at both ends.
TEST(ExtractRingRuns, FollowsTheScanRule) {
  const RunCase cases[] = {
      {"no vertex on the border", "......", {}},
      {"whole ring closes over vertex 0", "BBBBBB", {{-1, 5, 6.0f}}},
      {"run inside the ring", ".BBB..", {{1, 3, 2.0f}}},
      {"run wraps over vertex 0; tail not scanned again", "BB..BB", {{-2, 1, 3.0f}}},
      {"single vertex at 0, then a later run", "B.BB..", {{0, 0, 0.0f}, {2, 3, 1.0f}}},
      {"vertex 0 and the last vertex", "B....B", {{-1, 0, 1.0f}}},
      {"lone vertices, no wrap from a later start", "..B..B", {{2, 2, 0.0f}, {5, 5, 0.0f}}},
      {"wrap, then a run before the lowered limit", "BB.B.B", {{-1, 1, 2.0f}, {3, 3, 0.0f}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ContourRun> runs = extract_ring_runs(rectangle_ring(c.on_border), 2);
    // This has to be a fatal check, since the loop below indexes both lists with the same i and
    // would run past the end of the shorter one.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first, c.runs[i].first) << "run " << i;
      EXPECT_EQ(runs[i].last, c.runs[i].last) << "run " << i;
      EXPECT_FLOAT_EQ(runs[i].length, c.runs[i].length) << "run " << i;
    }
  }
}

TEST(ExtractRingRuns, LengthOfAWrappedRunSumsFromVertexZeroBackwards) {
  // A triangle (0,0) (3,0) (0,4): edges 3, 5 and 4. Vertices 2 and 0 are on
  // the border: the run is 2, 0 with the closing edge of length 4.
  const std::vector<RunVertex> ring = {{0, 0, 5}, {3, 0, -1}, {0, 4, 5}};
  // The forward scan stops at once, since vertex 1 has code −1. Going backwards, vertex 2 adds its
  // distance to vertex 0, which is 4, and vertex 1 ends the run. The three edges differ in length,
  // so a sum that took the wrong edge could not give 4 by chance.
  const std::vector<ContourRun> runs = extract_ring_runs(ring, 5);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, -1);
  EXPECT_EQ(runs[0].last, 0);
  EXPECT_FLOAT_EQ(runs[0].length, 4.0f);
}

// ---- header --------------------------------------------------------------

class ConploHeader : public WriterCapture {
 protected:
  // An 18 � 18 cm sheet at 1:50 for a job titled "t".
  PlotJob small_sheet_job() {
    // The header reads the title through the job's frame pointer, so the frame is a member of the
    // fixture and outlives the job returned here. The reader is null because conplo_header does
    // not read from the job file.
    PlotJob job = test_plot_job(frame_, nullptr, 1.0f);
    job.sheet = Sheet{0, 0, 18, 18};
    job.scale = 50;
    return job;
  }
  const JobFrame frame_ = test_job_frame(1, "t", "", {});
};

// The strings stay in the plot's own byte encoding. A literal is split behind \xAE where the next
// letter is a hex digit: the B of "Bauteil" would otherwise be taken into the escape. The values
// that depend on the job follow from the inputs of the test below; the rest are the fixed table
// lines.
const char* const kCoarseHeader =
    "vorka-Linara (1.0)A\n"
    "Biegemoment mx\n"
    "40.000000 30.500000\n"
    "1\n"
    "1001\n"
    "\xAEQ5-ORVA - Konturenplot\xAF\n"
    "0\n"
    "\n"
    "*TABLES\n"
    "-colors 5\n"
    " 1 0 0 194\n"
    " 2 255 0 0\n"
    " 3 68 255 0\n"
    " 4 100 250 255\n"
    " 5 255 255 0\n"
    "-pens 11\n"
    " 0 0.25 0\n"
    " 1 0.15 1\n"
    " 2 0.15 2\n"
    " 3 0.15 3\n"
    " 4 0.15 5\n"
    " 5 0.20 0\n"
    " 6 0.40 0\n"
    " 7 0.10 0\n"
    " 8 0.30 0\n"
    " 9 0.45 2\n"
    " 10 0.15 4\n"
    "-linetypes 1\n"
    " 0 0 0\n"
    "-fonts 5\n"
    " 0 \xAE  0.45 cm      \xAF 0 6 4.5 1.0 1.0 0.0 1\n"
    " 1 \xAE  0.35 cm      \xAF 0 0 3.5 1.0 1.0 0.0 1\n"
    " 2 \xAE  0.70 cm      \xAF 6 6 6.0 0.9 0.0 0.0 1\n"
    " 3 \xAE  Konturen     \xAF 1 8 4.00 1.0 0.8 0.0 1\n"
    " 4 \xAE  Zahlen       \xAF 0 9 6.00 1.0 0.8 10.0 1\n"
    "-fillings 11\n"
    "  0  10 1  0 1.0 2 0\n"
    "  1  25 3  0 1.0 2 0  1 1.0 2 0  2 1.0  4 0\n"
    "  2  40 3  0 1.0 2 0  1 1.0 4 0  2 1.0  4 0\n"
    "  3  55 1  0 1.0 4 0\n"
    "  4  70 3  0 1.0 4 0  1 1.0 4 0  2 1.0  3 0\n"
    "  5  85 3  0 1.0 4 0  1 1.0 3 0  2 1.0  3 0\n"
    "  6 100 1  0 1.0 3 0\n"
    "  7 115 3  0 1.0 3 0  1 1.0 3 0  2 1.0  1 0\n"
    "  8 130 3  0 1.0 3 0  1 1.0 1 0  2 1.0  1 0\n"
    "  9 145 1  0 1.0 1 0\n"
    " 10 160 3  0 1.0 1 0  1 1.0 1 0  2 1.0  5 0\n"
    "-coordinates 1\n"
    "0 \xAE""Bauteil\xAF 25.000000 0  1.500000  4.200000  0 0 1  0 0 1\n"
    "-layers 3\n"
    "0  \xAEKontur\xAF 1 1 \xAEKonturen\xAF\n"
    "1  \xAESystem\xAF 1 1 \xAESystemberandung\xAF\n"
    "2  \xAEText\xAF 1 1 \xAE""Beschriftung\xAF\n"
    "*EOT\n"
    "\n"
    "*ENTITIES\n"
    "-setlayer 0\n"
    "-setcoorsys 0\n";

// The whole text is compared, so a changed order of tables, an extra line or another number format
// fails here, while the density test looks for single lines only.
TEST_F(ConploHeader, CoarseHatchWritesEveryTableAsItStands) {
  g_settings.conplo.group.font_size = 4.0f;  // pen 8: 0.30, pen 9: 0.45, fonts 4.00 / 6.00
  g_settings.conplo.density = 2;
  const JobFrame frame = test_job_frame(1, "Biegemoment mx", "", {});
  PlotJob job = test_plot_job(frame, nullptr, 2.7f);
  // The offsets show up in the coordinates line: x is −0.5 + 2.0 = 1.5, and y is 0.5 + 1.0 + 2.7 =
  // 4.2, where 2.7 is the text block height given to the job above. Width and height go to the
  // third header line.
  job.sheet = Sheet{-0.5f, 0.5f, 40.0f, 30.5f};
  job.scale = 25.0f;
  conplo_header(job);
  EXPECT_EQ(written(), kCoarseHeader);
}

// Filling 1 is the probe because its line has three spacings: replacing only the first "1.0" would
// pass for filling 0 but not here. Densities 3 and −1 lie just outside the valid range on either
// side.
TEST_F(ConploHeader, HatchDensityChoosesTheLineSpacingOrNoFillings) {
  struct Case {
    int density;
    const char* filling_1;  // the line of filling 1, or nullptr: no table
  };
  const Case cases[] = {
      {0, "  1  25 3  0 0.2 2 0  1 0.2 2 0  2 0.2  4 0\n"},
      {1, "  1  25 3  0 0.4 2 0  1 0.4 2 0  2 0.4  4 0\n"},
      {2, "  1  25 3  0 1.0 2 0  1 1.0 2 0  2 1.0  4 0\n"},
      {3, nullptr},
      {-1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density);
    // The captured text grows from one header to the next. Without this, the filling tables of the
    // first three cases would still be found in the cases that expect none.
    clear();
    g_settings.conplo.density = c.density;
    conplo_header(small_sheet_job());
    const std::string text = written();
    if (c.filling_1 == nullptr) {
      EXPECT_EQ(text.find("-fillings"), std::string::npos);
      EXPECT_NE(text.find(" 4 0.15 5\n"), std::string::npos);  // the other tables stay
      EXPECT_NE(text.find("-coordinates 1\n"), std::string::npos);
    } else {
      // The heading must be followed directly by filling 0. The search stops before the spacing,
      // so the same text serves all three densities.
      EXPECT_NE(text.find("-fillings 11\n  0  10 1  0"), std::string::npos);
      EXPECT_NE(text.find(c.filling_1), std::string::npos);
    }
  }
}

TEST_F(ConploHeader, ResetsTheWriter) {
  g_writer.next_point = 40;
  g_writer.stored_lines.push_back(StoredLine{0, 0, 1, 1, 0});
  g_settings.conplo.density = 1;
  conplo_header(small_sheet_job());
  EXPECT_EQ(g_writer.next_point, 1);
  EXPECT_TRUE(g_writer.stored_lines.empty());
}

// ---- readers -------------------------------------------------------------

// Reading into a table, handed to a fresh region store; the plot file is
// captured.
class ConploReading : public WriterCapture {
 protected:
  void SetUp() override {
    WriterCapture::SetUp();
    ASSERT_EQ(region_store_init(11, 1, 5000.0), 0);
  }
  void TearDown() override {
    region_store_release();
    WriterCapture::TearDown();
  }
  struct Outcome {
    int result;
    std::string message;  // standard output
    int next;             // the next integer in the job file, −1 when none
  };
  Outcome read(int kind, const std::string& data) {
    TextReaderPtr job(text_reader_open_memory(data.data(), data.size()));
    testing::internal::CaptureStdout();
    const JobFrame frame = test_job_frame(kind, "t", "", {});
    const PlotJob plot = test_plot_job(frame, job.get(), 1.0f, cancel_requested);
    ConploData table;
    const int result = kind == 1 ? conplo_read_regions(plot, &table) : conplo_read_triangles(plot, &table);
    // What was read goes into the store, every level at once.
    if (result == 0) {
      EXPECT_EQ(conplo_data_add_levels(table, 0, 11), 0);
    }
    const std::string message = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    int next = -1;
    if (text_scan_int(job.get(), &next) != 1) next = -1;
    return {result, message, next};
  }
};

// The cases sit on the edges of the ranges: 22 corners against a maximum of 21, level 11 against
// 10, and 0 and 23 limits against 1 to 22. In kind 1 a code such as 1 is taken as a corner count,
// so its level is read before the range check rejects it; in kind 2 the same code is invalid at
// once and nothing behind it is read.
TEST_F(ConploReading, EveryFaultHasItsMessage) {
  struct Case {
    int kind;
    const char* data;
    const char* message;
    int next;  // what the reading left in the job file
  };
  const Case cases[] = {
      {1, "", "Formatfehler: Conturenplots -> npoly\n", -1},
      {1, "3 x", "Formatfehler: Conturenplots -> con\n", -1},
      {1, "1 4 77", "Conturenplots -> Integer out of Limit\n", 77},
      {1, "22 0 77", "Conturenplots -> Integer out of Limit\n", 77},
      {1, "3 11 77", "Conturenplots -> Integer out of Limit\n", 77},
      {1, "3 -1 77", "Conturenplots -> Integer out of Limit\n", 77},
      {1, "3 0  0 0  1 0  1 x", "Formatfehler: Conturenplots -> Coordinates\n", -1},
      {2, "x", "Formatfehler: Conturenplots -> nlimits\n", -1},
      {2, "0 77", "Conturenplots -> nlimits=0 out of Limit\n", 77},
      {2, "23 77", "Conturenplots -> nlimits=23 out of Limit\n", 77},
      {2, "3 1.0 2.0 x", "Formatfehler: Conturengrenze 3\n", -1},
      {2, "1 1.0  x", "Formatfehler: Conturenplots -> npoly\n", -1},
      {2, "1 1.0  3  0 0 0  1 0 1  0 1 x", "Formatfehler: Conturenplots -> Werte\n", -1},
      {2, "1 1.0  4 77", "Fehler: Conturenplots -> ungueltiger Code\n", 77},
      {2, "1 1.0  1 77", "Fehler: Conturenplots -> ungueltiger Code\n", 77},
  };
  // The cases can share the store from SetUp, since a format or range fault returns without
  // releasing it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const Outcome outcome = read(c.kind, c.data);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.next, c.next);
  }
}

TEST_F(ConploReading, KindOnePiecesReachTheStoreByLevel) {
  // Two squares of level 3 sharing an edge, one triangle of level 10, an
  // outline line, then the end code; the number behind it stays unread.
  const Outcome outcome = read(1,
                               "4 3  0 0  1 0  1 1  0 1\n"
                               "4 3  1 0  2 0  2 1  1 1\n"
                               "2  0 0 5 0 0\n"
                               "3 10  0 0  1 0  0 1\n"
                               "0 77");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(outcome.next, 77);
  // The two squares count as one region although region_store_finish is not called here, so pieces
  // with a common edge are joined as they are added.
  EXPECT_EQ(region_store_select_level(3), 1);
  EXPECT_EQ(region_store_select_level(10), 1);
  EXPECT_EQ(region_store_select_level(0), 0);
  // A single line goes to the writer's list, not into the region store, and waits there until the
  // outline is drawn.
  EXPECT_EQ(g_writer.stored_lines.size(), 1u);
}

TEST_F(ConploReading, KindTwoBandsTrianglesAndDrawsTheOutlineOnCode999) {
  const Outcome outcome = read(2,
                               "2 1.0 2.0\n"
                               "2  0 0 5 0 0\n"
                               "3  0 0 0  4 0 3  0 4 3\n"
                               "999\n"
                               "2  0 0 0 5 0\n"
                               "0 77");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.next, 77);
  // The corner values run from 0 to 3 across the limits 1 and 2, so the one triangle is cut into
  // three pieces: below 1 is level 0, from 1 to 2 is level 1, above 2 is level 2.
  EXPECT_EQ(region_store_select_level(0), 1);
  EXPECT_EQ(region_store_select_level(1), 1);
  EXPECT_EQ(region_store_select_level(2), 1);
  // The first line was drawn at code 999 on layer 1; the second waits.
  EXPECT_EQ(written(),
            "-setlayer 1\n"
            "-opengroup\n"
            "-line / ( / 0.000000 0.000000 ) ( / 5.000000 0.000000 ) 6 0 1 0.000000\n"
            "-closegroup\n"
            "-setlayer 0\n");
  // Two lines were read and one is left, so drawing takes the lines off the list. The whole job
  // draws the list once more after reading, and a line still in it would then appear twice.
  EXPECT_EQ(g_writer.stored_lines.size(), 1u);
}

// A kind 2 job may have up to 22 limits, more than the store has levels, so pieces above level 10
// are an ordinary case: reading goes on and still returns 0.
TEST_F(ConploReading, LevelsAboveTenAreDroppedSilently) {
  // Twelve limits below every corner value: the triangle lies in level 12.
  const Outcome outcome = read(2,
                               "12 1 2 3 4 5 6 7 8 9 10 11 12\n"
                               "3  0 0 20  1 0 20  0 1 20\n"
                               "0");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "");
  for (int level = 0; level < 11; ++level) EXPECT_EQ(region_store_select_level(level), 0);
}

// ---- scale ---------------------------------------------------------------

class ConploScale : public WriterCapture {};

TEST_F(ConploScale, ReadsTheScaleLineAndTheStyleIndex) {
  struct Case {
    const char* data;
    int result;
    const char* message;
  };
  const Case cases[] = {
      {"0 0 0 12 8\n1\n", 0, ""},
      {"0 0 0 12\nx", 1, "Formatfehler: Conturenplots -> Ma\xC3\x9Fstab ff\n"},
      {"0 0 0 12 8\nx", 1, "Formatfehler: Conturenplots -> Style-Index\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Reading the scale may write an automatic scale into the global settings, so each case starts
    // again from the defaults.
    g_settings = default_plot_settings();  // scale 50, sheet follows the drawing
    TextReaderPtr job(text_reader_open_memory(c.data, std::string(c.data).size()));
    const JobFrame frame = test_job_frame(1, "t", "", {});
    PlotJob plot = test_plot_job(frame, job.get(), 1.0f);
    // Values that no layout gives, so the zero offsets checked below must have been set by the
    // call.
    plot.sheet = {-1, -1, -1, -1};
    const Sheet& sheet = plot.sheet;
    testing::internal::CaptureStdout();
    EXPECT_EQ(conplo_read_scale(&plot), c.result);
    EXPECT_EQ(testing_support::console_as_utf8(testing::internal::GetCapturedStdout()), c.message);
    if (c.result == 0) {
      // 12 m × 8 m at 1:50 is 24 × 16 cm, plus the margins 9.5 and 4.0.
      EXPECT_FLOAT_EQ(sheet.width, 33.5f);
      EXPECT_FLOAT_EQ(sheet.height, 20.0f);
      EXPECT_FLOAT_EQ(sheet.x_offset, 0.0f);
      EXPECT_FLOAT_EQ(sheet.y_offset, 0.0f);
    }
  }
  // Holds for the good case as well: the plot's text begins with the header, which is a later
  // step.
  EXPECT_EQ(written(), "");
}

// ---- the whole job -------------------------------------------------------

class ConploDriver : public WriterCapture {
 protected:
  struct Outcome {
    int result;
    std::string plot;
    std::string message;
  };
  // Runs the whole job, so the data must hold the scale line, the style index, the records and
  // then the twelve legend texts. The plot text is collected over calls, so a test that plots more
  // than once calls clear() in between.
  Outcome plot(int kind, const std::string& data) {
    TextReaderPtr job(text_reader_open_memory(data.data(), data.size()));
    const JobFrame frame = test_job_frame(kind, "Titel", "", {"Pos. 1"});
    PlotJob plot = test_plot_job(frame, job.get(), 1.0f, cancel_requested);
    testing::internal::CaptureStdout();
    const int result = conplo_plot(&plot);
    const std::string message = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    return {result, written(), message};
  }
};

// A fault in the records does not end the run: read_data drops the regions and reports faulty
// data, and legend and title block still follow. The reader stops right behind the 12, which
// leaves the legend texts next in line.
TEST_F(ConploDriver, AFaultFinishesThePlotWithoutRegionsAndFails) {
  std::string texts;
  for (int j = 0; j < 12; ++j) texts += "\xAEText\xAF ";
  // Kind 1 with a level out of range after one good piece.
  const Outcome o = plot(1, "1.0 0 0 1 1\n1\n3 0  0 0 1 0 0 1\n3 12\n" + texts);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.message, "Conturenplots -> Integer out of Limit\n");
  EXPECT_EQ(o.plot.find("-area / 0 0\n    3 "), std::string::npos);  // the good piece is gone
  EXPECT_EQ(o.plot.find("-setlayer 1\n"), std::string::npos);        // no outline
  const size_t sheet = o.plot.find("-setlayer 2\n-setcoorsys -1\n-opengroup\n-opengroup\n-area / 0 0\n");
  EXPECT_NE(sheet, std::string::npos);                                  // legend follows
  EXPECT_EQ(count_of(o.plot, " \xAEText\xAF\n"), 12);
  EXPECT_NE(o.plot.find(" \xAEPos. 1\xAF\n"), std::string::npos);      // title block
  EXPECT_EQ(o.plot.substr(o.plot.size() - 6), "*EOI\n\n");
  EXPECT_EQ(region_store_select_level(0), kStoreNotInitialised);       // store released
}

TEST_F(ConploDriver, NoMemoryInTheStoreFailsThePlotWithItsMessage) {
  std::string texts;
  for (int j = 0; j < 12; ++j) texts += "\xAEText\xAF ";
  // Eight unit squares round a gap: finishing splits the gap off as a hole,
  // which takes the last allocation of the (literal) store.
  std::string ring_round_a_gap = "1.0 0 0 3 3\n1\n";
  // The index runs over a 3 × 3 grid, with the column as i % 3 and the row as i / 3; index 4 is
  // the middle cell and stays out.
  for (int i = 0; i < 9; ++i) {
    const int x = i % 3, y = i / 3;
    if (i == 4) continue;
    ring_round_a_gap += "4 0  " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(x + 1) + " " + std::to_string(y) + " " +
                        std::to_string(x + 1) + " " + std::to_string(y + 1) + " " +
                        std::to_string(x) + " " + std::to_string(y + 1) + "\n";
  }
  ring_round_a_gap += "0\n" + texts;
  const std::string triangle = "1.0 0 0 1 1\n1\n1 0.5\n3  0 0 0  1 0 1  0 1 1\n0\n" + texts;
  use_contour_engine(&kLiteralEngine);
  // The limit serves as a counter here. A complete run under a limit it cannot reach is followed
  // by asking for the remainder, and the difference is the number of allocations the run takes.
  // Passing −1 lifts the limit again.
  region_store_limit_allocations(1 << 30);
  ASSERT_EQ(plot(1, ring_round_a_gap).result, 0);
  const long all = (1 << 30) - region_store_limit_allocations(-1);
  const struct {
    int kind;
    const std::string& data;
    // Each limit picks the step that fails. With 0 the initialisation gets nothing; with 1 it
    // succeeds and the first piece or triangle fails. With one less than the full count everything
    // works up to the last allocation, which is made while finishing.
    long allowed;
    const char* message;
  } cases[] = {
      {1, ring_round_a_gap, 0, "Speichermangel: Conturenplots -> Bereichsspeicher\n"},
      {1, ring_round_a_gap, 1, "Speichermangel: Conturenplots -> Polygon\n"},
      {2, triangle, 1, "Speichermangel: Conturenplots -> Dreieck\n"},
      {1, ring_round_a_gap, all - 1, "Speichermangel: Conturenplots -> Bereiche fertigstellen\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    clear();
    region_store_limit_allocations(c.allowed);
    const Outcome o = plot(c.kind, c.data);
    // Lifted before the checks, so that the limit ends with the run it was meant for.
    region_store_limit_allocations(-1);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.plot.find("-setlayer 1\n"), std::string::npos);  // no regions, no outline
    EXPECT_EQ(o.plot.substr(o.plot.size() - 6), "*EOI\n\n");     // finished as after a fault
    EXPECT_EQ(region_store_select_level(0), kStoreNotInitialised);     // store released
  }
  use_contour_engine(nullptr);
}

// The most bytes the fast engine's blocks held when a region was written
// (the cancel poll runs before each region).
size_t g_most_block_bytes = 0;
int note_block_bytes() {
  g_most_block_bytes = std::max(g_most_block_bytes, fast_store_block_bytes());
  return 0;
}

TEST_F(ConploDriver, OnOneThreadALevelIsWrittenWithOnlyItsOwnRingsInMemory) {
  // Kind 1: every level a block of 30 x 30 unit squares, the blocks side by
  // side; each square a piece of its own. With all levels built at once
  // the written level would share the memory with all the others.
  auto job = [](int levels) {
    std::string data = "1.0 0 0 400 40\n1\n";
    for (int level = 0; level < levels; ++level) {
      for (int j = 0; j < 30; ++j) {
        for (int i = 0; i < 30; ++i) {
          const int x = 31 * level + i;
          data += "4 " + std::to_string(level) + "  " + std::to_string(x) + " " + std::to_string(j) +
                  " " + std::to_string(x + 1) + " " + std::to_string(j) + " " + std::to_string(x + 1) +
                  " " + std::to_string(j + 1) + " " + std::to_string(x) + " " + std::to_string(j + 1) +
                  "\n";
        }
      }
    }
    data += "0\n";
    for (int k = 0; k < 12; ++k) data += "\xAET\xAF\n";
    return data;
  };
  use_contour_engine(&kFastEngine);
  use_contour_threads(1);
  conplo_set_stream_bytes(0);  // the levels from the table from the start
  size_t most[2] = {};
  const int level_counts[2] = {1, 11};
  for (int k = 0; k < 2; ++k) {
    clear();
    g_most_block_bytes = 0;
    const std::string data = job(level_counts[k]);
    TextReaderPtr reader(text_reader_open_memory(data.data(), data.size()));
    const JobFrame frame = test_job_frame(1, "Titel", "", {"Pos. 1"});
    PlotJob plot = test_plot_job(frame, reader.get(), 1.0f, note_block_bytes);
    ASSERT_EQ(conplo_plot(&plot), 0);
    EXPECT_EQ(count_of(written(), "-area / "), level_counts[k] + 11);  // the legend's too
    most[k] = g_most_block_bytes;
  }
  conplo_set_stream_bytes(size_t{64} << 20);
  use_contour_threads(0);
  use_contour_engine(nullptr);
  ASSERT_GT(most[0], 0u);
  // Regions written before stay (the extremes need them), their rings not.
  EXPECT_LT(most[1], 2 * most[0]) << most[0] << " bytes for one level, " << most[1] << " for eleven";
}

// The fifth number of the scale line cannot be read, so the job ends before its header. This
// differs from a fault in the records, after which the plot is still completed.
TEST_F(ConploDriver, UnreadableScaleLineWritesNothing) {
  const Outcome o = plot(2, "1.0 0 0 1 x");
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.plot, "");
}

// ---- cancel ----------------------------------------------------------------

// The driver with a person who presses the cancel button before poll N and
// confirms; what it wrote stays visible even though the job loop would not
// keep the plot.
class ConploCancel : public ConploDriver {
 protected:
  // Variables set in the environment of the test run must not change the outcome, so they are
  // cleared before the state is reset.
  void SetUp() override {
    ConploDriver::SetUp();
    testing_support::unset_env("VORKAGUI_TRACE");
    testing_support::unset_env("VORKAGUI_BACKEND");
    vorkagui::reset_state();
  }
  void TearDown() override {
    testing_support::unset_env("VORKAGUI_SCRIPT");
    vorkagui::reset_state();
    ConploDriver::TearDown();
  }
  // The script has to exist and be named in the environment before the window is shown. Polls
  // count from 1 over the whole job, so the number depends on the data: kind 1 polls once after
  // record 11, if there are that many, and then before each region.
  void cancel_before_poll(int poll) {
    testing_support::write_file(dir_.file("script.txt"), "cancel before poll " +
                                                             std::to_string(poll) + "\nanswer yes\n");
    testing_support::set_env("VORKAGUI_SCRIPT", dir_.file("script.txt").c_str());
    show_progress_window();  // the sheet that carries the cancel button
  }
  static std::string legend_texts() {
    std::string texts;
    for (int k = 0; k < 12; ++k) texts += "\xAET" + std::to_string(k) + "\xAF\n";
    return texts;
  }
  testing_support::TempDir dir_;
};

// One square more than the record that polls, so the cancel comes while a record and the end code
// are still unread. A cancel here counts as faulty data, not as a stop, so the rest of the sheet
// is still written.
TEST_F(ConploCancel, WhileReadingThePlotIsFinishedWithoutRegionsAndFails) {
  // Twelve unit squares of level 0; the reading polls once, after record 11.
  std::string data = "1.0 0 0 30 1\n1\n";
  for (int i = 0; i < 12; ++i) {
    data += "4 0  " + std::to_string(i) + " 0  " + std::to_string(i + 1) + " 0  " +
            std::to_string(i + 1) + " 1  " + std::to_string(i) + " 1\n";
  }
  cancel_before_poll(1);
  const Outcome o = plot(1, data + "0\n" + legend_texts());
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(run_cancelled());
  // The last two header lines are followed directly by the legend's layer: neither a region nor
  // the outline on layer 1 lies between them.
  EXPECT_NE(o.plot.find("-setlayer 0\n-setcoorsys 0\n-setlayer 2\n-setcoorsys -1\n"),
            std::string::npos)
      << o.plot;
  EXPECT_EQ(count_of(o.plot, "-area / "), 11);  // the legend boxes only
  EXPECT_EQ(count_of(o.plot, " \xAEMax:\xAF\n"), 1);
  EXPECT_EQ(o.plot.substr(o.plot.size() - 6), "*EOI\n\n");
  EXPECT_EQ(region_store_select_level(0), kStoreNotInitialised);
}

// With two records the poll after record 11 never comes, so poll 1 is the one before the region of
// level 0 and poll 2 the one before level 1. A cancel while writing returns kDataStopped, and
// outline, legend and end mark are all left out.
TEST_F(ConploCancel, BeforeARegionEndsThePlotFileThere) {
  // Two regions (levels 0 and 1), a poll before each: cancelled at the
  // second, the file stops after the first area.
  cancel_before_poll(2);
  const Outcome o =
      plot(1, "1.0 0 0 2 1\n1\n4 0  0 0 1 0 1 1 0 1\n4 1  1 0 2 0 2 1 1 1\n0\n" + legend_texts());
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(run_cancelled());
  // Point numbers start at 1 because the header has reset the writer. Each line names the
  // following point, and the fourth goes back to #1 and closes the ring.
  const std::string tail = "-area / 0 0\n"
                           "    4  0 ( / ( @1 0.000000 0.000000 ) #2 7 0 1 0 )\n"
                           "       0 ( / ( @2 1.000000 0.000000 ) #3 7 0 1 0 )\n"
                           "       0 ( / ( @3 1.000000 1.000000 ) #4 7 0 1 0 )\n"
                           "       0 ( / ( @4 0.000000 1.000000 ) #1 7 0 1 0 )\n"
                           "-closegroup\n";
  // Checked first because the subtraction below is unsigned: with a shorter text it would wrap,
  // and substr would throw instead of showing the plot.
  ASSERT_GE(o.plot.size(), tail.size()) << o.plot;
  EXPECT_EQ(o.plot.substr(o.plot.size() - tail.size()), tail);
}

}  // namespace
