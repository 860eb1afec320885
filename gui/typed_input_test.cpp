// typed_input_test.cpp — the one judgement of typed numbers and rows.
#include "typed_input.h"

#include <gtest/gtest.h>

namespace {

using vorkagui::Element;
using vorkagui::Kind;

// Sets has_range as well as the two limits, because accept_number looks at least and most only
// when that flag is true. Both limits are themselves allowed, so field(1, 1e6) takes "1".
Element field(double least, double most) {
  Element e;
  e.kind = Kind::kFloat;
  e.has_range = true;
  e.least = least;
  e.most = most;
  return e;
}

// The refused texts fail in two places. "4x44", "nan" and "1e999" already fail in parse_number;
// "0", "1e300" and "1e308" are finite numbers and fail only against the range 1 to 1e6. "0x10"
// passes as 16 because strtod reads hexadecimal.
TEST(TypedInput, NumbersAreTakenInFullFiniteAndWithinTheFieldsRange) {
  struct Case {
    const char* typed;
    bool accepted;
    double value;
  } const cases[] = {
      {"50", true, 50},       {" 1e6 ", true, 1e6},   {"1", true, 1},        {"2,5", true, 2.5},
      {"4x44", false, 0},     {"nan", false, 0},      {"-nan", false, 0},    {"inf", false, 0},
      {"-Infinity", false, 0}, {"1e308", false, 0},   {"1e999", false, 0},   {"0", false, 0},
      {"1000000.5", false, 0}, {"", false, 0},        {"0x10", true, 16},    {"1e300", false, 0},
  };
  const Element scale = field(1, 1e6);
  for (const Case& c : cases) {
    // -7 lies outside the range of the field, so finding it afterwards shows that a refusal left
    // the variable alone.
    double value = -7;
    std::vector<std::string> refusal;
    EXPECT_EQ(vorkagui::accept_number(scale, c.typed, &value, &refusal), c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.typed;
      EXPECT_TRUE(refusal.empty()) << c.typed;
    } else {
      EXPECT_EQ(value, -7) << c.typed << ": changed although refused";
      ASSERT_EQ(refusal.size(), 2u) << c.typed;
      // quoted() shortens a text of more than 40 characters; the cases here are shorter and plain
      // ASCII, so they appear in the message unchanged.
      EXPECT_NE(refusal[0].find(c.typed), std::string::npos) << refusal[0];
      EXPECT_EQ(refusal[1], "Der bisherige Wert bleibt.");
    }
  }
}

TEST(TypedInput, OutOfRangeNamesTheRange) {
  double value = 0;
  std::vector<std::string> refusal;
  EXPECT_FALSE(vorkagui::accept_number(field(0, 9), "1e300", &value, &refusal));
  // The limits are printed with "%.10g", which gives 0 and 9 without decimals.
  EXPECT_EQ(refusal.at(0), "Ung\x81ltige Eingabe \"1e300\": erlaubt sind Werte von 0 bis 9.");
}

TEST(TypedInput, RowsHoldingRefusedCharactersAreRefused) {
  Element column;
  column.kind = Kind::kColumn;
  column.refused = "\xAE\xAF";
  std::vector<std::string> refusal;
  EXPECT_TRUE(vorkagui::accept_row(column, "M\x81ller GmbH", &refusal));
  EXPECT_TRUE(refusal.empty());
  // The literal is split after \xAE because the F of Firma is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  for (const char* row : {"\xAE" "Firma", "Firma \xAF Zeile"}) {
    EXPECT_FALSE(vorkagui::accept_row(column, row, &refusal)) << row;
    // The message lists the column's whole refused set, although each of these rows holds just one
    // of the two characters.
    EXPECT_EQ(refusal.at(0), "Die Zeichen \xAE und \xAF k\x94nnen nicht gespeichert werden.");
  }
  column.refused.clear();
  EXPECT_TRUE(vorkagui::accept_row(column, "\xAE\xAF", &refusal)) << "a column without refused characters";
}

// A typed row is judged as it would be kept: in CP850 and cut to the
// column's width. What the code page lacks is refused by its number, once
// each; what the cut takes away is not judged; a typed '?' is a '?'.
TEST(TypedInput, TypedRowsLackingInTheCodePageAreRefused) {
  Element column;
  column.kind = Kind::kColumn;
  column.width = 8;
  column.refused = "\xAE\xAF";
  struct Case {
    const char* typed;  // UTF-8
    const char* row;    // CP850 kept, or nullptr when refused
    const char* why;    // first line of the refusal
  };
  // With width 8 the euro of the second case stands at index 12 and falls to the cut, while in "5
  // \xE2\x82\xAC" it stands at index 2 and counts. U+0141 occurs twice in its row but is named
  // once. The last case exists in CP850, so it passes the code page check and is stopped by
  // accept_row.
  const Case cases[] = {
      {"M\xC3\xBCller?", "M\x81ller?", nullptr},
      {"M\xC3\xBCller GmbH \xE2\x82\xAC", "M\x81ller G", nullptr},  // the euro is cut away
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F \xC3\xA4\xC3\xB6\xC3\xBC",  // characters, not UTF-8 bytes, are counted
       "\x8E\x99\x9A\xE1 \x84\x94\x81", nullptr},
      {"5 \xE2\x82\xAC", nullptr, "Das Zeichen U+20AC kann nicht gespeichert werden (nicht in Codepage 850)."},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA \xC5\x81", nullptr,
       "Die Zeichen U+0141 und U+017A k\x94nnen nicht gespeichert werden (nicht in Codepage 850)."},
      {"\xE6\x9D\xB1\xF0\x9F\x98\x80\xFF", nullptr,
       "Die Zeichen U+6771, U+1F600 und U+FFFD k\x94nnen nicht gespeichert werden (nicht in Codepage 850)."},
      {"\xC2\xAB" "Firma", nullptr, "Die Zeichen \xAE und \xAF k\x94nnen nicht gespeichert werden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A row that still reads "before" after a refusal shows that accept_typed_row writes its
    // result only on success.
    std::string row = "before";
    std::vector<std::string> refusal;
    const bool accepted = vorkagui::accept_typed_row(column, c.typed, &row, &refusal);
    if (c.row != nullptr) {
      EXPECT_TRUE(accepted);
      EXPECT_EQ(row, c.row);
      EXPECT_TRUE(refusal.empty());
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(row, "before");
      ASSERT_EQ(refusal.size(), 2u);
      EXPECT_EQ(refusal[0], c.why);
      EXPECT_EQ(refusal[1], "Die Zeile beh\x84lt ihren bisherigen Text.");
    }
  }
}

}  // namespace
