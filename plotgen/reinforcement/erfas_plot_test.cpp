// erfas_plot_test.cpp — the required-reinforcement plot as written.
//
// Every plot here has base font size 2 mm at scale 1:100, so H = 0.2 m: a
// shown cross has arms 0.28 / 0.14, a quiet one 0.07 / 0.035, the maximum
// markers are 0.08 wide. A structure of 10 m × 10 m with a text block height
// of 1.0 cm gives a sheet 19.5 × 18 cm, so the legend starts at (13.5, 15.5).
// Points lie at (1, 2) with direction 1 along x and direction 2 along y.
#include "erfas_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "plot_settings.h"
#include "writer_capture_test.h"

namespace {

// The last of these lines is the layer switch that read_data writes just before its first record,
// so whatever follows in the file comes from the data block.
const std::string kEntitiesStart = "*ENTITIES\n-setlayer 0\n-setcoorsys 0\n-setlayer 0\n";
const std::string kTitleEnd = "\xAEQ5-ORVA\xAF\n-closegroup\n-closegroup\n";
// The empty group must be the last thing in the file; legend() checks this and the end-of-block
// test relies on it.
const std::string kTextBlockAndEnd = "-opengroup\n-closegroup\n*EOI\n\n";

// A point of required reinforcement as1, as2 and compression code k at (1, 2).
std::string point(const char* as1, const char* as2, int k) {
  // Field order as read_records takes it: code 3, x, y, angle of direction 1, angle between the
  // directions, as1, as2, k. The reinforcement values come in as text, so a case can give the
  // exact digits that are parsed, such as 2.004.
  return std::string("3 1 2 0 1.5707963 ") + as1 + " " + as2 + " " + std::to_string(k) + "\n";
}

const std::string kQuietCross =
    "-line / ( / 1.070000 2.000000 ) ( / 0.965000 2.000000 ) 0 0 1 0\n"
    "-line / ( / 1.000000 2.070000 ) ( / 1.000000 1.965000 ) 1 0 1 0\n";
const std::string kLongCross =
    "-line / ( / 1.280000 2.000000 ) ( / 0.860000 2.000000 ) 0 0 1 0\n"
    "-line / ( / 1.000000 2.280000 ) ( / 1.000000 1.860000 ) 1 0 1 0\n";

// The count is the length of the value plus one, so "2.01" gives 5. Font 3 marks direction 1.
std::string text1(const std::string& value) {
  return "-text / 1 " + std::to_string(value.size() + 1) +
         " 3 0 1 7 1.000000 2.000000 0.000000 0 0.3 0.3\n\xAE" + value + "\xAF\n";
}
// Font 4 marks direction 2. The angle is 89.999996 and not 90 because 1.5707963 is rounded to
// single precision before it is turned into degrees in double.
std::string text2(const std::string& value) {
  return "-text / 1 " + std::to_string(value.size() + 1) +
         " 4 0 1 7 1.000000 2.000000 89.999996 0 0.3 0.3\n\xAE" + value + "\xAF\n";
}
std::string group(const std::string& body) { return "-opengroup\n" + body + "-closegroup\n"; }

// Fixture that runs the whole driver on a job held in memory and cuts the captured plot file into
// the part before the closing outline and the part between title block and text block. g_settings
// outlives a test, and the driver itself may write to it, so SetUp restores each setting that the
// tests change.
class ErfasPlotTest : public WriterCapture {
 protected:
  void SetUp() override {
    WriterCapture::SetUp();
    for (auto& line : g_settings.company) line[0] = '\0';
    ErfasSection& e = g_settings.erfas;
    e.decimals = 2;
    e.scale = 100;
    e.bottom_dir2 = e.bottom_dir1 = e.top_dir2 = e.top_dir1 = 0;
    e.flags = 0;
    e.group = PlotSizeGroup{100, 50, 50, 2.0f, 0};
  }

  // Runs a plot of `kind` over the data records behind scale line and unit.
  int plot(int kind, const std::string& records, const std::string& scale = "0 0 0 10 10\n") {
    // The driver consumes these in this order: scale line, quoted unit text, then records. The
    // unit is five characters long, which enters the text counts of the maxima legend.
    const std::string job = scale + "\xAE" "cm2/m\xAF\n" + records;
    // The reader works on the bytes of job, which is declared first and therefore destroyed after
    // it.
    TextReaderPtr reader(text_reader_open_memory(job.data(), job.size()));
    const JobFrame frame = test_job_frame(kind, "Titel", "", {"Pos 1"});
    PlotJob plot = test_plot_job(frame, reader.get(), 1.0f);
    return erfas_plot(&plot);
  }

  // The entities in the structure's system: point groups, outline drawn by
  // code 999 and the maximum markers.
  std::string points() {
    const std::string all = written();
    const size_t begin = all.find(kEntitiesStart);
    // Searched from the back, because code 999 writes the same layer switch inside the data block;
    // the last one belongs to the closing outline.
    const size_t end = all.rfind("-setlayer 1\n");
    // The tagged full output cannot equal an expected text, and it shows the whole file in the
    // failure message.
    if (begin == std::string::npos || end == std::string::npos) return "(no entities) " + all;
    return all.substr(begin + kEntitiesStart.size(), end - begin - kEntitiesStart.size());
  }

  // What stands between the title block and the text block: legend,
  // compression warning and base box.
  std::string legend() {
    const std::string all = written();
    const size_t begin = all.find(kTitleEnd);
    const size_t end = all.rfind(kTextBlockAndEnd);
    if (begin == std::string::npos || end == std::string::npos || end + kTextBlockAndEnd.size() != all.size()) {
      return "(no legend) " + all;
    }
    return all.substr(begin + kTitleEnd.size(), end - begin - kTitleEnd.size());
  }
};

// Four numbers instead of the five of the default scale line make the scale step fail. The header
// is written only after that step, so the file stays empty.
TEST_F(ErfasPlotTest, ScaleLineWithFourNumbersWritesNothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(plot(3, point("1", "1", 0), "0 0 10 10\n"), 1);
  // The driver prints in code page 850, where the sharp s is byte E1; the capture is converted
  // before it is compared.
  EXPECT_EQ(testing_support::console_as_utf8(testing::internal::GetCapturedStdout()), "Formatfehler: erf.as-plot -> Maßstab ff\n");
  EXPECT_EQ(written(), "");
}

// Each case draws one point. With two decimals, 2.004 prints as 2.00 and stays quiet against a
// base of 2.00, while 2.006 prints as 2.01 and is shown. Bars at scale 100 are shifted by 1.5 ×
// 0.07 = 0.105 along the 45 degree bisector, 0.074246 on each axis, which puts their centre at
// (0.925754, 1.925754). Code 4 sets neither bar bit, yet any code other than 0 gives the long
// cross and the layer switch.
TEST_F(ErfasPlotTest, PointsAreShownWhenTheirPrintedValueExceedsTheBase) {
  struct Case {
    const char* name;
    int kind;
    // Base of direction 1 in the top layer. Kind 4 compares with the bottom layer, which stays 0,
    // so 1.5 is shown there despite a top base of 2.
    float top1;
    int flags;
    std::string record;
    std::string group;
    // Changes H alone: 971 gives 1.942 m and 159 gives 0.318 m, sizes at which the order of
    // rounding reaches the last printed digit.
    float scale = 100;
  } cases[] = {
      {"zero against a zero base", 3, 0, 0, point("0.00", "0", 0), group(kQuietCross)},
      {"0.01 against a zero base", 3, 0, 0, point("0.00", "0.01", 0),
       group(kLongCross + text2("0.01"))},
      {"2.004 prints as the base 2.00", 3, 2.0f, 0, point("2.004", "0", 0), group(kQuietCross)},
      {"2.006 prints above the base", 3, 2.0f, 0, point("2.006", "0", 0),
       group(kLongCross + text1("2.01"))},
      {"difference over the base", 3, 2.0f, kErfasShowDifference, point("3.5", "0", 0),
       group(kLongCross + text1("1.50"))},
      {"bottom layer for kind 4", 4, 2.0f, 0, point("1.5", "0", 0), group(kLongCross + text1("1.50"))},
      {"kind 13 ignores base and difference", 13, 5.0f, kErfasShowDifference, point("0.01", "0", 0),
       group(kLongCross + text1("0.01"))},
      {"compression code 4 has no bar", 3, 0, 0, point("0", "0", 4),
       group(kLongCross + "-setlayer 3\n-setlayer 0\n")},
      {"compression in both directions", 3, 0, 0, point("0", "0", 3),
       group(kLongCross +
             "-setlayer 3\n"
             "-line / ( / 0.995754 1.925754 ) ( / 0.855754 1.925754 ) 4 0 1 0\n"
             "-line / ( / 0.925754 1.995754 ) ( / 0.925754 1.855754 ) 4 0 1 0\n"
             "-setlayer 0\n")},
      // H = 2 � 0.001 � 971 in single precision is one unit in the last place
      // above the double product rounded once: the arm shows it.
      {"arms of H formed in single precision", 3, 0, 0, point("0", "0.01", 0),
       group("-line / ( / 3.718800 2.000000 ) ( / -0.359400 2.000000 ) 0 0 1 0\n"
             "-line / ( / 1.000000 4.718801 ) ( / 1.000000 0.640600 ) 1 0 1 0\n" +
             text2("0.01")),
       971},
      // The shift of the bars takes the cosine and sine of the bisector in
      // double: the float functions and a float product move them a digit.
      {"compression bars shifted in double", 3, 0, 0, point("0", "0", 3),
       group("-line / ( / 1.445200 2.000000 ) ( / 0.777400 2.000000 ) 0 0 1 0\n"
             "-line / ( / 1.000000 2.445200 ) ( / 1.000000 1.777400 ) 1 0 1 0\n"
             "-setlayer 3\n"
             "-line / ( / 0.993249 1.881948 ) ( / 0.770649 1.881948 ) 4 0 1 0\n"
             "-line / ( / 0.881949 1.993248 ) ( / 0.881949 1.770648 ) 4 0 1 0\n"
             "-setlayer 0\n"),
       159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the output of the previous case; otherwise points() would start at the first plot in
    // the capture.
    clear();
    g_settings.erfas.top_dir1 = c.top1;
    g_settings.erfas.flags = c.flags;
    g_settings.erfas.scale = c.scale;
    ASSERT_EQ(plot(c.kind, c.record), 0);
    const std::string entities = points();
    // Only the beginning is compared, since the maximum markers follow the group whenever a point
    // was shown.
    EXPECT_EQ(entities.substr(0, c.group.size()), c.group) << entities;
  }
}

TEST_F(ErfasPlotTest, LegendAndBaseBoxOfAPlainPlot) {
  ASSERT_EQ(plot(3, "3 1 2 0 1.5707963 5.0 1.0 0\n3 3 4 0 1.5707963 5.0 2.0 0\n"), 0);
  const std::string entities = points();
  // The tie of as1 keeps the first point; as2 is largest at the second.
  const std::string markers =
      "-line / ( / 0.960000 1.960000 ) ( / 0.960000 2.040000 ) 6 0 1 0.000000\n"
      "-line / ( / 0.960000 2.040000 ) ( / 1.040000 2.040000 ) 6 0 1 0.000000\n"
      "-line / ( / 1.040000 2.040000 ) ( / 1.040000 1.960000 ) 6 0 1 0.000000\n"
      "-line / ( / 1.040000 1.960000 ) ( / 0.960000 1.960000 ) 6 0 1 0.000000\n"
      "-line / ( / 2.943200 4.000000 ) ( / 3.000000 4.056800 ) 6 0 1 0.000000\n"
      "-line / ( / 3.000000 4.056800 ) ( / 3.056800 4.000000 ) 6 0 1 0.000000\n"
      "-line / ( / 3.056800 4.000000 ) ( / 3.000000 3.943200 ) 6 0 1 0.000000\n"
      "-line / ( / 3.000000 3.943200 ) ( / 2.943200 4.000000 ) 6 0 1 0.000000\n";
  // Without this check a shorter text would make the unsigned difference below wrap around, and
  // substr would throw.
  ASSERT_GE(entities.size(), markers.size());
  // mark_maxima runs after the last record, so the markers must end the data part.
  EXPECT_EQ(entities.substr(entities.size() - markers.size()), markers);
  EXPECT_EQ(legend(),
            "-opengroup\n"
            "-text / 1 18 1 0 1 4 13.900000 14.800000 0.0 1.3 0.0 0.0\n"
            " \xAEMax-1: 5.00 cm2/m\xAF\n"
            "-line / ( / 13.560000 14.760000 ) ( / 13.560000 14.840000 ) 6 0 1 0.000000\n"
            "-line / ( / 13.560000 14.840000 ) ( / 13.640000 14.840000 ) 6 0 1 0.000000\n"
            "-line / ( / 13.640000 14.840000 ) ( / 13.640000 14.760000 ) 6 0 1 0.000000\n"
            "-line / ( / 13.640000 14.760000 ) ( / 13.560000 14.760000 ) 6 0 1 0.000000\n"
            "-text / 1 18 1 0 1 4 13.900000 14.100000 0.0 1.3 0.0 0.0\n"
            " \xAEMax-2: 2.00 cm2/m\xAF\n"
            "-line / ( / 13.543200 14.100000 ) ( / 13.600000 14.156800 ) 6 0 1 0.000000\n"
            "-line / ( / 13.600000 14.156800 ) ( / 13.656800 14.100000 ) 6 0 1 0.000000\n"
            "-line / ( / 13.656800 14.100000 ) ( / 13.600000 14.043200 ) 6 0 1 0.000000\n"
            "-line / ( / 13.600000 14.043200 ) ( / 13.543200 14.100000 ) 6 0 1 0.000000\n"
            "-closegroup\n"
            "-opengroup\n"
            "-point @23 13.500000 13.100000\n"
            "-point @24 13.500000 11.100000\n"
            "-point @25 17.700001 13.100000\n"
            "-point @26 17.700001 11.100000\n"
            "-line / #23 #24 3 0 1 0\n"
            "-line / #25 #26 3 0 1 0\n"
            "-line / #23 #25 3 0 1 0\n"
            "-line / #24 #26 3 0 1 0\n"
            "-text / 5 114 5 0 1 1 13.900000 12.900000 0.0 1.2 0.0 0.0\n"
            "   \xAE" "Es werden ausschlie\xE1lich\xAF\n"
            "   \xAE" "erf. as > vorh. as dargestellt:\xAF\n"
            "   \xAE\xAF\n"
            "   \xAEvorh. as1 = 0.00 cm2/m\xAF\n"
            "   \xAEvorh. as2 = 0.00 cm2/m\xAF\n"
            "-closegroup\n");
}

// The excesses are 3.5 - 2 = 1.50 and 4 - 1 = 3.00. The maxima are taken from these and not from
// the required values, while the box still states the bases.
TEST_F(ErfasPlotTest, DifferenceModeShowsExcessesAndAWiderBox) {
  g_settings.erfas.flags = kErfasShowDifference;
  g_settings.erfas.top_dir1 = 2.0f;
  g_settings.erfas.top_dir2 = 1.0f;
  ASSERT_EQ(plot(3, point("3.5", "4", 0)), 0);
  EXPECT_NE(points().find(text1("1.50") + text2("3.00")), std::string::npos) << points();
  const std::string box = legend();
  EXPECT_NE(box.find(" \xAEMax-1: 1.50 cm2/m\xAF\n"), std::string::npos) << box;
  EXPECT_NE(box.find(" \xAEMax-2: 3.00 cm2/m\xAF\n"), std::string::npos) << box;
  // Top right corner: 13.5 + 4.7 = 18.2, against 4.2 without difference mode.
  EXPECT_NE(box.find("-point @25 18.200001 13.100000\n"), std::string::npos) << box;
  EXPECT_NE(box.find("   \xAE" "Es wird die Differenzbewehrung\xAF\n"
                     "   \xAE" "erf. as - vorh. as > 0 dargestellt:\xAF\n"
                     "   \xAE\xAF\n"
                     "   \xAEvorh. as1 = 2.00 cm2/m\xAF\n"
                     "   \xAEvorh. as2 = 1.00 cm2/m\xAF\n"),
            std::string::npos)
      << box;
}

// Negative values and 0.004, which prints as 0.00, do not exceed a base of 0. With no point shown,
// both the markers and the maxima legend are left out, so the points are compared in full.
TEST_F(ErfasPlotTest, NothingAboveTheBaseLeavesOnlyTheBox) {
  ASSERT_EQ(plot(4, point("0", "-3", 0) + point("-1", "0.004", 0)), 0);
  EXPECT_EQ(points(), group(kQuietCross) + group(kQuietCross));
  const std::string box = legend();
  EXPECT_EQ(box.find("Max-"), std::string::npos) << box;
  // The first 73 characters are the group start and the two left corners. The box begins at 15.5,
  // the start of the legend, because nothing above it moved y down.
  EXPECT_EQ(box.substr(0, 73),
            "-opengroup\n-point @23 13.500000 15.500000\n-point @24 13.500000 13.500000\n");
}

// A compression code alone counts as a shown point, so the maxima legend appears as well and moves
// the warning from 15.5 to 13.1.
TEST_F(ErfasPlotTest, CompressionWarningStandsBelowTheMaxima) {
  ASSERT_EQ(plot(14, point("0", "0", 4)), 0);
  const std::string text = legend();
  // No value is above 0, so both maxima read 0.00; no base box for kind 14.
  EXPECT_NE(text.find(" \xAEMax-2: 0.00 cm2/m\xAF\n-line"), std::string::npos) << text;
  const std::string warning =
      "-closegroup\n"
      "-text / 2 40 1 0 1 1 13.900000 13.100000 0.0 1.3 0.0 0.0\n"
      " \xAE" "Druckbewehrung\xAF\n \xAE" "erforderlich !!!\xAF\n";
  ASSERT_GE(text.size(), warning.size());
  // The warning has to be the very last item before the text block, which also proves that no box
  // follows it.
  EXPECT_EQ(text.substr(text.size() - warning.size()), warning);
}

TEST_F(ErfasPlotTest, NegativeDecimalsPrintWholeNumbersAndStayZero) {
  g_settings.erfas.decimals = -2;
  ASSERT_EQ(plot(13, point("2.6", "0", 0)), 0);
  // read_data stores the corrected number in the shared settings, where later plots of the same
  // run find it.
  EXPECT_EQ(g_settings.erfas.decimals, 0);
  // Position 0 is required: the group must be the first entity. With no decimals 2.6 prints as 3.
  EXPECT_EQ(points().find(group(kLongCross + text1("3"))), 0u) << points();
  EXPECT_NE(legend().find(" \xAEMax-1: 3 cm2/m\xAF\n"), std::string::npos);
}

// Code 2 stores a line and 999 draws it on layer 1, then switches back so that the next point
// lands on layer 0. Code 7 ends the block without an error, and the point behind it, which would
// have been shown, is absent.
TEST_F(ErfasPlotTest, DataBlockEndsAtAnUnknownCodeAndOutlineIsDrawnAt999) {
  ASSERT_EQ(plot(13, "2 0 0 10 0 0\n999\n" + point("0", "0", 0) + "7\n" + point("1", "1", 0)), 0);
  EXPECT_EQ(points(),
            "-setlayer 1\n"
            "-opengroup\n"
            "-line / ( / 0.000000 0.000000 ) ( / 10.000000 0.000000 ) 3 0 1 0.000000\n"
            "-closegroup\n"
            "-setlayer 0\n" +
                group(kQuietCross));
  const std::string all = written();
  // The closing outline group is empty here: the line already drawn by 999 is not drawn a second
  // time.
  EXPECT_NE(all.find("-setlayer 1\n-opengroup\n-closegroup\n-setlayer 2\n-setcoorsys -1\n"), std::string::npos);
  EXPECT_EQ(all.substr(all.size() - kTextBlockAndEnd.size()), kTextBlockAndEnd);
}

// The last field is no number. Only the result kSingleLineFaulty would fail the plot; this record
// costs a message, and the point after it is still drawn.
TEST_F(ErfasPlotTest, ABadSingleLineIsReportedAndTheBlockGoesOn) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(plot(13, "2 1 2 3 4 -\n" + point("0", "0", 0)), 0);
  EXPECT_EQ(testing_support::console_as_utf8(testing::internal::GetCapturedStdout()), "Formatfehler: Draw_Single_Line -> Werte\n");
  EXPECT_EQ(points(), group(kQuietCross));
}

// The six numbers are read, but the compression code is not. The read fails before write_point is
// called, so nothing of that record is drawn, the valid point behind it is not reached, and the
// plot is still finished with result 0.
TEST_F(ErfasPlotTest, APointWithAMissingFieldEndsTheDataBlock) {
  ASSERT_EQ(plot(13, point("0", "0", 0) + "3 1 2 0 1.5707963 5 5 x\n" + point("0", "0", 0)), 0);
  EXPECT_EQ(points(), group(kQuietCross));
}

}  // namespace
