// plot_writer_test.cpp — exact statements of the plot file writer.
#include "plot_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "writer_capture_test.h"

namespace {

using PlotWriterTest = WriterCapture;

// Points defined outside rings and runs take the next numbers, so a ring
// drawn after them does not reuse one.
TEST_F(PlotWriterTest, DefinedPointsAreNumberedOnByTheWriter) {
  g_writer.next_point = 5;
  // define_point returns the number it has just used and then advances the counter: 5, then 6,
  // which leaves 7 for the ring.
  EXPECT_EQ(define_point(1.5, -2.0), 5);
  EXPECT_EQ(define_point(0.0, 3.25), 6);
  start_ring(1);
  // Without end_ring the text stops inside the segment, because its end "#n" is written only by
  // the next ring_point or by end_ring.
  ring_point(1.0, 1.0);
  EXPECT_EQ(written(),
            "-point @5 1.500000 -2.000000\n"
            "-point @6 0.000000 3.250000\n"
            "    1  0 ( / ( @7 1.000000 1.000000 )");
}

TEST_F(PlotWriterTest, ThreePointRingStartingAtFive) {
  g_writer.next_point = 5;
  // The arguments are filling, then hole count, but the statement prints the holes first: "/ 0 3".
  start_area(3, 0);
  start_ring(3);
  ring_point(1.0, 2.0);
  ring_point(3.0, 2.0);
  ring_point(2.0, 4.0);
  // Each ring_point finishes the segment of the point before it, so "#6" is written when point 6
  // is defined. The last segment has no successor; end_ring closes it to ring_first, here 5.
  end_ring();
  close_group();
  EXPECT_EQ(written(),
            "-opengroup\n"
            "-area / 0 3\n"
            "    3  0 ( / ( @5 1.000000 2.000000 ) #6 7 0 1 0 )\n"
            "       0 ( / ( @6 3.000000 2.000000 ) #7 7 0 1 0 )\n"
            "       0 ( / ( @7 2.000000 4.000000 ) #5 7 0 1 0 )\n"
            "-closegroup\n");
  EXPECT_EQ(g_writer.next_point, 8);
}

// The statements around the rings are written without printf too: widths,
// signs and the extremes of int must come out as printf's.
TEST_F(PlotWriterTest, AreaAndRingStatementsAsPrintfWritesThem) {
  // Five characters fill the width of "%5d" exactly (99999, -9999), and six overrun it without
  // padding (100000, -10000). The minimum of int has no positive counterpart in int, so put_int
  // negates it as unsigned.
  for (int n : {0, 7, 12, 999, 10000, 99999, 100000, 1234567, -1, -42, -9999, -10000,
                std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    clear();
    // Dividing by -3 gives the hole count the opposite sign of n, so both signs pass through one
    // statement, and the result fits an int even for the minimum.
    start_area(n, n / -3);
    start_ring(n);
    // No ring_point runs here, which would set ring_first, so the test puts n there for end_ring
    // to print.
    g_writer.ring_first = n;
    end_ring();
    char expected[200];
    // The two blanks before "#" come from two calls: start_ring ends with one and end_ring begins
    // with one.
    std::snprintf(expected, sizeof expected, "-opengroup\n-area / %d %d\n%5d  #%d 7 0 1 0 )\n",
                  n / -3, n, n, n);
    EXPECT_EQ(written(), expected) << n;
  }
}

void write_ring(const std::vector<std::pair<double, double>>& points) {
  // The count is taken from the list, since start_ring prints it before any point is known and the
  // writer does not compare it with the points that follow.
  start_ring(static_cast<int>(points.size()));
  for (const auto& p : points) ring_point(p.first, p.second);
  end_ring();
}

// Ring coordinates are formatted without printf; every digit must still be
// printf's: ties rounded half to even, negative zero, values that round to
// zero from below, large and tiny floats, and doubles that are no float.
TEST(FormatFixed, SameTextAsPrintf) {
  // 0.0078125 is 2^-7 and exact as a float; times 10^6 it is 7812.5, which rounds to the even 7812
  // and prints 0.007812. Values from 1e12 up, NaN, the infinities and doubles such as 1.0 / 3.0
  // take the printf branch.
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.0078125, -0.0078125, 0.0000005,
                                -0.0000004, 2.5e-7, 1e-45, 123456.789, 16777216.0, 999999.9999996,
                                0.1, 1e11, 1e12, 3e12, -4e15, 1e300, -1e308, 0.1 + 1e-17,
                                1.0 / 3.0, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // The fixed seed gives the same values on every run, so a mismatch can be repeated.
  std::mt19937 rng(5);
  for (int i = 0; i < 200000; ++i) {
    // Floats of every scale, among them k / 2^n with exact decimal ties.
    const float f = std::ldexp(static_cast<float>(static_cast<int>(rng() % 2000001) - 1000000),
                               -static_cast<int>(rng() % 30));
    // The integer k stays within one million and so is exact in a float, and dividing by a power
    // of two keeps it exact. An odd k over 2^7 always gives a tie in the sixth decimal.
    values.push_back(f);
    // Raw bit patterns also reach denormals, infinities, NaNs and floats too large for the integer
    // path.
    uint32_t bits = static_cast<uint32_t>(rng());
    float any;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  for (double v : values) {
    // The longest "%f" of a double has 317 characters: sign, 309 digits, point and six decimals.
    // format_fixed6 promises no NUL, so the test sets one at the end it returns.
    char expected[400], got[400];
    std::snprintf(expected, sizeof expected, "%f", v);
    *format_fixed6(got, v) = '\0';
    ASSERT_STREQ(got, expected) << "value " << v;
  }
}

TEST_F(PlotWriterTest, AreasInARowContinueThePointNumbers) {
  // An area with one hole needs two rings, the outline and the hole, because start_area only
  // announces the count.
  start_area(2, 1);
  write_ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // Each ring closes to its own first point: start_ring sets ring_state to 0, so the next
  // ring_point stores a new ring_first. The three rings therefore end with #1, #5 and #8, while
  // the numbers run on across both areas.
  write_ring({{1, 1}, {2, 1}, {1, 2}});
  close_group();
  start_area(5, 0);
  write_ring({{5, 5}, {6, 5}, {5, 6}});
  close_group();
  EXPECT_EQ(written(),
            "-opengroup\n"
            "-area / 1 2\n"
            "    4  0 ( / ( @1 0.000000 0.000000 ) #2 7 0 1 0 )\n"
            "       0 ( / ( @2 4.000000 0.000000 ) #3 7 0 1 0 )\n"
            "       0 ( / ( @3 4.000000 4.000000 ) #4 7 0 1 0 )\n"
            "       0 ( / ( @4 0.000000 4.000000 ) #1 7 0 1 0 )\n"
            "    3  0 ( / ( @5 1.000000 1.000000 ) #6 7 0 1 0 )\n"
            "       0 ( / ( @6 2.000000 1.000000 ) #7 7 0 1 0 )\n"
            "       0 ( / ( @7 1.000000 2.000000 ) #5 7 0 1 0 )\n"
            "-closegroup\n"
            "-opengroup\n"
            "-area / 0 5\n"
            "    3  0 ( / ( @8 5.000000 5.000000 ) #9 7 0 1 0 )\n"
            "       0 ( / ( @9 6.000000 5.000000 ) #10 7 0 1 0 )\n"
            "       0 ( / ( @10 5.000000 6.000000 ) #8 7 0 1 0 )\n"
            "-closegroup\n");
}

// With the default contour scale 50 the labels stand 1.0 apart.
TEST_F(PlotWriterTest, ContourRunWritesPointsSegmentAndLabel) {
  start_contour_level(4);
  // With spacing 1.0, (1.5 - 0.5) / 1.0 gives one label, and the first distance is half of 1.5,
  // hence x = 0.75.
  start_contour_run(1.5f);
  contour_point(0.0f, 0.0f, 4);
  contour_point(1.5f, 0.0f, 4);
  // Two closings are needed: one for the run's group and one for the level's.
  close_group();
  close_group();
  // The "2" after "-text / 1" is the label's length plus one. Travelling along +x the
  // perpendicular is (0, -0.5), and a label_side of -1 turns it into (-0.00, 0.50), so the
  // negative zero belongs to the exact text.
  EXPECT_EQ(written(),
            "-opengroup\n"
            "-opengroup\n"
            "-point @1 0.000000 0.000000\n"
            "-point @2 1.500000 0.000000\n"
            "-line / #1 #2 3 0 1 0\n"
            "-text / 1 2 3 0 0 5 0.750000 0.000000 0.0 1.3 -0.00 0.50\n"
            " \xAE" "4\xAF\n"
            "-closegroup\n"
            "-closegroup\n");
}

struct RunPoint {
  float x;
  int code;
};

struct Label {
  float x;     // position along the run
  // The runs go along +x, so +0.5 stands for a label_side of -1 and -0.5 for +1.
  float side;  // y offset written with the label
};

struct LabelCase {
  const char* name;
  int level;
  float length;  // of the whole run, in label spacings
  std::vector<RunPoint> points;
  std::vector<Label> labels;
  // Number of "-line" statements; a segment gets one only when both its ends carry the level's
  // code.
  int segment_lines;
};

// Reads back the x position and y offset of every label written.
std::vector<Label> labels_in(const std::string& text) {
  std::vector<Label> labels;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    int room = 0;
    float x = 0, y = 0, dx = 0, dy = 0;
    // Five conversions succeed only on a "-text" statement; the line with the label's own text and
    // all others fail at an earlier character. room and dx are read just to reach the fields
    // behind them.
    if (std::sscanf(line.c_str(), "-text / 1 %d 3 0 0 5 %f %f 0.0 1.3 %f %f", &room, &x, &y, &dx, &dy) == 5) {
      labels.push_back({x, dy});
    }
  }
  return labels;
}

int count_lines_starting(const std::string& text, const std::string& start) {
  int count = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) count += line.compare(0, start.size(), start) == 0;
  return count;
}

class ContourLabelTest : public WriterCapture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ContourLabelTest, LabelsStandAtTheirDistances) {
  const LabelCase& c = GetParam();
  start_contour_level(c.level);
  start_contour_run(c.length);
  for (const RunPoint& p : c.points) contour_point(p.x, 0.0f, p.code);
  close_group();
  close_group();
  const std::string text = written();
  const std::vector<Label> labels = labels_in(text);
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(labels.size(), c.labels.size()) << text;
  for (size_t i = 0; i < labels.size(); ++i) {
    // Positions pass through float sums and six printed decimals, so they are compared with a
    // tolerance; the offsets of 0.5 survive "%.2f" exactly.
    EXPECT_NEAR(labels[i].x, c.labels[i].x, 1e-5) << "label " << i;
    EXPECT_FLOAT_EQ(labels[i].side, c.labels[i].side) << "label " << i;
  }
  EXPECT_EQ(count_lines_starting(text, "-line / "), c.segment_lines);
}

// A length of 3.6 gives (3.6 - 0.5) truncated to 3 labels, the first at (3.6 - 2) / 2 = 0.8. A
// length of 3.2 gives only 2, the first at 1.1, but place_labels goes on while the distance is
// below the segment length, so a third stands at 3.1. In the case off the level, the label due at
// 1.8 is skipped without flipping the side, so the one at 2.8 gets -0.5.
INSTANTIATE_TEST_SUITE_P(
    Runs, ContourLabelTest,
    ::testing::Values(
        LabelCase{"ShortRunOneLabelInTheMiddle", 2, 1.5f, {{0, 2}, {1.5f, 2}}, {{0.75f, 0.5f}}, 1},
        LabelCase{"SymmetricLabels", 2, 3.6f, {{0, 2}, {3.6f, 2}}, {{0.8f, 0.5f}, {1.8f, -0.5f}, {2.8f, 0.5f}}, 1},
        LabelCase{"OneLabelMoreNearTheEnd", 2, 3.2f, {{0, 2}, {3.2f, 2}},
                  {{1.1f, 0.5f}, {2.1f, -0.5f}, {3.1f, 0.5f}}, 1},
        LabelCase{"LabelsCarryAcrossSegments", 2, 3.6f, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {3.6f, 2}},
                  {{0.8f, 0.5f}, {1.8f, -0.5f}, {2.8f, 0.5f}}, 4},
        LabelCase{"RunShorterThanHalfASpacing", 2, 0.4f, {{0, 2}, {0.4f, 2}}, {{0.2f, 0.5f}}, 1},
        // The label due on a segment that ends off the level is skipped, and
        // no line is drawn to or from a point off the level.
        LabelCase{"PointOffTheLevel", 2, 3.6f, {{0, 2}, {1, 2}, {2, 3}, {3.6f, 2}}, {{0.8f, 0.5f}, {2.8f, -0.5f}}, 1},
        LabelCase{"TwoDigitLevel", 10, 1.5f, {{0, 10}, {1.5f, 10}}, {{0.75f, 0.5f}}, 1}),
    [](const ::testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

TEST_F(PlotWriterTest, LabelSideAlternatesAcrossRunsAndLevels) {
  for (int level : {1, 5}) {
    start_contour_level(level);
    for (int run = 0; run < 2; ++run) {
      // Each run is long enough for exactly one label, so four runs give four labels. Neither
      // start_contour_level nor start_contour_run touches label_side, which makes the signs
      // alternate across them.
      start_contour_run(1.5f);
      contour_point(0.0f, 0.0f, level);
      contour_point(1.5f, 0.0f, level);
      close_group();
    }
    close_group();
  }
  const std::vector<Label> labels = labels_in(written());
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_FLOAT_EQ(labels[0].side, 0.5f);
  EXPECT_FLOAT_EQ(labels[1].side, -0.5f);
  EXPECT_FLOAT_EQ(labels[2].side, 0.5f);
  EXPECT_FLOAT_EQ(labels[3].side, -0.5f);
}

TEST_F(PlotWriterTest, LabelSpacingFollowsTheContourScale) {
  g_settings.conplo.scale = 100.0f;  // labels 2.0 apart
  start_contour_level(0);
  // (4.0 - 1.0) / 2.0 is 1.5, truncated to one label at 2.0; the next would fall at 4.0, which is
  // not below the segment length.
  start_contour_run(4.0f);  // two spacings long: one label, in the middle
  contour_point(0.0f, 0.0f, 0);
  contour_point(4.0f, 0.0f, 0);
  std::vector<Label> labels = labels_in(written());
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_FLOAT_EQ(labels[0].x, 2.0f);

  clear();
  g_settings.conplo.scale = 0.0f;  // no scale: labels 0.02 apart
  start_contour_level(0);
  // The label count comes out at about 1 and is held to at least 1, so the label stands at half of
  // 0.03; the next, at 0.035, lies past the end.
  start_contour_run(0.03f);
  contour_point(0.0f, 0.0f, 0);
  contour_point(0.03f, 0.0f, 0);
  labels = labels_in(written());
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_NEAR(labels[0].x, 0.015f, 1e-6);
}

// A contour scale from the settings file so small that adding the spacing
// no longer moves the label distance must not hang the plot.
TEST_F(PlotWriterTest, TinyContourScaleEndsTheLabels) {
  // The spacing becomes 2e-11, so the label count is capped at INT_MAX and the first label falls
  // near 0.48. Adding the spacing leaves that float unchanged, and place_labels then sets the
  // distance to infinity.
  g_settings.conplo.scale = 1e-9f;
  start_contour_level(0);
  start_contour_run(1.0f);
  contour_point(0.0f, 0.0f, 0);
  contour_point(1.0f, 0.0f, 0);
  // Infinity less a segment length is still infinity, so this segment gets no label, yet its point
  // must still be written.
  contour_point(2.0f, 0.0f, 0);
  const std::string text = written();
  EXPECT_LE(labels_in(text).size(), 1u);
  EXPECT_NE(text.find("-point @3 2.000000 0.000000\n"), std::string::npos);
}

TEST_F(PlotWriterTest, BorderPensOfTheLevels) {
  const int pens[] = {2, 2, 4, 4, 3, 3, 10, 10, 1, 1, 0};
  for (int level = 0; level <= 10; ++level) EXPECT_EQ(contour_border_pen(level), pens[level]) << level;
  // Levels outside the table must give pen 0 and not read past the array.
  EXPECT_EQ(contour_border_pen(11), 0);
  EXPECT_EQ(contour_border_pen(-1), 0);
}

struct MarkerCase {
  int symbol;
  const char* text;
};

class MarkerTest : public WriterCapture, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, WritesTheSymbolsSegments) {
  // With size 2 the square's corners lie 0.5 × 2 = 1 from the centre on each axis, and the
  // diamond's tips 0.71 × 2 = 1.42, hence 8.58 and 11.42.
  write_marker(10.0f, 20.0f, GetParam().symbol, 6, 2.0f);
  EXPECT_EQ(written(), GetParam().text);
}

// Symbols 1 and 2 share this text because both use the same shape.
const char kSquareText[] =
    "-line / ( / 9.000000 19.000000 ) ( / 9.000000 21.000000 ) 6 0 1 0.000000\n"
    "-line / ( / 9.000000 21.000000 ) ( / 11.000000 21.000000 ) 6 0 1 0.000000\n"
    "-line / ( / 11.000000 21.000000 ) ( / 11.000000 19.000000 ) 6 0 1 0.000000\n"
    "-line / ( / 11.000000 19.000000 ) ( / 9.000000 19.000000 ) 6 0 1 0.000000\n";

// The circle is two half arcs, each with arc height 0.5 × 2 = 1. Symbol 0 is in the table with no
// points, while 5, -1 and 1000 are turned away by the range check.
INSTANTIATE_TEST_SUITE_P(
    Symbols, MarkerTest,
    ::testing::Values(
        MarkerCase{1, kSquareText}, MarkerCase{2, kSquareText},
        MarkerCase{3,
                   "-line / ( / 8.580000 20.000000 ) ( / 10.000000 21.420000 ) 6 0 1 0.000000\n"
                   "-line / ( / 10.000000 21.420000 ) ( / 11.420000 20.000000 ) 6 0 1 0.000000\n"
                   "-line / ( / 11.420000 20.000000 ) ( / 10.000000 18.580000 ) 6 0 1 0.000000\n"
                   "-line / ( / 10.000000 18.580000 ) ( / 8.580000 20.000000 ) 6 0 1 0.000000\n"},
        MarkerCase{4,
                   "-line / ( / 11.000000 20.000000 ) ( / 9.000000 20.000000 ) 6 0 1 1.000000\n"
                   "-line / ( / 9.000000 20.000000 ) ( / 11.000000 20.000000 ) 6 0 1 1.000000\n"},
        MarkerCase{5, ""}, MarkerCase{0, ""}, MarkerCase{-1, ""}, MarkerCase{1000, ""}));

TEST_F(PlotWriterTest, StoredLinesAreDrawnOnceInReadingOrder) {
  ASSERT_EQ(store_line({1, 2, 3, 4, 0.5f}), 0);
  ASSERT_EQ(store_line({5, 5, 5, 5, 0}), 0);  // a point: small circle
  // The point becomes a circle of diameter 0.4 × 2.0 = 0.8, so it runs from 4.6 to 5.4 with arc
  // height 0.4.
  write_stored_lines(3, 2.0f);
  // The first call emptied the list, so the second writes a group with nothing in it.
  write_stored_lines(3, 2.0f);
  EXPECT_EQ(written(),
            "-opengroup\n"
            "-line / ( / 1.000000 2.000000 ) ( / 3.000000 4.000000 ) 3 0 1 0.500000\n"
            "-line / ( / 5.400000 5.000000 ) ( / 4.600000 5.000000 ) 3 0 1 0.400000\n"
            "-line / ( / 4.600000 5.000000 ) ( / 5.400000 5.000000 ) 3 0 1 0.400000\n"
            "-closegroup\n"
            "-opengroup\n"
            "-closegroup\n");
}

TEST_F(PlotWriterTest, ResetStartsANewPlotButKeepsTheLabelSide) {
  store_line({1, 2, 3, 4, 0});
  // The ring is left open on purpose, so that ring_state and next_point both differ from their
  // starting values before the reset.
  start_ring(3);
  ring_point(0, 0);
  // The starting value is -1, so only +1 can show that reset_writer leaves the side alone.
  g_writer.contour.label_side = 1;
  reset_writer();
  EXPECT_EQ(g_writer.next_point, 1);
  EXPECT_EQ(g_writer.ring_state, -1);
  EXPECT_TRUE(g_writer.stored_lines.empty());
  EXPECT_EQ(g_writer.contour.label_side, 1);
  clear();
  // An empty group here confirms that the line stored before the reset is never drawn.
  write_stored_lines(3, 1.0f);
  write_end();
  EXPECT_EQ(written(), "-opengroup\n-closegroup\n*EOI\n\n");
}

TEST_F(PlotWriterTest, LayerAndCoordinateSystemStatements) {
  set_layer(2);
  set_coorsys(-1);
  open_group();
  close_group();
  EXPECT_EQ(written(), "-setlayer 2\n-setcoorsys -1\n-opengroup\n-closegroup\n");
}

// The job loop finds write errors through ferror; the writer itself must go
// on without harm, and without any file at all it writes nothing.
TEST(PlotWriterFailure, FailingOrMissingFileIsHarmless) {
  // This test does not use the capture fixture, so it sets the numbering to 1 itself; the final
  // count depends on it.
  reset_writer();
  // Writing to a stream opened for reading fails and sets its error flag, which stands in for a
  // failed write to a plot file.
  FILE* read_only = std::fopen(testing_support::kNullDevice, "r");
  ASSERT_NE(read_only, nullptr);
  for (FILE* out : {read_only, static_cast<FILE*>(nullptr)}) {
    g_writer.out = out;
    start_area(1, 0);
    start_ring(3);
    ring_point(0, 0);
    ring_point(1, 0);
    ring_point(0, 1);
    end_ring();
    close_group();
    start_contour_level(3);
    start_contour_run(2.0f);
    contour_point(0, 0, 3);
    contour_point(2, 0, 3);
    store_line({0, 0, 0, 0, 0});
    write_stored_lines(1, 1.0f);
    write_marker(0, 0, 4, 1, 1.0f);
    write_end();
  }
  // The flag belongs to the stream, so it has to be read before fclose.
  EXPECT_NE(std::ferror(read_only), 0);
  // Each pass numbers three ring points and two contour points, so two passes lead from 1 to 11.
  // Numbers advance even with no file open, and markers and stored lines use none.
  EXPECT_EQ(g_writer.next_point, 11);
  std::fclose(read_only);
  g_writer.out = nullptr;
}

}  // namespace
