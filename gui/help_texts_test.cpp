// help_texts_test.cpp — every help keyword the pages use has its text.
#include "help_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorkagui::help_text;

// The keywords of the help buttons of plotprops' pages.
TEST(HelpTexts, EveryKeywordOfThePagesHasAShortText) {
  for (const char* key : {"PPS:GLOBAL", "PPS:SAVE", "PPS:SYSPLO", "PPS:NUMPLO", "PPS:CONPLO", "PPS:ERFAS",
                          "PPS:FIRMNAME", "_NORMSIZEPROPS"}) {
    SCOPED_TRACE(key);
    const char* text = help_text(key);
    // Ends the test here on a missing key, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(text, nullptr);
    const std::string t = text;
    int lines = 1;
    size_t start = 0;
    // Has no loop condition because the last line has no '\n' after it: for "a\nb" the first pass
    // takes "a", the second finds npos, checks "b" and breaks.
    for (size_t end = t.find('\n'); ; end = t.find('\n', start)) {
      const std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Counts bytes, which equal characters in CP850.
      EXPECT_LE(line.size(), 56u) << "too wide for a message box: " << line;
      EXPECT_FALSE(line.empty());
      if (end == std::string::npos) break;
      ++lines;
      start = end + 1;
    }
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 4);
  }
}

TEST(HelpTexts, UnknownKeywordsHaveNone) {
  // Near misses of a real key: other case, a trailing blank.
  for (const char* key : {"", "PPS:save", "PPS:SAVE ", "                      "}) {
    EXPECT_EQ(help_text(key), nullptr) << '"' << key << '"';
  }
  EXPECT_EQ(help_text(nullptr), nullptr);
}

}  // namespace
