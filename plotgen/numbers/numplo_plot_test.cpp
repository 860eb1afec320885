// numplo_plot_test.cpp — the number plot as written.
//
// Every plot here has base font size 2 mm at scale 1:100, so H = 0.2 m: a
// cross at a point with values has arms 0.3 / 0.1, the small cross 0.075 /
// 0.025, the extreme marker is 0.08 wide. A structure of 10 m × 10 m with a
// text block height of 1.0 cm gives a sheet 19.5 × 18 cm, so the legend
// starts at (13.5, 16.0).
#include "numplo_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "plot_settings.h"
#include "writer_capture_test.h"

namespace {

// The last 12 characters are the "-setlayer 0" line that read_data writes once the rows are read.
// A file that ends with its header lacks it, so UnreadableRowExtremesLeaveTheHeaderAlone cuts it
// off again.
const std::string kEntitiesStart = "*ENTITIES\n-setlayer 0\n-setcoorsys 0\n-setlayer 0\n";
const std::string kTitleEnd = "\xAEQ5-ORVA\xAF\n-closegroup\n-closegroup\n";
// An empty text block followed by the end mark. legend() insists that these are the very last
// bytes of the file.
const std::string kTextBlockAndEnd = "-opengroup\n-closegroup\n*EOI\n\n";

// With two decimals the widest extreme is "-12.50", so W = 6. The character budget is then 6 + 3 =
// 9 for a single value and 2 * 6 + 6 = 18 for a range. Values are marked from 0.999 * 30.25 =
// 30.21975 upwards.
const std::string kMxRow = "\xAEmx\xAF \xAEkNm/m\xAF -12.5 30.25\n";

// Takes the coordinates as printed text, so the expected file does not depend on the arithmetic
// under test. Both ends of the first line share y and both ends of the second share x, so it fits
// only a cross that is not turned.
std::string cross(const char* x, const char* y, const char* left, const char* right,
                  const char* top, const char* bottom) {
  return std::string("-line / ( / ") + left + " " + y + " ) ( / " + right + " " + y +
         " ) 1 0 1 0\n-line / ( / " + x + " " + top + " ) ( / " + x + " " + bottom + " ) 1 0 1 0\n";
}
// The crosses at (1, 2) and (3, 4).
const std::string kCross12 = cross("1.000000", "2.000000", "0.700000", "1.100000", "2.300000", "1.900000");
const std::string kSmallCross12 =
    cross("1.000000", "2.000000", "0.925000", "1.025000", "2.075000", "1.975000");
const std::string kCross34 = cross("3.000000", "4.000000", "2.700000", "3.100000", "4.300000", "3.900000");
// The marker is 0.4 H = 0.08 wide, hence 0.04 to each side of (1, 2). The sides run clockwise from
// the lower left corner.
const std::string kSquare12 =
    "-line / ( / 0.960000 1.960000 ) ( / 0.960000 2.040000 ) 6 0 1 0.000000\n"
    "-line / ( / 0.960000 2.040000 ) ( / 1.040000 2.040000 ) 6 0 1 0.000000\n"
    "-line / ( / 1.040000 2.040000 ) ( / 1.040000 1.960000 ) 6 0 1 0.000000\n"
    "-line / ( / 1.040000 1.960000 ) ( / 0.960000 1.960000 ) 6 0 1 0.000000\n";

std::string group(const std::string& body) { return "-opengroup\n" + body + "-closegroup\n"; }

// Each test feeds job text to plot() and compares parts of the written file: points() cuts out
// what the records drew, legend() what stands between title block and text block.
class NumploPlotTest : public WriterCapture {
 protected:
  // The settings are global and a plot can change them (a negative decimals is written back as 0),
  // so each test sets the number plot's values afresh.
  void SetUp() override {
    WriterCapture::SetUp();
    for (auto& line : g_settings.company) line[0] = '\0';
    NumploSection& n = g_settings.numplo;
    n.decimals = 2;
    n.scale = 100;
    n.group = PlotSizeGroup{100, 50, 50, 2.0f, 0};
  }

  // Runs a plot over mode, rows and records behind the scale line.
  int plot(const std::string& data, const std::string& scale = "0 0 0 10 10\n") {
    // The reader works on the bytes of this string. Declared first, the string is destroyed after
    // the reader.
    const std::string job = scale + data;
    TextReaderPtr reader(text_reader_open_memory(job.data(), job.size()));
    const JobFrame frame = test_job_frame(5, "Titel", "", {"Pos 1"});
    PlotJob plot = test_plot_job(frame, reader.get(), 1.0f);
    return numplo_plot(&plot);
  }

  // The point groups and the outline drawn by code 999.
  std::string points() {
    // Code 999 writes "-setlayer 1" among the points too, so the end is searched from the back,
    // where the closing outline begins. If a mark is missing, the whole file is returned and shows
    // up in the failed comparison.
    const std::string all = written();
    const size_t begin = all.find(kEntitiesStart);
    const size_t end = all.rfind("-setlayer 1\n");
    if (begin == std::string::npos || end == std::string::npos) return "(no entities) " + all;
    return all.substr(begin + kEntitiesStart.size(), end - begin - kEntitiesStart.size());
  }

  // The legend between title block and text block.
  std::string legend() {
    // Besides finding both marks, this checks that nothing follows the text block and the end
    // mark. Otherwise the result cannot equal an expected legend.
    const std::string all = written();
    const size_t begin = all.find(kTitleEnd);
    const size_t end = all.rfind(kTextBlockAndEnd);
    if (begin == std::string::npos || end == std::string::npos ||
        end + kTextBlockAndEnd.size() != all.size()) {
      return "(no legend) " + all;
    }
    return all.substr(begin + kTitleEnd.size(), end - begin - kTitleEnd.size());
  }
};

// The scale line needs five numbers. With four the driver gives up before the header, so there is
// a message and a result of 1 but no output.
TEST_F(NumploPlotTest, ScaleLineWithFourNumbersWritesNothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(plot("", "0 0 10 10\n"), 1);
  EXPECT_EQ(testing_support::console_as_utf8(testing::internal::GetCapturedStdout()), "Formatfehler: Zahlenplot -> Maßstab ff\n");
  EXPECT_EQ(written(), "");
}

// 30.24 is below the maximum 30.25 but above the threshold 30.21975, so it gets the square, while
// 2.0 does not. The third point holds only a 0 and shrinks to the small cross without text.
TEST_F(NumploPlotTest, ValueAtTheRowsExtremeIsMarked) {
  ASSERT_EQ(plot("0 1\n" + kMxRow + "3 1 2 30.24\n3 3 4 2.0\n3 1 2 0\n"), 0);
  EXPECT_EQ(points(),
            group(kCross12 +
                  "-text / 1 9 3 1 0 9 1.000000 2.000000 0.000000 1.1 -0.300000 0.300000\n"
                  "\xAE" "30.24\xAF\n" +
                  kSquare12) +
                group(kCross34 +
                      "-text / 1 9 3 1 0 9 3.000000 4.000000 0.000000 1.1 -0.300000 0.300000\n"
                      "\xAE" "2.00\xAF\n") +
                group(kSmallCross12));
  EXPECT_EQ(legend(),
            "-text / 4 126 3 0 0 1 13.500000 16.000000 0.0 1.3 0.0 0.0\n"
            "\xAE\xAF\n"
            "\xAEZeile 1: mx\xAF\n"
            "\xAE  Min: -12.50 kNm/m\xAF\n"
            "\xAE  Max: 30.25 kNm/m\xAF\n");
}

// In mode 2 a row has two values per point. Each is padded to W = 6, and the second one, 30.25, is
// enough to bring the square.
TEST_F(NumploPlotTest, RangeModeWritesBothValuesInColumnsOfW) {
  ASSERT_EQ(plot("2 1\n" + kMxRow + "3 1 2 1.5 30.25\n"), 0);
  EXPECT_EQ(points(),
            group(kCross12 +
                  "-text / 1 18 3 1 0 9 1.000000 2.000000 0.000000 1.1 -0.300000 0.300000\n"
                  "\xAE  1.50 <  30.25\xAF\n" +
                  kSquare12));
}

TEST_F(NumploPlotTest, ArmsFollowHInSinglePrecision) {
  // At these scales H = 2 � 0.001 � s in single precision is one unit in the
  // last place above the double product rounded once; the long arm shows it.
  struct Case {
    float scale;
    std::string cross;
  } cases[] = {
      {888, cross("1.000000", "2.000000", "-1.664000", "1.888000", "4.664001", "1.112000")},
      {1002, cross("1.000000", "2.000000", "-2.006000", "2.002000", "5.006001", "0.998000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    clear();
    g_settings.numplo.scale = c.scale;
    ASSERT_EQ(plot("0 1\n" + kMxRow + "3 1 2 2.0\n"), 0);
    const std::string entities = points();
    const std::string expected = "-opengroup\n" + c.cross;
    // Only the opening of the group and its cross are compared; the text behind them does not
    // matter here.
    EXPECT_EQ(entities.substr(0, expected.size()), expected) << entities;
  }
}

// The extremes print as "-12." and "30.", since -12.5 is a tie and goes to the even number. That
// makes W = 4 and the budget 2 * 4 + 6 = 14.
TEST_F(NumploPlotTest, NoDecimalsPrintWholeNumbersWithAPoint) {
  g_settings.numplo.decimals = -1;
  ASSERT_EQ(plot("2 1\n" + kMxRow + "3 1 2 12 -3\n"), 0);
  // read_data stores the corrected value in the settings themselves, not just in its table.
  EXPECT_EQ(g_settings.numplo.decimals, 0);
  EXPECT_NE(points().find("-text / 1 14 3 1 0 9 1.000000 2.000000 0.000000 1.1 -0.300000 0.300000\n"
                          "\xAE 12. <  -3.\xAF\n"),
            std::string::npos)
      << points();
  EXPECT_NE(legend().find("\xAE  Min: -12. kNm/m\xAF\n\xAE  Max: 30. kNm/m\xAF\n"), std::string::npos)
      << legend();
}

// 1002 splits into mode 2 and the angle flag, so 90 is read between the coordinates and the
// values. The long arm towards local −x then points to −y, from (1, 2) to (1, 1.7), and the one
// towards local +y ends at (0.7, 2).
TEST_F(NumploPlotTest, AngleTurnsCrossAndText) {
  ASSERT_EQ(plot("1002 1\n" + kMxRow + "3 1 2 90 5 6\n"), 0);
  EXPECT_EQ(points(),
            group("-line / ( / 1.000000 1.700000 ) ( / 1.000000 2.100000 ) 1 0 1 0\n"
                  "-line / ( / 0.700000 2.000000 ) ( / 1.100000 2.000000 ) 1 0 1 0\n"
                  "-text / 1 18 3 1 0 9 1.000000 2.000000 90.000000 1.1 -0.300000 0.300000\n"
                  "\xAE  5.00 <   6.00\xAF\n"));
}

TEST_F(NumploPlotTest, LegendOfEachMode) {
  // The literals are split before a, b and c because these are hex digits and would be drawn into
  // the \xAE escape; u, v and w are not.
  const std::string rows = "\xAE" "a\xAF \xAEu\xAF -1 1\n\xAE" "b\xAF \xAEv\xAF -2 2\n\xAE" "c\xAF \xAEw\xAF -3 3\n";
  // Mode 3 shows minima while 2 * i < 3, so rows 1 and 2 give Min and row 3 gives Max. 1001 is
  // mode 1 with angles, which leave the legend unchanged. -7 matches no special mode and lists
  // both extremes, with 4 * 3 = 12 lines and 126 * 3 = 378 characters.
  struct Case {
    int mode;
    std::string legend;
  } cases[] = {
      {3,
       "-text / 9 252 3 0 0 1 13.500000 16.000000 0.0 1.3 0.0 0.0\n"
       "\xAE\xAF\n\xAEZeile 1: a\xAF\n\xAE  Min: -1.00 u\xAF\n"
       "\xAE\xAF\n\xAEZeile 2: b\xAF\n\xAE  Min: -2.00 v\xAF\n"
       "\xAE\xAF\n\xAEZeile 3: c\xAF\n\xAE  Max: 3.00 w\xAF\n"},
      {1001,
       "-text / 9 252 3 0 0 1 13.500000 16.000000 0.0 1.3 0.0 0.0\n"
       "\xAE\xAF\n\xAEZeile 1: a\xAF\n\xAE  Max: 1.00 u\xAF\n"
       "\xAE\xAF\n\xAEZeile 2: b\xAF\n\xAE  Max: 2.00 v\xAF\n"
       "\xAE\xAF\n\xAEZeile 3: c\xAF\n\xAE  Max: 3.00 w\xAF\n"},
      {-7,
       "-text / 12 378 3 0 0 1 13.500000 16.000000 0.0 1.3 0.0 0.0\n"
       "\xAE\xAF\n\xAEZeile 1: a\xAF\n\xAE  Min: -1.00 u\xAF\n\xAE  Max: 1.00 u\xAF\n"
       "\xAE\xAF\n\xAEZeile 2: b\xAF\n\xAE  Min: -2.00 v\xAF\n\xAE  Max: 2.00 v\xAF\n"
       "\xAE\xAF\n\xAEZeile 3: c\xAF\n\xAE  Min: -3.00 w\xAF\n\xAE  Max: 3.00 w\xAF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    clear();
    // No record follows the rows. The failed read of a code is the normal end of the data block,
    // so the result is still 0.
    ASSERT_EQ(plot(std::to_string(c.mode) + " 3\n" + rows), 0);
    EXPECT_EQ(legend(), c.legend);
  }
}

TEST_F(NumploPlotTest, TenRowsAreReadEightShown) {
  std::string data = "0 10\n";
  for (int i = 1; i <= 10; ++i) {
    data += "\xAEr" + std::to_string(i) + "\xAF \xAEu\xAF -" + std::to_string(i) + " " + std::to_string(i) + "\n";
  }
  // All ten values of a point must be consumed. If reading stopped after eight, the 9 would be
  // taken for a record code, end the block and lose the second point.
  data += "3 1 2 1 2 3 4 5 6 7 8 9 10\n3 3 4 0 0 0 0 0 0 0 0 0 0\n";
  ASSERT_EQ(plot(data), 0);
  // Budget W + 3 with W = 5 ("-8.00"); rows 9 and 10 are read but not shown.
  EXPECT_EQ(points(),
            group(kCross12 +
                  "-text / 8 64 3 1 0 9 1.000000 2.000000 0.000000 1.1 -0.300000 0.300000\n"
                  "\xAE" "1.00\xAF\n\xAE" "2.00\xAF\n\xAE" "3.00\xAF\n\xAE" "4.00\xAF\n"
                  "\xAE" "5.00\xAF\n\xAE" "6.00\xAF\n\xAE" "7.00\xAF\n\xAE" "8.00\xAF\n" +
                  kSquare12) +
                group(cross("3.000000", "4.000000", "2.925000", "3.025000", "4.075000", "3.975000")));
  const std::string text = legend();
  // Eight rows of four lines give 32 lines and 8 * 126 = 1008 characters.
  EXPECT_EQ(text.find("-text / 32 1008 3 0 0 1 13.500000 16.000000 0.0 1.3 0.0 0.0\n"), 0u);
  EXPECT_NE(text.find("\xAEZeile 8: r8\xAF\n"), std::string::npos);
  EXPECT_EQ(text.find("Zeile 9"), std::string::npos);
}

// Without rows a point record is just its coordinates and counts as having no values. The legend
// statement is still written, with zero lines.
TEST_F(NumploPlotTest, ZeroRowsGiveSmallCrossesAndAnEmptyLegend) {
  ASSERT_EQ(plot("0 0\n3 1 2\n"), 0);
  EXPECT_EQ(points(), group(kSmallCross12));
  EXPECT_EQ(legend(), "-text / 0 0 3 0 0 1 13.500000 16.000000 0.0 1.3 0.0 0.0\n");
}

// The x in place of the second row's maximum ends the plot after the header, yet the result is 0.
// The missing groups show that outline, title block and legend are left out too.
TEST_F(NumploPlotTest, UnreadableRowExtremesLeaveTheHeaderAlone) {
  ASSERT_EQ(plot("0 2\n" + kMxRow + "\xAEmy\xAF \xAEkNm/m\xAF -1 x\n3 1 2 5 5\n"), 0);
  const std::string all = written();
  const std::string tail = kEntitiesStart.substr(0, kEntitiesStart.size() - 12) + "*EOI\n\n";
  ASSERT_GE(all.size(), tail.size());
  EXPECT_EQ(all.substr(all.size() - tail.size()), tail);
  EXPECT_EQ(all.find("-opengroup"), std::string::npos);
}

// 999 draws the line stored so far, and the closing outline starts with the second line, so the
// first is not drawn twice. The unknown code 7 ends the block, which is why the point at (3, 4)
// does not appear.
TEST_F(NumploPlotTest, OutlineIsDrawnAt999AndAtTheEnd) {
  ASSERT_EQ(plot("0 0\n2 0 0 10 0 0\n999\n2 0 0 0 0 0\n3 1 2\n7\n3 3 4\n"), 0);
  EXPECT_EQ(points(),
            "-setlayer 1\n-opengroup\n"
            "-line / ( / 0.000000 0.000000 ) ( / 10.000000 0.000000 ) 3 0 1 0.000000\n"
            "-closegroup\n-setlayer 0\n" +
                group(kSmallCross12));
  // The last stored line has equal ends: a circle of 0.4 H.
  EXPECT_NE(written().find("-setlayer 1\n-opengroup\n"
                           "-line / ( / 0.040000 0.000000 ) ( / -0.040000 0.000000 ) 3 0 1 0.040000\n"),
            std::string::npos);
}

}  // namespace
