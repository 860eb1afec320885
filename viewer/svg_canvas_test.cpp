// svg_canvas_test.cpp — numbers, text, arcs and hatch lines as they go
// into the SVG.
#include "svg_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hatching.h"

namespace {

std::vector<SheetSegment> rectangle(double x1, double y1, double x2, double y2) {
  SheetPoint a{x1, y1}, b{x2, y1}, c{x2, y2}, d{x1, y2};
  return {SheetSegment{a, b, 0, 1}, SheetSegment{b, c, 0, 1}, SheetSegment{c, d, 0, 1}, SheetSegment{d, a, 0, 1}};
}

// A hatch path as the document holds it: its stroke and its lines.
struct HatchPathRead {
  std::string colour;
  double width = 0;                // mm
  std::vector<HatchLine> lines;    // mm, y downward
};

// Every hatch path of the document, in order.
std::vector<HatchPathRead> hatch_paths(const std::string& svg) {
  std::vector<HatchPathRead> paths;
  for (size_t at = svg.find("<path clip-path="); at != std::string::npos; at = svg.find("<path clip-path=", at + 1)) {
    HatchPathRead path;
    char colour[8] = {};
    size_t style = svg.find("style=\"", at);
    if (sscanf(svg.c_str() + style, "style=\"stroke:#%6[0-9a-f];stroke-width:%lf", colour, &path.width) != 2) {
      ADD_FAILURE() << svg.substr(at, 200);
      break;
    }
    path.colour = colour;
    size_t d = svg.find("d=\"", at) + 3;
    const size_t end = svg.find('"', d);
    while (d < end) {
      HatchLine l{};
      int used = 0;
      if (sscanf(svg.c_str() + d, "M%lf %lfL%lf %lf%n", &l.x1, &l.y1, &l.x2, &l.y2, &used) != 4) {
        ADD_FAILURE() << svg.substr(d, 80);
        break;
      }
      path.lines.push_back(l);
      d += static_cast<size_t>(used);
    }
    paths.push_back(path);
  }
  return paths;
}

double length(const HatchLine& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); }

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

// The hatch lines of neighbouring areas and of one wider than any tile lie
// on one family of each set across the sheet, every line a whole number of
// the drawn spacing from every other: no seam where the areas meet, nor
// anywhere inside them. A pattern's tile that does not hold its lines a
// whole number of times leaves a gap at every tile's edge.
TEST(SvgCanvas, HatchLinesOfNeighbouringAndWideAreasAreOneFamily) {
  const std::vector<HatchSet> sets = {HatchSet{0, 0.566, Rgb{255, 0, 0}}, HatchSet{1, 1.0, Rgb{0, 0, 255}},
                                      HatchSet{2, 0.4, Rgb{0, 255, 0}}, HatchSet{3, 2.5, Rgb{0, 0, 0}}};
  SvgCanvas canvas(60, 30);
  canvas.define_pen(1, 0.25, Rgb{});
  canvas.define_filling(3, sets);
  canvas.add_layer(0, "Kontur", "");
  ASSERT_TRUE(canvas.select_layer(0));
  canvas.draw_area({rectangle(0.5, 0.5, 9.5, 9.5)}, 3);
  canvas.draw_area({rectangle(9.5, 0.5, 19.5, 9.5)}, 3);
  canvas.draw_area({rectangle(0.5, 10, 59.5, 29.5)}, 3);  // 590 mm wide, some five tiles
  const std::string svg = canvas.document();
  EXPECT_EQ(svg.find("<pattern"), std::string::npos);
  const std::vector<HatchPathRead> paths = hatch_paths(svg);
  ASSERT_EQ(paths.size(), 3 * sets.size());
  const std::vector<HatchFamily> families = hatch_families(sets);
  ASSERT_EQ(families.size(), sets.size());
  for (size_t s = 0; s < sets.size(); ++s) {
    SCOPED_TRACE("set " + std::to_string(s));
    // The value constant along a line: y, x + y, x, x − y (y downward).
    const int direction = families[s].direction;
    auto u = [direction](double x, double y) {
      return direction == 0 ? y : direction == 1 ? x + y : direction == 2 ? x : x - y;
    };
    const double period = families[s].step;
    const double spacing = direction % 2 == 1 ? period / std::sqrt(2.0) : period;
    EXPECT_NEAR(spacing, sets[s].spacing, 0.01 * sets[s].spacing);
    const HatchLine& first = paths[s].lines.at(0);
    const double origin = u(first.x1, first.y1);
    double low = 1e300, high = -1e300;
    for (size_t area = 0; area < 3; ++area) {
      const HatchPathRead& path = paths[area * sets.size() + s];
      EXPECT_NEAR(path.width, 0.3 * spacing, 1e-3);
      for (const HatchLine& l : path.lines) {
        // Coordinates are written to 0.001 mm.
        ASSERT_NEAR(u(l.x1, l.y1), u(l.x2, l.y2), 2e-3) << "a line keeps its direction";
        const double k = (u(l.x1, l.y1) - origin) / period;
        ASSERT_NEAR(k, std::round(k), 2e-3 / period) << "a line off the family at u = " << u(l.x1, l.y1);
        if (area == 2) low = std::min(low, u(l.x1, l.y1)), high = std::max(high, u(l.x1, l.y1));
      }
    }
    // The wide area has every line of the family over its extent: none left out.
    const size_t wide_lines = paths[2 * sets.size() + s].lines.size();
    EXPECT_EQ(static_cast<double>(wide_lines), std::round((high - low) / period) + 1);
  }
}

// The hatch follows the ink: a square cut into two hundred small triangles,
// as a contour plot's regions are, writes about the lines of the square in
// one piece, and each area's lines stay within it; no tile repeated per area.
TEST(SvgCanvas, TheHatchOfManySmallAreasCostsWhatItsInkCosts) {
  const std::vector<HatchSet> sets = {HatchSet{0, 1.0, Rgb{255, 0, 0}}, HatchSet{3, 2.0, Rgb{0, 0, 255}}};
  auto hatch_of = [&sets](bool pieces, size_t* areas) {
    SvgCanvas canvas(20, 20);
    canvas.define_pen(1, 0.25, Rgb{});
    canvas.define_filling(5, sets);
    canvas.add_layer(0, "Kontur", "");
    EXPECT_TRUE(canvas.select_layer(0));
    *areas = 0;
    if (!pieces) {
      canvas.draw_area({rectangle(2, 2, 12, 12)}, 5);
      *areas = 1;
    } else {
      // 10 x 10 squares of 1 cm, each two triangles.
      for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
          SheetPoint a{2.0 + i, 2.0 + j}, b{3.0 + i, 2.0 + j}, c{3.0 + i, 3.0 + j}, d{2.0 + i, 3.0 + j};
          canvas.draw_area({{SheetSegment{a, b, 0, 1}, SheetSegment{b, c, 0, 1}, SheetSegment{c, a, 0, 1}}}, 5);
          canvas.draw_area({{SheetSegment{a, c, 0, 1}, SheetSegment{c, d, 0, 1}, SheetSegment{d, a, 0, 1}}}, 5);
          *areas += 2;
        }
      }
    }
    const std::string svg = canvas.document();
    EXPECT_EQ(svg.find("<pattern"), std::string::npos);
    return hatch_paths(svg);
  };
  size_t one_area = 0, many_areas = 0;
  const std::vector<HatchPathRead> whole = hatch_of(false, &one_area);
  const std::vector<HatchPathRead> pieces = hatch_of(true, &many_areas);
  ASSERT_EQ(many_areas, 200u);
  ASSERT_EQ(whole.size(), sets.size());
  EXPECT_EQ(pieces.size(), many_areas * sets.size());
  double whole_length = 0, pieces_length = 0;
  for (const HatchPathRead& p : whole) {
    for (const HatchLine& l : p.lines) whole_length += length(l);
  }
  for (const HatchPathRead& p : pieces) {
    for (const HatchLine& l : p.lines) {
      pieces_length += length(l);
      // A triangle's lines reach at most a line's run-on (1 mm) and a width
      // past its 10 mm square: as long as its diagonal and two run-ons.
      EXPECT_LE(length(l), 10 * std::sqrt(2.0) + 2.5);
    }
  }
  // The square holds 100 mm x 100 mm of lines 1 mm (rising) and 2 mm
  // (horizontal) apart: some 15 000 mm. The pieces add a run-on at both ends
  // of every stretch they cut, about a quarter more.
  EXPECT_NEAR(whole_length, 100 * 100 / 1.0 + 100 * 100 / 2.0, 500);
  EXPECT_LT(pieces_length, 1.5 * whole_length);
}

}  // namespace
