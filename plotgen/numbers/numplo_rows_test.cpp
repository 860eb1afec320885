// numplo_rows_test.cpp — mode code, rows, formats and point values.
#include "numplo_rows.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

// Feeds short in-memory job texts to the row and point readers and checks the table, the printed
// texts and the place where the reader is left. Tests that need proper rows go through read_table,
// which keeps the required order of decimals, mode and count, then rows. Others fill a NumploTable
// by hand, so a point or a format can be checked without reading rows. Two texts end in 999, which
// is read back to prove that surplus rows or values were consumed.
TextReaderPtr reader_of(const std::string& text) {
  return TextReaderPtr(text_reader_open_memory(text.data(), text.size()));
}

// A table read from `text` (mode, count, rows) with `decimals`.
NumploTable read_table(const std::string& text, int decimals, TextReader* job) {
  NumploTable table{};
  // Set before the rows are read: W is the length of the extremes printed with these decimals, so
  // a later change would leave W belonging to another format.
  table.decimals = numplo_decimals(decimals);
  numplo_read_mode(job, &table);
  // `text` only labels a failure; what gets parsed is whatever `job` holds.
  EXPECT_EQ(numplo_read_rows(job, &table), 0) << text;
  return table;
}

// Row count 1, then name and unit in CP850 « and », then minimum and maximum. The mode code is
// absent, so users of this text put "0 " in front of it.
const std::string kMx = "1 \xAEmx\xAF \xAEkNm/m\xAF -12.5 30.25\n";

// The remainder takes the sign of the code: −1002 gives −2 and leaves −1000, so there is an angle,
// while −1 leaves nothing. 999 is all remainder and therefore a mode without an angle.
TEST(NumploMode, SplitsAngleAndRowsMode) {
  struct Case {
    int code;
    int rows_mode;
    bool has_angle;
  } cases[] = {
      {0, 0, false},     {1, 1, false},    {2, 2, false},   {3, 3, false},  {7, 7, false},
      {1000, 0, true},   {1002, 2, true},  {2003, 3, true}, {-1, -1, false}, {-1002, -2, true},
      {999, 999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const NumploMode mode = numplo_split_mode(c.code);
    EXPECT_EQ(mode.rows_mode, c.rows_mode);
    EXPECT_EQ(mode.has_angle, c.has_angle);
  }
}

// The first failure ends the scan: "x 3" gives count 0 although a 3 follows, while "2 y" keeps its
// mode 2.
TEST(NumploMode, UnreadableCodeAndCountAreZero) {
  struct Case {
    const char* text;
    int rows_mode;
    int count;
  } cases[] = {
      {"", 0, 0}, {"x 3", 0, 0}, {"2 y", 2, 0}, {"1002 -4", 2, 0}, {"3 12", 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto job = reader_of(c.text);
    NumploTable table{};
    numplo_read_mode(job.get(), &table);
    EXPECT_EQ(table.mode.rows_mode, c.rows_mode);
    EXPECT_EQ(table.count, c.count);
    EXPECT_EQ(table.stored, c.count < 8 ? c.count : 8);
  }
}

TEST(NumploRows, ExtremesFixTheWidthAndTheLimit) {
  auto job = reader_of("0 " + kMx);
  const NumploTable table = read_table(kMx, 2, job.get());
  ASSERT_EQ(table.stored, 1);
  EXPECT_STREQ(table.rows[0].name, "mx");
  EXPECT_STREQ(table.rows[0].unit, "kNm/m");
  EXPECT_EQ(table.rows[0].minimum, -12.5f);
  EXPECT_EQ(table.rows[0].maximum, 30.25f);
  // 0.1 × max(12.5, 30.25) = 3.025; the larger magnitude counts, whichever extreme it comes from.
  EXPECT_EQ(table.rows[0].limit, 3.025f);
  EXPECT_EQ(table.width, 6);  // "-12.50"
  // A point line such as «-12.50»\n has W = 6 characters plus the two quotes and the line feed.
  EXPECT_EQ(numplo_character_budget(table), 9);
}

TEST(NumploRows, NamesAreCutAndOnlyEightRowsKeptButAllRead) {
  std::string text = "2 10\n";
  for (int i = 0; i < 10; ++i) {
    text += "\xAErow name number " + std::to_string(i) + "\xAF \xAEunit text long\xAF " +
            std::to_string(-i) + " " + std::to_string(100 * i) + "\n";
  }
  // Stands behind the tenth row. A reader that stopped after the eight stored rows would meet the
  // ninth row's name here instead of this number.
  text += "999\n";
  auto job = reader_of(text);
  const NumploTable table = read_table(text, 0, job.get());
  EXPECT_EQ(table.count, 10);
  EXPECT_EQ(table.stored, 8);
  EXPECT_STREQ(table.rows[7].name, "row name nu");
  EXPECT_STREQ(table.rows[7].unit, "unit text l");
  EXPECT_EQ(table.rows[7].maximum, 700.0f);
  EXPECT_EQ(table.width, 4);  // "700." of row 8; row 10's 900 is not stored
  // Mode 2 prints two numbers per line: 2 × 4 for them, 3 for " < " and 3 for the quotes and the
  // line feed, 14 in all.
  EXPECT_EQ(numplo_character_budget(table), 2 * 4 + 6);
  int code = 0;
  EXPECT_EQ(text_scan_int(job.get(), &code), 1);
  EXPECT_EQ(code, 999);
}

TEST(NumploRows, UnreadableExtremesStopTheRows) {
  // The literals are split because a, b, c and d are hex digits and would otherwise be taken into
  // the \xAE escape. The second row fails at its maximum, so read_table, which expects success,
  // cannot be used.
  auto job = reader_of("0 2 \xAE" "a\xAF \xAE" "b\xAF 1 2 \xAE" "c\xAF \xAE" "d\xAF 3 x\n");
  NumploTable table{};
  table.decimals = 1;
  numplo_read_mode(job.get(), &table);
  EXPECT_EQ(numplo_read_rows(job.get(), &table), 1);
}

TEST(NumploFormats, PointLinesAndNumbers) {
  const auto line = [](int rows_mode, int decimals, int width, float a, float b) {
    NumploTable table{};
    table.mode.rows_mode = rows_mode;
    table.decimals = numplo_decimals(decimals);
    table.width = width;
    return numplo_point_line(table, a, b);
  };
  // The text is 5 characters long and stays unpadded although W is 6: W pads in range mode only.
  EXPECT_EQ(line(0, 2, 6, 30.24f, 0), "\xAE" "30.24\xAF\n");
  EXPECT_EQ(line(0, 0, 6, 12.0f, 0), "\xAE" "12.\xAF\n");
  // −0.4 rounds to zero but keeps its sign, so a negative value near zero still shows a minus.
  EXPECT_EQ(line(0, -1, 6, -0.4f, 0), "\xAE-0.\xAF\n");
  EXPECT_EQ(line(2, 2, 6, -1.5f, 30.25f), "\xAE -1.50 <  30.25\xAF\n");
  EXPECT_EQ(line(2, 0, 4, 12.0f, -3.0f), "\xAE 12. <  -3.\xAF\n");
  // W is a least width, not a limit: with 0 the numbers appear unpadded and uncut.
  EXPECT_EQ(line(2, 1, 0, 1.0f, 2.0f), "\xAE" "1.0 < 2.0\xAF\n");
  EXPECT_EQ(numplo_number_text(0, 12.0f), "12.");
  EXPECT_EQ(numplo_number_text(3, 2.0f), "2.000");
}

TEST(NumploFormats, HugeDecimalsAreClampedAndBounded) {
  EXPECT_EQ(numplo_decimals(-5), 0);
  EXPECT_EQ(numplo_decimals(2147483647), kNumploMaxDecimals);
  const std::string text = numplo_number_text(numplo_decimals(2147483647), -FLT_MAX);
  // Sign, the 39 integer digits of FLT_MAX, point and 58 decimals make 99 characters, the most a
  // number may take.
  EXPECT_EQ(text.size(), 1u + 39u + 1u + kNumploMaxDecimals);
  NumploTable table{};
  table.mode.rows_mode = kNumploRanges;
  table.decimals = kNumploMaxDecimals;
  table.width = static_cast<int>(text.size());
  EXPECT_EQ(numplo_point_line(table, -FLT_MAX, FLT_MAX).size(), 2 * text.size() + 3 + 3);
}

TEST(NumploPoint, ReadsAllValuesKeepsEight) {
  std::string values;
  // 1 to 10 are the first values of the ten rows and 11 to 20 the second ones: the record holds
  // all first values before any second value, not pairs.
  for (int i = 1; i <= 20; ++i) values += " " + std::to_string(i);
  auto job = reader_of("1.5 2.5 90" + values + " 999");
  NumploTable table{};
  table.mode = numplo_split_mode(1002);
  table.count = 10;
  table.stored = 8;
  NumploPoint point{};
  ASSERT_EQ(numplo_read_point(job.get(), table, &point), 0);
  EXPECT_EQ(point.x, 1.5f);
  EXPECT_EQ(point.y, 2.5f);
  EXPECT_EQ(point.angle, 90.0f);
  EXPECT_EQ(point.first[7], 8.0f);
  EXPECT_EQ(point.second[0], 11.0f);
  EXPECT_EQ(point.second[7], 18.0f);
  int code = 0;
  // 9, 10, 19 and 20 belong to rows nine and ten; they are dropped but must still be read, or the
  // next record code would be taken from among them.
  ASSERT_EQ(text_scan_int(job.get(), &code), 1);
  EXPECT_EQ(code, 999);
}

TEST(NumploPoint, FailedReadsEndTheBlockOrLeaveZero) {
  NumploTable table{};
  table.mode = numplo_split_mode(1000);
  table.count = 2;
  table.stored = 2;
  NumploPoint point{};
  // x and y are there, but mode code 1000 demands an angle, so its failure ends the block just as
  // a missing y does.
  auto no_angle = reader_of("1 2 z");
  EXPECT_EQ(numplo_read_point(no_angle.get(), table, &point), 1);
  auto no_y = reader_of("1 q");
  EXPECT_EQ(numplo_read_point(no_y.get(), table, &point), 1);
  // The second value fails: it is 0 and the next code cannot be read either.
  auto bad_value = reader_of("1 2 45 7 ab 3");
  // Unlike a failed coordinate, a failed row value does not change the result.
  ASSERT_EQ(numplo_read_point(bad_value.get(), table, &point), 0);
  EXPECT_EQ(point.first[0], 7.0f);
  EXPECT_EQ(point.first[1], 0.0f);
  int code = 0;
  EXPECT_NE(text_scan_int(bad_value.get(), &code), 1);
}

TEST(NumploPoint, ExtremeTestAndValues) {
  auto job = reader_of("0 " + kMx);
  NumploTable table = read_table(kMx, 2, job.get());
  struct Case {
    int rows_mode;
    float first, second;
    bool has_values, extreme;
  } cases[] = {
      {0, 30.24f, 0, true, true},      // 30.24 ≥ 0.999 × 30.25
      {0, 2.0f, 0, true, false},       // within the limit 3.025
      {0, 30.2f, 0, true, false},      // below 0.999 × 30.25
      {0, -12.49f, 0, true, true},     // ≤ 0.999 × −12.5
      {0, 0.0f, 0, false, false},
      {0, 0.0f, 40.0f, false, false},  // the second value counts only in range mode
      {2, 0.0f, 40.0f, true, true},
      {2, 1.0f, 2.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Only the mode changes between cases; the extremes −12.5 and 30.25 and the limit 3.025 stay
    // as read.
    table.mode.rows_mode = c.rows_mode;
    NumploPoint point{};
    point.first[0] = c.first;
    point.second[0] = c.second;
    EXPECT_EQ(numplo_has_values(table, point), c.has_values);
    EXPECT_EQ(numplo_is_extreme(table, point), c.extreme);
  }
}

}  // namespace
