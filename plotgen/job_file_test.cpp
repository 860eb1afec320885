/*
 * Runs read_delimited and trim_trailing_blanks on short in-memory texts, checking the returned
 * count, the buffer and, in places, what the reader yields next.
 */
#include "job_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TextReaderPtr reader(const std::string& text) {
  return TextReaderPtr(text_reader_open_memory(text.data(), text.size()));
}

// Held as int: a signed char would make 0xAE negative, unequal to the byte value read.
const int kOpen = 0xAE;
const int kClose = 0xAF;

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
