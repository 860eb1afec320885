// conplo_legend_test.cpp — legend, level label, extreme mark and the choice
// of the extremes to mark.
#include "conplo_legend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot_settings.h"
#include "region_store.h"
#include "writer_capture_test.h"

namespace {

class ConploLegend : public WriterCapture {
 protected:
  std::string legend(const std::string& texts, float x, float y) {
    TextReaderPtr job(text_reader_open_memory(texts.data(), texts.size()));
    conplo_legend(job.get(), x, y);
    rest_ = "";
    for (int c = text_getc(job.get()); c != EOF; c = text_getc(job.get())) rest_ += char(c);
    return written();
  }
  std::string rest_;  // what the legend left unread in the job file
};

std::string quoted(const std::string& text) { return "\xAE" + text + "\xAF"; }

// Twelve texts "L0" … "L9", "lo", "hi" on separate lines, then "rest".
std::string twelve_texts() {
  std::string texts;
  for (int j = 0; j < 10; ++j) texts += quoted("L" + std::to_string(j)) + "\n";
  return texts + quoted("lo") + "\n" + quoted("hi") + "\nrest";
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ConploLegend, FilledModeHasElevenBoxesTenLimitsAndMinMax) {
  // The anchor of a sheet 25.5 × 18 cm. X + 1.8 is printed as a double
  // (21.300000); Y steps down by 0.8 in single precision.
  const std::string out = legend(twelve_texts(), 19.5f, 15.0f);
  EXPECT_EQ(rest_, "\nrest");
  EXPECT_EQ(out.rfind("-opengroup\n", 0), 0u);
  EXPECT_EQ(out.substr(out.size() - 12), "-closegroup\n");
  for (int j = 0; j <= 10; ++j) {
    EXPECT_EQ(count(out, "-area / 0 " + std::to_string(j) + "\n"), 1) << j;
  }
  EXPECT_EQ(count(out, "-area"), 11);
  EXPECT_EQ(count(out, "-line"), 0);
  // Box 0 at the anchor, 1.5 × 0.8 cm; its limit text at its lower edge.
  EXPECT_NE(out.find("-area / 0 0\n"
                     "    4  0 ( / ( @1 19.500000 15.000000 ) #2 7 0 1 0 )\n"
                     "       0 ( / ( @2 21.000000 15.000000 ) #3 7 0 1 0 )\n"
                     "       0 ( / ( @3 21.000000 15.800000 ) #4 7 0 1 0 )\n"
                     "       0 ( / ( @4 19.500000 15.800000 ) #1 7 0 1 0 )\n"
                     "-closegroup\n"
                     "-text / 1 3 1 0 1 4 21.300000 15.000000 0.0 1.3 0.0 0.0\n"
                     " \xAEL0\xAF\n"),
            std::string::npos);
  // Box 10 has no limit text; Min and Max stand below it.
  EXPECT_NE(out.find("-closegroup\n"
                     "-text / 1 3 1 0 1 4 21.300000 7.799998 0.0 1.3 0.0 0.0\n"
                     " \xAEL9\xAF\n"
                     "-opengroup\n"
                     "-area / 0 10\n"
                     "    4  0 ( / ( @41 19.500000 6.999998 ) #42 7 0 1 0 )\n"),
            std::string::npos);
  EXPECT_NE(out.find("#41 7 0 1 0 )\n"
                     "-closegroup\n"
                     "-text / 1 5 1 0 1 4 19.500000 6.399998 0.0 1.3 0.0 0.0\n"
                     " \xAEMin:\xAF\n"
                     "-text / 1 3 1 0 1 4 21.300000 6.399998 0.0 1.3 0.0 0.0\n"
                     " \xAElo\xAF\n"
                     "-text / 1 5 1 0 1 4 19.500000 5.799998 0.0 1.3 0.0 0.0\n"
                     " \xAEMax:\xAF\n"
                     "-text / 1 3 1 0 1 4 21.300000 5.799998 0.0 1.3 0.0 0.0\n"
                     " \xAEhi\xAF\n"
                     "-closegroup\n"),
            std::string::npos);
}

TEST_F(ConploLegend, BordersModeHasTenLabelledLinesAndNoBoxes) {
  g_settings.conplo.flags = kConploBordersOnly;
  const std::string out = legend(twelve_texts(), 10.0f, 20.0f);
  EXPECT_EQ(count(out, "-area"), 0);
  EXPECT_EQ(count(out, "-line"), 10);
  const int pens[10] = {2, 2, 4, 4, 3, 3, 10, 10, 1, 1};
  for (int j = 0; j < 10; ++j) {
    const std::string label = " \xAE" + std::to_string(j) + "\xAF\n";
    EXPECT_EQ(count(out, label), 2) << j;
    EXPECT_NE(out.find(") " + std::to_string(pens[j]) + " 0 1 0\n-text / 1 2 3 0 0 5"),
              std::string::npos)
        << j;
  }
  EXPECT_EQ(count(out, " \xAE""10\xAF\n"), 0);  // no sample for level 10
  EXPECT_NE(out.find("-opengroup\n"
                     "-line / ( / 10.000000 20.000000 ) ( / 11.500000 20.000000 ) 2 0 1 0\n"
                     "-text / 1 2 3 0 0 5 10.000000 20.000000 0.0 1.3 1.00 0.60\n"
                     " \xAE""0\xAF\n"
                     "-text / 1 2 3 0 0 5 11.500000 20.000000 0.0 1.3 -1.00 -0.60\n"
                     " \xAE""0\xAF\n"
                     "-text / 1 3 1 0 1 4 11.800000 20.000000 0.0 1.3 0.0 0.0\n"
                     " \xAEL0\xAF\n"),
            std::string::npos);
  EXPECT_EQ(count(out, "\xAEL"), 10);
  EXPECT_NE(out.find(" \xAEMin:\xAF\n"), std::string::npos);
  EXPECT_NE(out.find(" \xAEMax:\xAF\n"), std::string::npos);
}

TEST_F(ConploLegend, LongTextsAreCutAndMissingTextsAreEmpty) {
  // Text 0 has 30 characters; text 1 lacks its «, which costs the "x".
  std::string texts = quoted("123456789012345678901234567890") + " x" + quoted("L1");
  for (int j = 2; j < 12; ++j) texts += quoted("T");
  const std::string out = legend(texts, 0.0f, 0.0f);
  EXPECT_NE(out.find("-text / 1 22 1 0 1 4 1.800000 0.000000 0.0 1.3 0.0 0.0\n"
                     " \xAE" "123456789012345678901\xAF\n"),
            std::string::npos);
  EXPECT_NE(out.find("-text / 1 1 1 0 1 4 1.800000 -0.800000 0.0 1.3 0.0 0.0\n"
                     " \xAE\xAF\n"),
            std::string::npos);
  // Every later text moves up by one: the last «» pair is never read.
  EXPECT_NE(out.find(" \xAEL1\xAF\n"), std::string::npos);
  EXPECT_EQ(rest_, "\xAET\xAF");
}

TEST_F(ConploLegend, LevelLabelWritesTheLevelNumber) {
  conplo_level_label(1.0f, 2.0f, 1.0f, 0.6f, 7);
  conplo_level_label(-3.5f, 0.25f, -0.354f, 0.5f, 10);
  EXPECT_EQ(written(),
            "-text / 1 2 3 0 0 5 1.000000 2.000000 0.0 1.3 1.00 0.60\n"
            " \xAE" "7\xAF\n"
            "-text / 1 3 3 0 0 5 -3.500000 0.250000 0.0 1.3 -0.35 0.50\n"
            " \xAE" "10\xAF\n");
}

TEST_F(ConploLegend, ExtremeMarkIsASquareWithTheValueAbove) {
  // Font size 2.5 mm at 1:50: the square is 2.5 × 0.4 × 0.001 × 50 = 0.05 wide.
  conplo_extreme_mark(1.0f, 2.0f, -12.345f);
  EXPECT_EQ(written(),
            "-opengroup\n"
            "-line / ( / 0.975000 1.975000 ) ( / 0.975000 2.025000 ) 9 0 1 0.000000\n"
            "-line / ( / 0.975000 2.025000 ) ( / 1.025000 2.025000 ) 9 0 1 0.000000\n"
            "-line / ( / 1.025000 2.025000 ) ( / 1.025000 1.975000 ) 9 0 1 0.000000\n"
            "-line / ( / 1.025000 1.975000 ) ( / 0.975000 1.975000 ) 9 0 1 0.000000\n"
            "-text / 1 7 4 0 0 8 1.000000 2.000000 0.0 1.3 0.00 0.30\n"
            " \xAE-12.35\xAF\n"
            "-closegroup\n");
}

// ---- choice of the extremes ----------------------------------------------

class ConploExtremes : public WriterCapture {
 protected:
  void SetUp() override {
    WriterCapture::SetUp();
    ASSERT_EQ(region_store_init(11, 1, 5000.0), 0);
  }
  void TearDown() override {
    region_store_release();
    WriterCapture::TearDown();
  }
  // A triangle of `level` with its lower left corner at (x, 0).
  void piece(int level, float x, const int (&codes)[3], const float (&values)[3]) {
    const float xs[3] = {x, x + 1, x};
    const float ys[3] = {0, 0, 1};
    ASSERT_EQ(region_store_add(level, 3, xs, ys, codes, values), 0);
  }
  // The value texts of the marks, in the order written.
  std::vector<std::string> marks() {
    std::vector<std::string> texts;
    const std::string out = written();
    for (size_t at = out.find("0.0 1.3 0.00 0.30\n \xAE"); at != std::string::npos;
         at = out.find("0.0 1.3 0.00 0.30\n \xAE", at + 1)) {
      const size_t start = at + 20;
      texts.push_back(out.substr(start, out.find('\xAF', start) - start));
    }
    return texts;
  }
};

TEST_F(ConploExtremes, MarksCornersBeyondATenthOfTheLargestMagnitude) {
  piece(0, 0, {-1, 0, 0}, {-10, -2, -2});    // low: a corner; high: on limit 0
  piece(1, 2, {-1, -1, -1}, {0.5, 0.9, 0.7}); // below the threshold 1.0
  piece(2, 4, {-1, -1, -1}, {5, 5, 5});      // low and high are one vertex
  piece(3, 6, {2, -1, -1}, {30, 9, 9});     // low 9 is a corner, high 30 on limit 2
  conplo_mark_extremes();
  // M = 30, G = 3: level 0 low −10, level 2 twice, level 3 low 9 (its high
  // lies on a limit).
  EXPECT_EQ(marks(), (std::vector<std::string>{"-10.00", "5.00", "5.00", "9.00"}));
  EXPECT_NE(written().find("-text / 1 7 4 0 0 8 0.000000 0.000000 0.0 1.3 0.00 0.30\n"),
            std::string::npos);  // at the corner with the low value
}

TEST_F(ConploExtremes, AllValuesZeroMarksNothing) {
  piece(0, 0, {-1, -1, -1}, {0, 0, 0});
  conplo_mark_extremes();
  EXPECT_EQ(written(), "");
}

}  // namespace
