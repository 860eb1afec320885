// help_texts_test.cpp — every help keyword the pages use has its text.
#include "help_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorkagui::help_box;
using vorkagui::help_text;

// The keywords of the help buttons of plotprops' pages.
TEST(HelpTexts, EveryKeywordOfThePagesHasAShortText) {
  for (const char* key : {"PPS:GLOBAL", "PPS:SAVE", "PPS:SYSPLO", "PPS:NUMPLO", "PPS:CONPLO", "PPS:ERFAS",
                          "PPS:FIRMNAME", "_NORMSIZEPROPS", "PLANEIGENSCHAFTEN"}) {
    SCOPED_TRACE(key);
    const char* text = help_text(key);
    ASSERT_NE(text, nullptr);
    const std::string t = text;
    int lines = 1;
    size_t start = 0;
    for (size_t end = t.find('\n'); ; end = t.find('\n', start)) {
      const std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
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

// A blank keyword asks for the help of the page the button sits on; a
// keyword is never looked up as a page, nor a page without help shown empty.
TEST(HelpTexts, ABlankKeywordShowsThePagesHelp) {
  struct Case {
    const char* key;
    const char* page;
    std::string first;  // the box's first line, up to its first line end
  };
  const std::string blanks(22, ' ');
  const Case cases[] = {
      {blanks.c_str(), "PLANEIGENSCHAFTEN", "Plangr\x94\xE1" "e: H\x94he h und Breite b in cm (21 bis 150),"},
      {"", "PLANEIGENSCHAFTEN", "Plangr\x94\xE1" "e: H\x94he h und Breite b in cm (21 bis 150),"},
      {"PPS:SAVE", "PLANEIGENSCHAFTEN", "bauteilspezifisch: gilt nur f\x81r dieses Bauteil."},
      {blanks.c_str(), "FIRMENBEZEICHNUNG", "Hilfe zum Stichwort"},
      {"PLANEIGENSCHAFTEN ", "", "Hilfe zum Stichwort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.key + "\" on " + c.page);
    const std::vector<std::string> box = help_box(c.key, c.page);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box[0].substr(0, box[0].find('\n')), c.first);
  }
  EXPECT_EQ(help_box(blanks, "FIRMENBEZEICHNUNG"),
            (std::vector<std::string>{"Hilfe zum Stichwort", "\"" + blanks + "\""}));
}

}  // namespace
