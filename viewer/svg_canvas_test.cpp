// svg_canvas_test.cpp — numbers and text as they go into the SVG.
#include "svg_canvas.h"

#include <gtest/gtest.h>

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

}  // namespace
