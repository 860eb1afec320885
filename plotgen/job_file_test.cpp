#include "job_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support.h"

namespace {

TextReaderPtr reader(const std::string& text) {
  return TextReaderPtr(text_reader_open_memory(text.data(), text.size()));
}

// Held as int: a signed char would make 0xAE negative, unequal to the byte value read.
const int kOpen = 0xAE;
const int kClose = 0xAF;

struct Frame {
  int rc;
  JobFrame frame;
  std::string rest;  // what is left for the driver
  std::string out;   // standard output, UTF-8
};

Frame read_frame(const std::string& text) {
  Frame result;
  TextReaderPtr r(text_reader_open_memory(text.data(), text.size()));
  testing::internal::CaptureStdout();
  result.rc = read_record_frame(r.get(), &result.frame);
  result.out = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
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

TEST(RecordFrame, UnreadableCountFailsWithItsMessage) {
  Frame f = read_frame("\xAET\xAF\xAE\xAF x");
  EXPECT_EQ(f.rc, kFrameNoLineCount);
  EXPECT_EQ(f.out, "Formatfehler: JOB -> Anzahl Schriftfeldzeilen\n");
}

// A UTF-8 editor writes « » as C2 AB and C2 BB. The title or text block
// that opens so is named before anything else of the record is read; only
// the lead byte C2 is taken. A CP850 byte C2 (┬) before a missing « is no
// UTF-8, and a UTF-8 « inside a CP850 string is text.
TEST(RecordFrame, Utf8QuotesAreNamed) {
  const std::string utf8_message =
      "Formatfehler: JOB -> Text in UTF-8 statt CP850 gespeichert; umwandeln mit: "
      "iconv -f UTF-8 -t CP850 alt.job > MAKEPLOT.JOB\n";
  const struct Case {
    const char* name;
    std::string text;
    int rc;
    const char* rest;  // nullptr: not looked at
  } cases[] = {
      {"title", "\n\xC2\xABPos. 1\xC2\xBB \xC2\xAB\xC2\xBB 0\n", kFrameUtf8,
       "\xABPos. 1\xC2\xBB \xC2\xAB\xC2\xBB 0\n"},
      // Once « and a digit: the count would have been read from the title.
      {"number title", "\xC2\xAB" "1\xC2\xBB \xC2\xAB\xC2\xBB 0\n", kFrameUtf8, nullptr},
      {"text block", "\xAET\xAF \xC2\xAB" "Zeile\xC2\xBB 0\n", kFrameUtf8, "\xAB" "Zeile\xC2\xBB 0\n"},
      {"CP850 C2 before a missing quote", "\xC2x\xAF \xAE\xAF 0", kFrameNoLineCount, nullptr},
      {"UTF-8 quote inside CP850 quotes", "\xAE\xC2\xAB\xAF \xAE\xAF 0", kFrameRead, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f = read_frame(c.text);
    EXPECT_EQ(f.rc, c.rc);
    if (c.rc == kFrameUtf8) {
      EXPECT_EQ(f.out, utf8_message);
    } else {
      EXPECT_EQ(f.out.find("UTF-8"), std::string::npos) << f.out;
    }
    if (c.rest != nullptr) {
      EXPECT_EQ(f.rest, c.rest);
    }
  }
}

TEST(ByteOrderMark, IsSkippedAndNamedOnlyWhenWhole) {
  const struct Case {
    std::string text;
    int skipped;
    const char* rest;
  } cases[] = {
      {"\xEF\xBB\xBF#JOB\n", 1, "#JOB\n"},
      {"\xEF\xBB\xBF", 1, ""},
      {"#JOB\n\xEF\xBB\xBF", 0, "#JOB\n\xEF\xBB\xBF"},
      {"\xEF\xBB#JOB", 0, "\xEF\xBB#JOB"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    auto r = reader(c.text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(skip_byte_order_mark(r.get()), c.skipped);
    const std::string out = testing_support::console_as_utf8(testing::internal::GetCapturedStdout());
    const std::string said = "Formatfehler: JOB -> UTF-8-Kennung (BOM) am Anfang der Auftragsdatei übergangen; "
                             "die Datei muss CP850 sein\n";
    EXPECT_EQ(out, c.skipped ? said : "");
    std::string rest;
    for (int ch = text_getc(r.get()); ch != EOF; ch = text_getc(r.get())) rest += char(ch);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(ReadDelimited, ReadsUpToClosingByteAcrossLines) {
  auto r = reader("  \n\xAEZeile 1\nZeile 2\xAF rest");
  char buffer[100];
  // 7 + 1 + 7 bytes: the line feed inside the string is stored and counted.
  EXPECT_EQ(read_delimited(r.get(), buffer, sizeof buffer, kOpen, kClose), 15);
  EXPECT_STREQ(buffer, "Zeile 1\nZeile 2");
  EXPECT_EQ(text_getc(r.get()), ' ');
}

TEST(ReadDelimited, KeepsSizeMinusOneAndDropsTheRest) {
  std::string title(150, 'T');
  auto r = reader("\xAE" + title + "\xAF\xAEnext\xAF");
  char buffer[100];
  EXPECT_EQ(read_delimited(r.get(), buffer, sizeof buffer, kOpen, kClose), 99);
  EXPECT_EQ(std::string(buffer), std::string(99, 'T'));
  char next[100];
  // Succeeds only because the first call also consumed the 51 dropped bytes and the closing one.
  EXPECT_EQ(read_delimited(r.get(), next, sizeof next, kOpen, kClose), 4);
  EXPECT_STREQ(next, "next");
}

TEST(ReadDelimited, MissingOpeningByteLosesTheCharacterReadInItsPlace) {
  auto r = reader("  Titel\xAF 3");
  char buffer[100];
  EXPECT_EQ(read_delimited(r.get(), buffer, sizeof buffer, kOpen, kClose), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(text_getc(r.get()), 'i');
}

TEST(ReadDelimited, GivesTheByteReadInPlaceOfTheOpeningByte) {
  const struct Case {
    const char* text;
    int first;
  } cases[] = {{" \xAE" "a\xAF", kOpen}, {"\n\xC2\xAB", 0xC2}, {"  ", EOF}};
  for (const Case& c : cases) {
    auto r = reader(c.text);
    char buffer[10];
    int first = 0;
    read_delimited(r.get(), buffer, sizeof buffer, kOpen, kClose, &first);
    EXPECT_EQ(first, c.first) << c.text;
  }
}

TEST(ReadDelimited, EndOfFileInsideTheString) {
  // Split literal: a hex escape would otherwise swallow "abc" as further hex digits.
  auto r = reader("\xAE" "abc");
  char buffer[10];
  EXPECT_EQ(read_delimited(r.get(), buffer, sizeof buffer, kOpen, kClose), 3);
  EXPECT_STREQ(buffer, "abc");
}

TEST(ReadDelimited, RefusesMissingArguments) {
  auto r = reader("\xAE" "abc\xAF");
  char buffer[10];
  EXPECT_EQ(read_delimited(nullptr, buffer, 10, kOpen, kClose), -1);
  EXPECT_EQ(read_delimited(r.get(), nullptr, 10, kOpen, kClose), -1);
  EXPECT_EQ(read_delimited(r.get(), buffer, 0, kOpen, kClose), -1);
}

TEST(TrimTrailingBlanks, OnlyBlanksAreRemoved) {
  // Trimming stops at the last non-blank, so "a \n " loses one blank and keeps the inner one.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"abc   ", "abc"}, {"   ", ""}, {"", ""}, {"a b\t", "a b\t"}, {"a \n ", "a \n"}};
  for (const auto& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    trim_trailing_blanks(buffer);
    EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
  }
}

}  // namespace
