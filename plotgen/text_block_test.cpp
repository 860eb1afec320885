// text_block_test.cpp — the room a job reserves for its text block and the company lines.
#include "text_block.h"

#include <gtest/gtest.h>

namespace {

struct CompanyCase {
  const char* lines[3];
  float expected;
};

TEST(CompanyBlockHeight, AddsPerNonEmptyLine) {
  const CompanyCase cases[] = {
      {{"", "", ""}, 0.0f},
      {{"Firma", "", "Ort"}, 1.2f},
      {{"Firma", "Str", "Ort"}, 1.7f},
      {{"", "Str", ""}, 0.5f},
  };
  for (const auto& c : cases) {
    char company[3][53] = {};
    for (int i = 0; i < 3; ++i) std::snprintf(company[i], sizeof company[i], "%s", c.lines[i]);
    EXPECT_FLOAT_EQ(company_block_height(company), c.expected) << c.lines[0] << c.lines[2];
  }
}

TEST(CompanyBlockHeight, EachAdditionIsSinglePrecision) {
  char company[3][53] = {"A", "B", "C"};
  float expected = 0.0f;
  expected = expected + 0.7;
  expected = expected + 0.5;
  expected = expected + 0.5;
  EXPECT_EQ(company_block_height(company), expected);
}

TEST(TextBlockHeight, TableOfCases) {
  struct Case {
    float company;
    const char* text;
    float expected;
  } cases[] = {
      {0.0f, "Zeile 1\\nZeile 2\\nZeile 3", 2.7f},  // 0.5 + 0.5 + 0.7 + 1.0
      {0.0f, "", 1.0f},                            // nothing reserved but the margin
      {0.0f, "eine Zeile", 1.7f},
      {1.2f, "", 2.2f},
      {0.0f, "\\n\\n", 2.7f},   // separators alone still count
      {0.0f, "\\\\n", 2.2f},    // backslash, backslash, n: one separator
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(text_block_height(c.company, c.text), c.expected, 1e-6) << c.text;
  }
}

}  // namespace
