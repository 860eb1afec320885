// sheet_layout_test.cpp — scale and sheet, single lines, title and text block.
#include "sheet_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text_block.h"
#include "writer_capture_test.h"

namespace {

// ---- compute_sheet ----

struct SheetCase {
  // Becomes the last part of the generated test name, so it must be unique among the cases and
  // hold only characters GoogleTest accepts there, such as letters and digits.
  const char* name;
  // The last field, the sheet flags, picks the path through compute_sheet: 1 keeps the group's own
  // width and height, 2 recomputes the scale, 3 does both, and 0 keeps a positive scale and
  // derives the sheet from the drawing.
  PlotSizeGroup group;
  // Handed to compute_sheet directly instead of through sheet_margin_y; 4.0 is the margin that
  // belongs to a text block 1 cm high.
  float margin_y;
  float x_min, y_min, x_max, y_max;
  // A value of 0 or less is replaced whatever the flags say; a positive one survives only without
  // the automatic-scale flag.
  float scale_in;
  // A computed scale carries the extra 0.0001 (16.09 becomes 17.0001), while a scale that is kept
  // comes back unchanged, as 50 does.
  float scale_out;
  // Written in the order x offset, y offset, width, height. With x_min = -2 at 1:50 the x offset
  // is 100 * 2 / 50 = 4, and the width is 12 * 100 / 50 + 9.5 = 33.5.
  Sheet sheet;
};

class ComputeSheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(ComputeSheetTest, ScaleSheetAndOffsets) {
  const SheetCase& c = GetParam();
  // compute_sheet reads the scale and may overwrite it through the pointer, so it works on a copy;
  // the parameter itself is const.
  float scale = c.scale_in;
  Sheet sheet{};
  compute_sheet(c.x_min, c.y_min, c.x_max, c.y_max, kSheetMarginX, c.margin_y, kSheetMinWidth, kSheetMinHeight,
                &c.group, &scale, &sheet);
  // The comparison allows four float steps. Even at 142 that is about 0.00006, so a result lacking
  // the added 0.0001 would still fail.
  EXPECT_FLOAT_EQ(scale, c.scale_out);
  EXPECT_NEAR(sheet.width, c.sheet.width, 1e-4);
  EXPECT_NEAR(sheet.height, c.sheet.height, 1e-4);
  EXPECT_NEAR(sheet.x_offset, c.sheet.x_offset, 1e-4);
  EXPECT_NEAR(sheet.y_offset, c.sheet.y_offset, 1e-4);
}

// Group fields: scale, height, width, font size, sheet flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputeSheetTest,
    ::testing::Values(
        // kx = 74.6 / 1200 < ky = 55.4 / 800: n = 16.09, the next whole N is 17.
        SheetCase{"AutoScaleOnFixedSheet", {50, 59.4f, 84.1f, 2.5f, 3}, 4.0f, 0, 0, 12, 8, 50, 17.0001f,
                  {0, 0, 84.1f, 59.4f}},
        // 12 m at 1:50 is 24 cm, plus the margins; offsets move x_min, y_min to 0.
        SheetCase{"SheetFollowsTheDrawing", {50, 50, 50, 3, 0}, 4.0f, -2, -1, 10, 7, 50, 50,
                  {4.0f, 2.0f, 33.5f, 20.0f}},
        SheetCase{"SheetRaisedToTheMinimum", {50, 50, 50, 3, 0}, 4.0f, 0, 0, 2, 2, 50, 50, {0, 0, 18, 18}},
        // Nothing to fit: k = 1 000 000, n = 0.000001, rounded up to 1.
        SheetCase{"ZeroSizeStructure", {50, 50, 50, 3, 2}, 4.0f, 0, 0, 0, 0, 50, 1.0001f, {0, 0, 18, 18}},
        // The usable sheet is 18 x 18: kx = 8.5 / 1200, n = 141.2.
        SheetCase{"SmallGroupFittedTo18By18", {50, 10, 10, 3, 2}, 4.0f, 0, 0, 12, 8, 50, 142.0001f,
                  {0, 0, 18, 18}},
        // Margin above the minimum: the usable height is the margin, nothing
        // fits (ky = 0) and the scale falls back to 50.
        SheetCase{"UsableSheetRaisedToTheMargin", {50, 10, 10, 3, 3}, 20.0f, 0, 0, 12, 8, 50, 50.0001f,
                  {0, 0, 18, 18}},
        SheetCase{"ZeroScaleAlwaysReplaced", {50, 59.4f, 84.1f, 2.5f, 1}, 4.0f, 0, 0, 12, 8, 0, 17.0001f,
                  {0, 0, 84.1f, 59.4f}},
        SheetCase{"NegativeScaleReplaced", {50, 59.4f, 84.1f, 2.5f, 0}, 4.0f, 0, 0, 12, 8, -5, 17.0001f,
                  {0, 0, 80.08782f, 51.05855f}}),
    [](const ::testing::TestParamInfo<SheetCase>& p) { return std::string(p.param.name); });

// The three extra centimetres are the 1 and the 2.0 added in sheet_margin_y, whatever the height
// of the text block.
TEST(SheetMarginY, TextBlockHeightPlusThree) {
  EXPECT_FLOAT_EQ(sheet_margin_y(2.2f), 5.2f);
}

// ---- read_single_line ----

struct SingleLineCase {
  const char* input;
  // Also decides the expected console text: 0 means silence, any other value means the format
  // error message.
  int result;
  std::vector<float> stored;  // x1 y1 x2 y2 arc, empty when nothing is stored
};

class ReadSingleLineTest : public ::testing::TestWithParam<SingleLineCase> {};

TEST_P(ReadSingleLineTest, StoresOrComplains) {
  const SingleLineCase& c = GetParam();
  // Stored lines live in the global writer, so any left by an earlier test would spoil the count
  // below. The reset at the end does the same for later tests, but a failed ASSERT returns before
  // reaching it.
  reset_writer();
  TextReaderPtr job(text_reader_open_memory(c.input, std::strlen(c.input)));
  ::testing::internal::CaptureStdout();
  // Must run between the start of the capture and GetCapturedStdout, because the message goes
  // straight to standard output.
  EXPECT_EQ(read_single_line(job.get()), c.result);
  const std::string out = testing_support::console_as_utf8(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(out, c.result == 0 ? "" : "Formatfehler: Draw_Single_Line -> Werte\n");
  if (c.stored.empty()) {
    EXPECT_TRUE(g_writer.stored_lines.empty());
  } else {
    // An ASSERT, since the next line indexes element 0 and must not run on an empty vector.
    ASSERT_EQ(g_writer.stored_lines.size(), 1u);
    const StoredLine& l = g_writer.stored_lines[0];
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Exact comparison works because 1.5, 4.25 and -0.5 have exact float values.
    EXPECT_EQ((std::vector<float>{l.x1, l.y1, l.x2, l.y2, l.arc}), c.stored);
  }
  reset_writer();
}

// Four numbers, a word in fifth place and empty input all give 1: the scan then returns neither 5
// nor kScanNotFinite, which read_single_line reports as a short record.
INSTANTIATE_TEST_SUITE_P(Records, ReadSingleLineTest,
                         ::testing::Values(SingleLineCase{" 1.5 2 3 4.25 -0.5\n", 0, {1.5f, 2, 3, 4.25f, -0.5f}},
                                           SingleLineCase{"1 2 3 4\n", 1, {}},
                                           SingleLineCase{"1 2 3 4 x\n", 1, {}},
                                           SingleLineCase{"", 1, {}}));

TEST(ReadSingleLine, LinesAreKeptInReadingOrder) {
  reset_writer();
  const char input[] = "0 0 1 0 0\n1 0 1 1 0.2\n";
  // The array's size includes the terminating zero, which is not part of the job text, hence the
  // minus one.
  TextReaderPtr job(text_reader_open_memory(input, sizeof input - 1));
  ASSERT_EQ(read_single_line(job.get()), 0);
  // Carries on where the first call stopped, because each call takes just its own five numbers
  // from the shared reader.
  ASSERT_EQ(read_single_line(job.get()), 0);
  ASSERT_EQ(g_writer.stored_lines.size(), 2u);
  EXPECT_EQ(g_writer.stored_lines[0].x2, 1.0f);
  // y2 is 0 in the first record and 1 in the second, so swapped records would fail here.
  EXPECT_EQ(g_writer.stored_lines[1].y2, 1.0f);
  reset_writer();
}

// ---- title block, mark and text block ----

using TitleLines = char[kTitleBlockLines][kTitleBlockLineMax + 1];

struct Statements {
  std::string rest;  // every line except the mark's points and point-to-point lines
  int points = 0;
  int point_lines = 0;
  std::set<int> line_pens;  // pens of the point-to-point lines
};

// Sorts the written lines by their prefix. The mark alone gives 22 points and 29 lines; counting
// them apart leaves a remainder short enough to compare word for word with the title texts.
Statements split_mark(const std::string& text) {
  Statements s;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("-point @", 0) == 0) {
      s.points++;
    } else if (line.rfind("-line / #", 0) == 0) {
      s.point_lines++;
      int pen = -1;
      // The two point numbers are read but not stored, so a successful scan returns 1. A line that
      // does not match adds no pen.
      if (std::sscanf(line.c_str(), "-line / #%*d #%*d %d", &pen) == 1) s.line_pens.insert(pen);
    } else {
      s.rest += line + "\n";
    }
  }
  return s;
}

using SheetLayoutTest = WriterCapture;

TEST_F(SheetLayoutTest, TitleBlockFromBottomToTop) {
  TitleLines lines = {"Pos. 3", "Erdgeschoss", "Decke"};
  // Position variables rather than constants, because write_title_block takes pointers and moves y
  // upward as it writes.
  float x = 78.0f;
  float y = 1.0f;
  write_title_block({"", "PLATTE1", "HAUS"}, &x, &y, 17.0001f, lines, 3, 7);
  EXPECT_EQ(x, 78.0f);
  // Without a suffix y runs 1.0, 1.5, 2.0 for the names, 2.6 for the scale, 3.2, 3.8 and 4.5 for
  // the three lines, 5.0 for the mark, and ends 1.0 above that.
  EXPECT_FLOAT_EQ(y, 6.0f);
  const Statements s = split_mark(written());
  EXPECT_EQ(s.points, 22);
  EXPECT_EQ(s.point_lines, 29);
  EXPECT_EQ(s.line_pens, std::set<int>{7});  // the pen handed in
  // The first number that varies in a text statement is the text length plus one: "Bauteil:
  // PLATTE1" has 16 characters and gives 17. The scale 17.0001 prints as 17 because it is written
  // without decimals.
  EXPECT_EQ(s.rest,
            "-opengroup\n"
            "-opengroup\n"
            "-text / 1 17 1 0 1 1 78.000000 1.500000 0.0 1.3 0.0 0.0\n"
            " \xAE" "Bauteil: PLATTE1\xAF\n"
            "-text / 1 14 1 0 1 1 78.000000 2.000000 0.0 1.3 0.0 0.0\n"
            " \xAEProjekt: HAUS\xAF\n"
            "-closegroup\n"
            "-opengroup\n"
            "-text / 1 8 1 0 1 1 78.000000 2.600000 0.0 1.3 0.0 0.0\n"
            " \xAEM: 1:17\xAF\n"
            "-text / 1 6 1 0 1 1 78.000000 3.200000 0.0 1.3 0.0 0.0\n"
            " \xAE" "Decke\xAF\n"
            "-text / 1 12 1 0 1 1 78.000000 3.800000 0.0 1.3 0.0 0.0\n"
            " \xAE" "Erdgeschoss\xAF\n"
            "-text / 1 7 0 0 1 1 78.000000 4.500000 0.0 1.3 0.0 0.0\n"
            " \xAEPos. 3\xAF\n"
            "-opengroup\n"  // the mark, at y 5.0
            "-closegroup\n"
            "-text / 1 8 2 0 1 7 79.350000 5.150000 0.0 1.2 0.0 0.0\n"
            " \xAEQ5-ORVA\xAF\n"
            "-closegroup\n"
            "-closegroup\n");
}

TEST_F(SheetLayoutTest, TitleBlockSuffixAndEmptyLines) {
  TitleLines lines = {"Oben", "", "Unten"};
  float x = 12.0f;
  float y = 1.0f;
  write_title_block({"-A", "P", "H"}, &x, &y, 50.0f, lines, 3, 5);
  const Statements s = split_mark(written());
  // The pen argument reaches the mark only; the product name's statement below still ends its
  // fixed part with 7, although 5 was passed.
  EXPECT_EQ(s.line_pens, std::set<int>{5});
  // Suffix 1.5, component 2.0, project 2.5, scale 3.1, "Unten" 3.7, the
  // empty line takes no room, "Oben" 4.4, mark 4.9.
  for (const char* expected : {"-text / 1 3 1 0 1 1 12.000000 1.500000", "-text / 1 11 1 0 1 1 12.000000 2.000000",
                               "-text / 1 11 1 0 1 1 12.000000 2.500000", " \xAEM: 1:50\xAF",
                               "-text / 1 6 1 0 1 1 12.000000 3.700000", "-text / 1 5 0 0 1 1 12.000000 4.400000",
                               "-text / 1 8 2 0 1 7 13.350000 5.050000"}) {
    // Looks for fragments instead of comparing the whole output, so a failure prints the missing
    // fragment together with everything that was written.
    EXPECT_NE(s.rest.find(expected), std::string::npos) << expected << "\n" << s.rest;
  }
  EXPECT_FLOAT_EQ(y, 5.9f);
}

TEST_F(SheetLayoutTest, LongNamesAreCutTo99Characters) {
  const std::string long_name(150, 'N');
  float x = 12.0f;
  float y = 1.0f;
  // A null line array is allowed and counts as no lines, so only the names, the scale and the mark
  // are written.
  write_title_block({long_name.c_str(), long_name.c_str(), long_name.c_str()}, &x, &y, 50.0f, nullptr, 0, 5);
  const std::string text = written();
  // The suffix has no label in front, so all 99 characters are left for the name.
  EXPECT_NE(text.find(" \xAE" + std::string(99, 'N') + "\xAF\n"), std::string::npos);
  // The label takes 9 of the 99 characters, leaving 90 for the name. The string is split after
  // \xAE because B and a are hex digits and would otherwise be read as part of the escape.
  EXPECT_NE(text.find(" \xAE" "Bauteil: " + std::string(90, 'N') + "\xAF\n"), std::string::npos);
  EXPECT_NE(text.find(" \xAEProjekt: " + std::string(90, 'N') + "\xAF\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(100, 'N')), std::string::npos);
  // 100 is the cut length of 99 plus one; the room follows the shortened text, not the 150
  // characters passed in.
  EXPECT_NE(text.find("-text / 1 100 1 0 1 1"), std::string::npos);
}

struct MarkPointRead {
  int number;
  // Doubles, because the scan below reads them with %lf.
  double x, y;
};

TEST_F(SheetLayoutTest, MarkStaysInItsBoxAndUsesAllItsPoints) {
  // Starting at 5 instead of 1 shows that the segments refer to the numbers the writer really
  // handed out, not to fixed numbers from 1.
  g_writer.next_point = 5;
  write_logo(10.0, 20.0, 7, 0.5);
  // The 22 points take the numbers 5 to 26, so 27 is the next free one.
  EXPECT_EQ(g_writer.next_point, 27);
  std::istringstream lines(written());
  std::string line;
  std::vector<MarkPointRead> points;
  std::vector<bool> used(22, false);
  double min_x = 1e9, min_y = 1e9, max_x = -1e9, max_y = -1e9;
  int segments = 0, arcs = 0;
  while (std::getline(lines, line)) {
    MarkPointRead p{};
    int a = 0, b = 0, pen = 0;
    double arc = 0;
    if (std::sscanf(line.c_str(), "-point @%d %lf %lf", &p.number, &p.x, &p.y) == 3) {
      // Checked before the point is added, so the current size is the offset expected of it: the
      // numbers must rise by one without gaps.
      EXPECT_EQ(p.number, 5 + static_cast<int>(points.size()));
      points.push_back(p);
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    } else if (std::sscanf(line.c_str(), "-line / #%d #%d %d 0 1 %lf", &a, &b, &pen, &arc) == 4) {
      // An ASSERT, because a and b index the 22 flags on the next line after 5 is subtracted; a
      // number outside 5 to 26 would write out of bounds.
      ASSERT_TRUE(a >= 5 && a <= 26 && b >= 5 && b <= 26 && a != b) << line;
      used[a - 5] = used[b - 5] = true;
      EXPECT_EQ(pen, 7);
      segments++;
      // Adds 1 for a curved segment and 0 for a straight one. The four ring halves are the curved
      // ones, with heights 1.8 and 0.9 at this factor.
      arcs += arc != 0;
    }
  }
  ASSERT_EQ(points.size(), 22u);
  EXPECT_EQ(segments, 29);
  EXPECT_GT(arcs, 0);
  // Catches a point that no segment uses any more. The ring centre, for instance, is touched only
  // by the radius. The message counts from 1, as the mark's segment table does.
  for (size_t i = 0; i < used.size(); ++i) EXPECT_TRUE(used[i]) << "point " << i + 1 << " is not drawn";
  // 18.1 x 10.4 units at 0.5 per unit, lower left at (10, 20).
  EXPECT_NEAR(min_x, 10.0, 1e-6);
  EXPECT_NEAR(min_y, 20.0, 1e-6);
  // A wider tolerance than for the lower left corner: 0 is exact as a float, but 18.1 and 10.4 are
  // not.
  EXPECT_NEAR(max_x, 10.0 + 0.5 * 18.1, 1e-5);
  EXPECT_NEAR(max_y, 20.0 + 0.5 * 10.4, 1e-5);
}

struct TextBlockCase {
  const char* name;
  const char* text;
  // Listed from top to bottom of the sheet: entry 0 is the large line on top, and an empty entry
  // takes no room.
  const char* company[3];
  const char* expected;
};

// Joins the capture fixture with the parameter interface alone; TestWithParam would bring in a
// second Test base class.
class TextBlockTest : public WriterCapture, public ::testing::WithParamInterface<TextBlockCase> {};

TEST_P(TextBlockTest, LinesAndCompanyLines) {
  const TextBlockCase& c = GetParam();
  // write_text_block takes the company lines from the global settings, not from its arguments, so
  // they must be set before the call. Empty entries are copied too, which clears what an earlier
  // case left there.
  for (int i = 0; i < 3; ++i) std::snprintf(g_settings.company[i], sizeof g_settings.company[i], "%s", c.company[i]);
  write_text_block(2.0f, 1.0f, c.text);
  EXPECT_EQ(written(), c.expected);
}

// The room a job reserves (text_block.h) and the lines written into it come
// from the same steps: the drawing, which starts 1.0 cm above the room's
// foot plus the room, stays at least 1.0 cm above the top line's base.
TEST_P(TextBlockTest, FitsTheRoomReservedForIt) {
  const TextBlockCase& c = GetParam();
  for (int i = 0; i < 3; ++i) std::snprintf(g_settings.company[i], sizeof g_settings.company[i], "%s", c.company[i]);
  write_text_block(2.0f, 1.0f, c.text);
  // Uses the same foot of 1.0 as the call above. In the three-line case the top line stands at
  // 3.7, so the drawing must not start below 4.7.
  const float drawing_foot = 1.0f + text_block_height(company_block_height(g_settings.company), c.text);
  std::istringstream lines(written());
  std::string line;
  while (std::getline(lines, line)) {
    double x = 0, y = 0;
    // Length and font are skipped, so a text statement yields exactly two values. Group statements
    // and the lines holding the text itself do not match and are passed over.
    if (std::sscanf(line.c_str(), "-text / 1 %*d %*d 0 1 1 %lf %lf", &x, &y) != 2) continue;
    // The small allowance covers the rounding of the float sum and of the six printed decimals.
    EXPECT_LE(y + 1.0, drawing_foot + 1e-6) << line;
  }
}

// Each case runs through both tests above. In the first, three lines raise y from 1.0 to 2.5; the
// text steps down from there by 0.5, while the company lines climb from 2.5 to 3.0 and 3.7. The
// doubled backslash gives the two-character separator, not a line break.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBlockTest,
    ::testing::Values(
        TextBlockCase{"ThreeLinesCompanyOneAndThree", "Zeile A\\nZeile B\\nZeile C", {"Ing.-Buero Muster", "", "Tel. 0123"},
                      "-opengroup\n"
                      "-text / 1 8 1 0 1 1 2.000000 2.500000 0.0 1.3 0.0 0.0\n \xAEZeile A\xAF\n"
                      "-text / 1 8 1 0 1 1 2.000000 2.000000 0.0 1.3 0.0 0.0\n \xAEZeile B\xAF\n"
                      "-text / 1 8 1 0 1 1 2.000000 1.500000 0.0 1.3 0.0 0.0\n \xAEZeile C\xAF\n"
                      "-text / 1 10 1 0 1 1 2.000000 3.000000 0.0 1.3 0.0 0.0\n \xAETel. 0123\xAF\n"
                      "-text / 1 18 0 0 1 1 2.000000 3.700000 0.0 1.3 0.0 0.0\n \xAEIng.-Buero Muster\xAF\n"
                      "-closegroup\n"},
        TextBlockCase{"EmptyPieceGivesEmptyLine", "A\\n\\nB", {"", "", ""},
                      "-opengroup\n"
                      "-text / 1 2 1 0 1 1 2.000000 2.500000 0.0 1.3 0.0 0.0\n \xAE" "A\xAF\n"
                      "-text / 1 1 1 0 1 1 2.000000 2.000000 0.0 1.3 0.0 0.0\n \xAE\xAF\n"
                      "-text / 1 2 1 0 1 1 2.000000 1.500000 0.0 1.3 0.0 0.0\n \xAE" "B\xAF\n"
                      "-closegroup\n"},
        TextBlockCase{"NoTextCompanyLinesFromTheBottom", "", {"Eins", "Zwei", "Drei"},
                      "-opengroup\n"
                      "-text / 1 5 1 0 1 1 2.000000 1.500000 0.0 1.3 0.0 0.0\n \xAE" "Drei\xAF\n"
                      "-text / 1 5 1 0 1 1 2.000000 2.000000 0.0 1.3 0.0 0.0\n \xAEZwei\xAF\n"
                      "-text / 1 5 0 0 1 1 2.000000 2.700000 0.0 1.3 0.0 0.0\n \xAE" "Eins\xAF\n"
                      "-closegroup\n"},
        TextBlockCase{"Nothing", "", {"", "", ""}, "-opengroup\n-closegroup\n"}),
    [](const ::testing::TestParamInfo<TextBlockCase>& p) { return std::string(p.param.name); });

}  // namespace
