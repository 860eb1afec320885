// cp850_test.cpp — CP850 to UTF-8 and back.
#include "cp850.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* cp850;
  const char* utf8;
};

// German letters, the quote marks of the files, box drawing and the last byte.
const Case kCases[] = {
    {"Ma\xE1stab", "Maßstab"},
    {"Basisschriftgr\x94\xE1" "e", "Basisschriftgröße"},
    {"BLATTGR\x99SSEN", "BLATTGRÖSSEN"},
    {"Pl\x84ne \x81\x8E\x9A", "Pläne üÄÜ"},
    {"\xAE" "Titel" "\xAF", "«Titel»"},
    {"\xC9\xCD\xBB", "╔═╗"},
    {"\xFF", "\xC2\xA0"},
    {"plain ASCII 0-9", "plain ASCII 0-9"},
};

TEST(Cp850, ConvertsBothWays) {
  for (const Case& c : kCases) {
    EXPECT_EQ(cp850_to_utf8(c.cp850), c.utf8) << c.utf8;
    EXPECT_EQ(utf8_to_cp850(c.utf8), c.cp850) << c.utf8;
  }
}

TEST(Cp850, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp850(cp850_to_utf8(all)), all);
}

TEST(Cp850, ForeignCharactersAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(utf8_to_cp850("€ 5"), "? 5");      // not in CP850
  EXPECT_EQ(utf8_to_cp850("a\x84z"), "a?z");  // a stray byte
  EXPECT_EQ(utf8_to_cp850("x\xC3"), "x?");   // cut-off sequence
}

}  // namespace
