// line_end_test.cpp — every LF of a written file as the chosen line end.
#include "line_end.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// Runs write_lines and print_lines into a capture file and compares the exact bytes for LF and CR
// LF. The line end is one setting for the whole program, so each test sets its own and TearDown
// restores the platform's.
class LineEnd : public ::testing::Test {
 protected:
  void TearDown() override { set_file_line_end(nullptr); }
  testing_support::CaptureFile capture_;
};

TEST_F(LineEnd, EveryLfBecomesTheLineEnd) {
  const std::string long_line(700, 'x');  // past the formatting buffer on the stack
  struct Case {
    const char* line_end;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"\n", "a\nb\n", "a\nb\n"},
      {"\r\n", "a\nb\n", "a\r\nb\r\n"},
      {"\r\n", "\n\n", "\r\n\r\n"},
      {"\r\n", "no end", "no end"},
      {"\r\n", "a\rb\n", "a\rb\r\n"},  // a CR of the text stays as it is
      {"\r\n", long_line + "\n" + long_line, long_line + "\r\n" + long_line},
  };
  for (const Case& c : cases) {
    set_file_line_end(c.line_end);
    // Both writers share the capture, so it is emptied before each one.
    capture_.clear();
    EXPECT_EQ(write_lines(capture_.stream(), c.text.data(), c.text.size()), 0);
    EXPECT_EQ(capture_.contents(), c.written) << c.text.substr(0, 20);
    capture_.clear();
    // With CR LF the last case formats to 700 + 1 + 700 = 1401 characters, so vprint_lines formats
    // it again in a string.
    EXPECT_EQ(print_lines(capture_.stream(), "%s", c.text.c_str()), 0);
    EXPECT_EQ(capture_.contents(), c.written) << c.text.substr(0, 20);
  }
}

TEST_F(LineEnd, ThePlatformsLineEndUnlessATestChoseAnother) {
  set_file_line_end(nullptr);
  EXPECT_STREQ(file_line_end(), kFileLineEnd);
  set_file_line_end("\r\n");
  EXPECT_FALSE(file_line_end_is_lf());
  set_file_line_end("\n");
  EXPECT_TRUE(file_line_end_is_lf());
}

TEST_F(LineEnd, AFailedWriteIsReported) {
  testing_support::InputFile input("read only");
  // Each line end has its own write path, and both must pass the failure on.
  for (const char* line_end : {"\n", "\r\n"}) {
    set_file_line_end(line_end);
    EXPECT_NE(write_lines(input.stream(), "a\nb\n", 4), 0);
    EXPECT_NE(print_lines(input.stream(), "%d\n", 7), 0);
  }
}

}  // namespace
