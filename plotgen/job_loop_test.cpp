#include "job_loop.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Frame {
  int rc;
  JobFrame frame;
  std::string rest;  // what is left for the driver
};

Frame read_frame(const std::string& text) {
  Frame result;
  TextReaderPtr r(text_reader_open_memory(text.data(), text.size()));
  result.rc = read_record_frame(r.get(), &result.frame);
  for (int c = text_getc(r.get()); c != EOF; c = text_getc(r.get())) result.rest += char(c);
  return result;
}

TEST(RecordFrame, ReadsTitleTextBlockAndLines) {
  Frame f = read_frame(
      "\xAEPos. 1 mx\xAF \xAEZeile 1\\nZeile 2\xAF\n2\n\xAE" "Decke   \xAF \xAE\xAF\nDATA");
  ASSERT_EQ(f.rc, 0);
  EXPECT_STREQ(f.frame.title, "Pos. 1 mx");
  EXPECT_STREQ(f.frame.text_block, "Zeile 1\\nZeile 2");
  EXPECT_EQ(f.frame.line_count, 2);
  EXPECT_STREQ(f.frame.title_lines[0], "Decke");
  EXPECT_STREQ(f.frame.title_lines[1], "");
  EXPECT_EQ(f.rest, "\nDATA");
}

TEST(RecordFrame, LongTitleKeeps99AndTheRestStillReads) {
  Frame f = read_frame("\xAE" + std::string(150, 'T') + "\xAF\xAETB\xAF 1 \xAEL\xAF");
  ASSERT_EQ(f.rc, 0);
  EXPECT_EQ(std::string(f.frame.title), std::string(99, 'T'));
  EXPECT_STREQ(f.frame.text_block, "TB");
  EXPECT_STREQ(f.frame.title_lines[0], "L");
}

TEST(RecordFrame, TitleWithoutOpeningQuoteLosesACharacter) {
  // The title's first byte 'T' is consumed in place of «; the text block
  // reader then meets 'i', and so on: both strings end up empty.
  Frame f = read_frame("Titel\xAF \xAEText\xAF 0");
  EXPECT_STREQ(f.frame.title, "");
  EXPECT_STREQ(f.frame.text_block, "");
  EXPECT_EQ(f.rc, 1);  // the count reader then meets "tel»"
}

TEST(RecordFrame, LineCounts) {
  struct Case {
    const char* count;
    int lines_in_file;
    int expected_count;
  } cases[] = {{"-3", 0, 0}, {"12", 12, 10}, {"0", 0, 0}, {"3", 3, 3}};
  for (const auto& c : cases) {
    std::string text = "\xAET\xAF\xAE\xAF " + std::string(c.count) + "\n";
    for (int i = 0; i < c.lines_in_file; ++i) text += "\xAEL" + std::to_string(i) + "\xAF\n";
    text += "REST";
    Frame f = read_frame(text);
    ASSERT_EQ(f.rc, 0) << c.count;
    EXPECT_EQ(f.frame.line_count, c.expected_count) << c.count;
    EXPECT_EQ(f.rest, "\nREST") << c.count;  // every line read, also those dropped
    if (c.expected_count == 10) {
      EXPECT_STREQ(f.frame.title_lines[9], "L9");
    }
  }
}

// The lines the count announces beyond the end of the file are empty; they
// are not read one by one (that took half a minute for the largest count).
TEST(RecordFrame, HugeLineCountAtTheEndOfTheFile) {
  Frame f = read_frame("\xAET\xAF\xAE\xAF 2147483647\n\xAE" "a\xAF \xAE" "b\xAF");
  ASSERT_EQ(f.rc, 0);
  EXPECT_EQ(f.frame.line_count, 10);
  EXPECT_STREQ(f.frame.title_lines[0], "a");
  EXPECT_STREQ(f.frame.title_lines[1], "b");
  EXPECT_STREQ(f.frame.title_lines[2], "");
  EXPECT_STREQ(f.frame.title_lines[9], "");
  EXPECT_EQ(f.rest, "");
}

TEST(RecordFrame, TitleBlockLineCutTo23ThenTrimmed) {
  // 30 characters whose 21st to 23rd are blanks: 20 remain.
  std::string line = std::string(20, 'x') + "   " + std::string(7, 'y');
  Frame f = read_frame("\xAET\xAF\xAE\xAF 1 \xAE" + line + "\xAF");
  ASSERT_EQ(f.rc, 0);
  EXPECT_EQ(std::string(f.frame.title_lines[0]), std::string(20, 'x'));
}

TEST(RecordFrame, UnreadableCountFails) {
  Frame f = read_frame("\xAET\xAF\xAE\xAF x");
  EXPECT_EQ(f.rc, 1);
}

}  // namespace
