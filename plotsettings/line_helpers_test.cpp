/*
 * Runs the keyword search, the blank skipping and the string reading on short texts held in
 * memory. Besides the results, the cases read on from the same reader to pin down how much input a
 * call used up, since the next read starts there.
 */
#include "line_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TextReaderPtr reader(const std::string& text) {
  return TextReaderPtr(text_reader_open_memory(text.data(), text.size()));
}

TEST(FindKeyword, MatchesLineStartsOnlyAndConsumesTheLine) {
  auto r = reader("x #JOB\n#JOBS 1\nnext\n");
  ASSERT_EQ(find_keyword(r.get(), "#JOB", 0), 1);  // a line that merely begins with it
  char line[80];
  ASSERT_NE(text_read_line(r.get(), line, sizeof line), nullptr);
  EXPECT_STREQ(line, "next\n");
  // This search starts behind "next" and runs to the end of the text, so only the rewind below
  // finds the line again.
  EXPECT_EQ(find_keyword(r.get(), "#JOB", 0), 0);
  EXPECT_EQ(find_keyword(r.get(), "#JOB", 1), 1);  // from the start again
}

TEST(FindKeyword, KeywordInTheSecondPieceOfALongLine) {
  // Line 1 is 100 characters long; its 80th character starts the keyword.
  std::string line1 = std::string(79, '-') + "#ERFAS" + std::string(15, '-');
  auto r = reader(line1 + "\n1 2 3\n");
  EXPECT_EQ(find_keyword(r.get(), "#ERFAS", 1), 1);
  char rest[80];
  ASSERT_NE(text_read_line(r.get(), rest, sizeof rest), nullptr);
  EXPECT_STREQ(rest, "1 2 3\n");
}

TEST(FindKeyword, CaseSensitive) {
  auto r = reader("#job\n");
  EXPECT_EQ(find_keyword(r.get(), "#JOB", 1), 0);
}

TEST(ReadQuoted, TableOfCases) {
  struct Case {
    const char* input;
    int count;
    const char* text;
    int next;  // byte left to read afterwards
  } cases[] = {
      {" \t\n\xAE" "Firma\xAF" "x", 5, "Firma", 'x'},
      {"\xAE\xAF" "x", 0, "", 'x'},
      {"Firma\xAF", 0, "", 'i'},  // no «: the byte read instead is lost
      {"\xAE" "abc", 3, "abc", EOF},
  };
  for (const auto& c : cases) {
    auto r = reader(c.input);
    char buffer[100];
    EXPECT_EQ(read_quoted(r.get(), buffer), c.count) << c.input;
    EXPECT_STREQ(buffer, c.text) << c.input;
    // An 'x' here proves that the closing » was consumed but nothing after it.
    EXPECT_EQ(text_getc(r.get()), c.next) << c.input;
  }
}

TEST(ReadQuoted, HundredCharactersWithoutEndKeepNinetyNine) {
  auto r = reader("\xAE" + std::string(120, 'q') + "\xAF");
  char buffer[100];
  EXPECT_EQ(read_quoted(r.get(), buffer), 99);
  EXPECT_EQ(std::string(buffer), std::string(99, 'q'));
  // 100 characters were read; the rest stays unread.
  int left = 0;
  while (text_getc(r.get()) == 'q') ++left;
  // 120 less the 100 read leaves 20; the loop stops at the », which was still unread.
  EXPECT_EQ(left, 20);
}

TEST(SkipBlanks, ReturnsFirstOtherByte) {
  auto r = reader(" \t\r\n\nz");
  EXPECT_EQ(skip_blanks(r.get()), 'z');
  // The end of the text is not a blank, so the skipping stops there instead of looping on.
  EXPECT_EQ(skip_blanks(r.get()), EOF);
}

}  // namespace
