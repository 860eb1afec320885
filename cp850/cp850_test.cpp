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

struct Utf16Case {
  const char* cp850;
  std::u16string utf16;
};

// The same letters as the wide API hands them over: umlauts, the delimiters,
// box drawing, the no-break space of byte 0xFF, and the bytes below 0x20.
const Utf16Case kUtf16Cases[] = {
    {"Pl\x84ne \x81\x8E\x9A \xE1", u"Pläne üÄÜ ß"},
    {"\xAE" "Titel" "\xAF", u"«Titel»"},
    {"\xC9\xCD\xBB", u"╔═╗"},
    {"\xFF", u"\u00A0"},
    {"C:\\Users\\J\x94rg\\KOVE", u"C:\\Users\\Jörg\\KOVE"},
    {"\t\x01\x7F", u"\t\u0001\u007F"},
};

TEST(Cp850, ConvertsToAndFromUtf16) {
  for (const Utf16Case& c : kUtf16Cases) {
    EXPECT_EQ(cp850_to_utf16(c.cp850), c.utf16) << c.cp850;
    EXPECT_EQ(utf16_to_cp850(c.utf16), c.cp850) << c.cp850;
  }
}

TEST(Cp850, EveryByteSurvivesTheUtf16RoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string wide = cp850_to_utf16(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(utf16_to_cp850(wide), all);
}

// A character outside the code page is one '?', whether it takes one unit or
// a surrogate pair; a surrogate without its partner is one '?' as well.
TEST(Cp850, ForeignUtf16BecomesOneQuestionMarkPerCharacter) {
  EXPECT_EQ(utf16_to_cp850(u"€ 5"), "? 5");
  EXPECT_EQ(utf16_to_cp850(u"a\U0001F600z"), "a?z");
  EXPECT_EQ(utf16_to_cp850(std::u16string{u'a', char16_t{0xD83D}, u'z'}), "a?z");
  EXPECT_EQ(utf16_to_cp850(std::u16string{u'a', char16_t{0xDE00}}), "a?");
  EXPECT_EQ(utf16_to_cp850(std::u16string{u'a', char16_t{0xD83D}}), "a?");
}

}  // namespace
