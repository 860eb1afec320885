// window_layout_test.cpp — number texts, steps, rows and sizes of the window
// backend, without a window.
#include "window_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vorkagui {
namespace {

TEST(WindowLayout, NumberShownInTheFieldsFormat) {
  struct Case {
    const char* format;
    double value;
    const char* shown;
  } const cases[] = {
      {"%5.1f", 59.4, " 59.4"},
      {"%1.0f", 2.6, "3"},         // shown rounded; the page truncates what it keeps
      {"%6.2f", 1.5, "  1.50"},
      {"%5.0f", 100, "  100"},
      {"%%%4.1f%%", 3, "% 3.0%"},  // literal percent signs around the one conversion
      {"%s", 1.5, "1.5"},          // not a double conversion: %g
      {"%f %f", 1.5, "1.5"},       // two conversions: %g
      {"%n", 1.5, "1.5"},          // never writes through a format
      {"%999.1f", 1.5, "1.5"},     // no field of a hundred characters or more
      {"", 7, "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_number(c.format, c.value), c.shown) << c.format;
}

TEST(WindowLayout, TypedNumbersAreReadWholeOrNotAtAll) {
  struct Case {
    const char* typed;
    bool ok;
    double value;
  } const cases[] = {
      {"2.6", true, 2.6},   {" 42 ", true, 42}, {"1,5", true, 1.5},  {"-3e2", true, -300},
      {"", false, 0},       {"12a", false, 0},  {"abc", false, 0},   {"inf", false, 0},
      {"nan", false, 0},    {"1e999", false, 0}, {"1.5.", false, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(parse_number(c.typed, &value), c.ok) << c.typed;
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -1) << c.typed << (c.ok ? "" : ": changed although not read");
  }
}

TEST(WindowLayout, StepsStayWithinTheLimits) {
  struct Case {
    double value, step, lower, upper;
    int direction;
    double result;
  } const cases[] = {
      {100, 50, 1, 1000, 1, 150},   {980, 50, 1, 1000, 1, 1000}, {20, 50, 1, 1000, -1, 1},
      {2, 1, 0, 9, -1, 1},          {0, 1, 0, 9, -1, 0},         {5000, 50, 1, 1000, -1, 1000},
      {2.25, 0.5, 1, 10, 1, 2.75},  {3, 1, 9, 0, 1, 4},  // limits the wrong way round: not applied
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(step_number(c.value, c.step, c.lower, c.upper, c.direction), c.result)
        << c.value << " " << c.direction;
  }
}

TEST(WindowLayout, FieldsGrowWithTheirWidthInCharacters) {
  Element field;
  field.kind = Kind::kFloat;
  field.x = 70;
  field.y = 87;
  field.width = 5;
  const Box b = element_box(field, 7);
  EXPECT_EQ(b.x, 70);
  EXPECT_EQ(b.y, 87);
  field.width = 6;
  EXPECT_EQ(element_box(field, 7).w, b.w + 7);
  const Box steps = step_box(field, 7);
  EXPECT_EQ(steps.x, 70 + element_box(field, 7).w) << "step buttons sit right of the field";

  Element column;
  column.kind = Kind::kColumn;
  column.x = 16;
  column.y = 45;
  column.width = 52;
  EXPECT_EQ(row_box(column, 2, 7).y, 45 + 2 * kRowHeight);
  EXPECT_GE(row_box(column, 0, 7).w, 52 * 7);

  Element label;
  label.kind = Kind::kText;
  EXPECT_EQ(element_box(label, 7).w, 0) << "labels are drawn, not used";
}

// A picture stands in for code 1 only on a sheet where nothing else
// carries it: the plotprops main page, but not plotgen's progress window,
// whose cancel button has code 1.
TEST(WindowLayout, PictureReportsCodeOneOnlyWhereNoElementCarriesIt) {
  Sheet sheet;
  EXPECT_TRUE(picture_reports_code(sheet));
  for (int code : {2, 3, 0, 7}) {
    Element e;
    e.kind = Kind::kButton;
    e.code = code;
    sheet.elements.push_back(e);
  }
  EXPECT_TRUE(picture_reports_code(sheet));
  Element cancel;
  cancel.kind = Kind::kButton;
  cancel.code = 1;
  cancel.activity = -1;  // even an inactive one keeps the code for itself
  sheet.elements.push_back(cancel);
  EXPECT_FALSE(picture_reports_code(sheet));
}

TEST(WindowLayout, TabVisitsRowsTopDownAndLeftToRightWithinARow) {
  struct Case {
    const char* what;
    std::vector<Box> boxes;
    std::vector<size_t> order;
  } const cases[] = {
      // Added in any order: the places decide.
      {"two rows added bottom up", {{200, 300, 28, 22}, {100, 300, 28, 22}, {150, 100, 20, 20}}, {2, 1, 0}},
      // The help button a pixel lower than OK shares its row; Abbrechen left of OK comes first.
      {"ragged row", {{300, 200, 28, 22}, {340, 201, 28, 22}, {250, 200, 28, 22}}, {2, 0, 1}},
      // More than half a row lower is the next row, even far to the left.
      {"next row", {{300, 200, 28, 22}, {10, 211, 28, 22}}, {0, 1}},
      {"same place keeps the order added", {{5, 5, 10, 10}, {5, 5, 10, 10}}, {0, 1}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(tab_order(c.boxes, kRowHeight / 2), c.order) << c.what;
}

}  // namespace
}  // namespace vorkagui
