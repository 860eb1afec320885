/*
 * Feeds literal texts through an in-memory reader and checks what the scan functions return, what
 * they store and where they leave the read position. Successive reads share one stream, so a call
 * starts where the one before it stopped; draining the remainder into a string makes that position
 * visible. Refusals to open are checked with real paths instead.
 */
#include "text_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TextReaderPtr reader(const std::string& text) {
  return TextReaderPtr(text_reader_open_memory(text.data(), text.size()));
}

// The rest of the input after a read, to see what a conversion consumed.
std::string rest(TextReader* r) {
  std::string s;
  // An int holds the byte so that 0xFF stays distinct from EOF. The loop uses up the reader, so
  // this goes last unless the test rewinds.
  for (int c = text_getc(r); c != EOF; c = text_getc(r)) s += static_cast<char>(c);
  return s;
}

TEST(TextReader, IntConversionLikeFscanf) {
  struct Case {
    const char* input;
    int rc;
    int value;
    const char* rest;
  } cases[] = {
      {"  42 x", 1, 42, " x"},
      {"\n\t-7abc", 1, -7, "abc"},
      {"-x", 0, 0, "x"},     // the sign is consumed by the failed conversion
      {"abc", 0, 0, "abc"},  // nothing consumed but white space
      {"   ", EOF, 0, ""},
      {"3.9", 1, 3, ".9"},
  };
  for (const auto& c : cases) {
    auto r = reader(c.input);
    int value = 0;
    EXPECT_EQ(text_scan_int(r.get(), &value), c.rc) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
    EXPECT_EQ(rest(r.get()), c.rest) << c.input;
  }
}

TEST(TextReader, IntAnyReadsHexAndOctal) {
  struct Case {
    const char* input;
    // The prefix picks the base: 0x1001 is 4096 + 1, and 010 is one eight.
    int value;
  } cases[] = {{"0x1001", 4097}, {"010", 8}, {"4099", 4099}, {"-0x10", -16}};
  for (const auto& c : cases) {
    auto r = reader(c.input);
    int value = 0;
    EXPECT_EQ(text_scan_int_any(r.get(), &value), 1) << c.input;
    EXPECT_EQ(value, c.value) << c.input;
  }
}

TEST(TextReader, FloatsStopAtTheFirstFailure) {
  auto r = reader("1.5 -2e1 x 4");
  // The nines show that slots from the failed conversion onwards keep their old contents.
  float values[4] = {9, 9, 9, 9};
  EXPECT_EQ(text_scan_floats(r.get(), values, 4), 2);
  EXPECT_FLOAT_EQ(values[0], 1.5f);
  EXPECT_FLOAT_EQ(values[1], -20.0f);
  EXPECT_FLOAT_EQ(values[2], 9.0f);
  EXPECT_EQ(rest(r.get()), "x 4");

  auto empty = reader("  \n");
  // EOF is returned only when input ends before the first number; a later end gives the count so
  // far.
  EXPECT_EQ(text_scan_floats(empty.get(), values, 2), EOF);
}

TEST(TextReader, TokenIsBoundedAndConsumedWhole) {
  std::string longname(300, 'n');
  auto r = reader("  " + longname + " next");
  char buffer[8];
  size_t length = 0;
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, &length), 1);
  EXPECT_STREQ(buffer, "nnnnnnn");
  // Seven characters and the NUL fill the buffer, but the length counts all 300, which reveals the
  // cut.
  EXPECT_EQ(length, 300u);
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, &length), 1);
  EXPECT_STREQ(buffer, "next");
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, &length), EOF);
}

TEST(TextReader, TokenLeavesTheEndingWhiteSpace) {
  auto r = reader("a.plt\n#");
  char buffer[16];
  EXPECT_EQ(text_scan_token(r.get(), buffer, sizeof buffer, nullptr), 1);
  EXPECT_EQ(rest(r.get()), "\n#");
}

TEST(TextReader, CharSkipsWhiteSpaceFirst) {
  auto r = reader(" \n\xAEx");
  int c = 0;
  EXPECT_EQ(text_scan_char(r.get(), &c), 1);
  // The byte comes back unsigned, as 174, even where char is signed.
  EXPECT_EQ(c, 0xAE);
  EXPECT_EQ(text_scan_char(r.get(), &c), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(text_scan_char(r.get(), &c), EOF);
}

TEST(TextReader, LinePiecesOfLongLines) {
  auto r = reader(std::string(100, 'a') + "\nb\n");
  char piece[80];
  ASSERT_NE(text_read_line(r.get(), piece, sizeof piece), nullptr);
  EXPECT_EQ(std::string(piece), std::string(79, 'a'));
  ASSERT_NE(text_read_line(r.get(), piece, sizeof piece), nullptr);
  // The first piece took 79 of the 100 letters, leaving 21 and the newline.
  EXPECT_EQ(std::string(piece), std::string(21, 'a') + "\n");
  text_rewind(r.get());
  EXPECT_EQ(text_getc(r.get()), 'a');
}

TEST(TextReader, MissingFileGivesNull) {
  EXPECT_EQ(text_reader_open("/nonexistent/dir/file"), nullptr);
  EXPECT_EQ(text_reader_open(nullptr), nullptr);
}

TEST(TextReader, FoldersAndDevicesAreRefused) {
  // This path can be opened; the file mode check afterwards refuses it.
  EXPECT_EQ(text_reader_open("/dev/zero"), nullptr);
  EXPECT_EQ(text_reader_open("/tmp"), nullptr);
}

}  // namespace
