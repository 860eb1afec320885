// svg_canvas_test.cpp — numbers, text and arcs as they go into the SVG.
#include "svg_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SvgNumber, ThreeDecimalsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},        {-0.0, "0"},        {-0.0004, "0"},      {12, "12"},
      {84.1, "84.1"},  {0.25, "0.25"},     {-3.14159, "-3.142"}, {100.0005, "100.001"},
      {1e7, "10000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(svg_number(c.value), c.text) << c.value;
}

TEST(XmlEscape, MarkupCharactersAndControlCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
      {"\"1\" '2'", "&quot;1&quot; &apos;2&apos;"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"},  // UTF-8 passes unchanged
      {"a\x01" "b\x7F" "c\td", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\td"},  // tabs stay, other control bytes print nothing
  };
  for (const Case& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}

// An arc at most a billionth of its chord high is its chord: flatter, its
// radius had hundreds of digits, and below some 1e-300 cm it was "inf".
TEST(SvgCanvas, AnArcTooFlatForARadiusIsItsChord) {
  struct Case {
    double bulge;      // cm, over the chord of 5 cm from (2, 7) to (7, 7) cm
    const char* path;  // d of the line, mm with y downward on the 8 cm sheet
  } const cases[] = {
      {0, "M20 10L70 10"},
      {1e-5, "M20 10A3125000 3125000 0 0 1 70 10"},
      {-1e-5, "M20 10A3125000 3125000 0 0 0 70 10"},
      {5.1e-9, "M20 10A"},
      {4.9e-9, "M20 10L70 10"},
      {1e-300, "M20 10L70 10"},
      {-5e-324, "M20 10L70 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulge);
    SvgCanvas canvas(10, 8);
    canvas.define_pen(0, 0.25, Rgb{});
    canvas.add_layer(0, "Kontur", "");
    ASSERT_TRUE(canvas.select_layer(0));
    canvas.draw_line(SheetSegment{SheetPoint{2, 7}, SheetPoint{7, 7}, c.bulge, 0});
    const std::string svg = canvas.document();
    EXPECT_NE(svg.find(std::string("d=\"") + c.path), std::string::npos) << svg;
    EXPECT_EQ(svg.find("inf"), std::string::npos);
  }
}

}  // namespace
