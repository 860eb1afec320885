// Tests of the pictures' shapes: what every window backend paints, checked
// without a toolkit at the sizes and scales the backends draw them.
#include "picture_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorkagui.h"

namespace vorkagui {
namespace {

const char* const kNames[] = {"ORVALOGO.RPC", "#PLTCALL.RPC", "PLANW1.RPC"};

// Where a shape can leave ink, as [left, right) × [top, bottom). Lines are
// drawn centred on their path, as both toolkits draw wide lines; a filled
// polygon gets a one-pixel outline along its right and lower edges.
struct Extent {
  int left, top, right, bottom;
};

Extent ink(const Shape& s) {
  const Box& b = s.box;
  const int before = s.pen / 2, after = std::max(s.pen, 1) - s.pen / 2;
  switch (s.kind) {
    case ShapeKind::kPolygon:
    case ShapeKind::kOutline: {
      Extent e{s.points.front().x, s.points.front().y, s.points.front().x, s.points.front().y};
      for (const Point& p : s.points) {
        e = Extent{std::min(e.left, p.x), std::min(e.top, p.y), std::max(e.right, p.x), std::max(e.bottom, p.y)};
      }
      return Extent{e.left - before, e.top - before, e.right + after, e.bottom + after};
    }
    case ShapeKind::kArc:  // every arc drawn is the upper half
      EXPECT_EQ(s.from, 0);
      EXPECT_EQ(s.to, 180);
      return Extent{b.x - before, b.y - before, b.x + b.w + after, b.y + b.h / 2 + after};
    case ShapeKind::kText:  // the room, and the font's height above the base line
      return Extent{b.x, b.y - s.size, b.x + b.w, b.y};
    default:
      return Extent{b.x, b.y, b.x + b.w, b.y + b.h};
  }
}

std::string where(const char* name, const Box& b, int dpi) {
  return std::string(name) + " in " + std::to_string(b.w) + "x" + std::to_string(b.h) + "+" + std::to_string(b.x) +
         "+" + std::to_string(b.y) + " at " + std::to_string(dpi) + " dpi";
}

// Every size a backend gives a picture: its own room on a page at 100 %,
// 125 % (odd sizes), 150 % and 200 %, and the face of the picture button.
std::vector<std::pair<Box, int>> drawn_sizes(const PictureLook& look) {
  std::vector<std::pair<Box, int>> sizes;
  for (int dpi : {96, 120, 144, 192}) {
    sizes.push_back({Box{30, 40, scaled(look.w, dpi), scaled(look.h, dpi)}, dpi});
    sizes.push_back({button_face(Box{30, 40, scaled(72, dpi), scaled(88, dpi)}, dpi), dpi});
  }
  return sizes;
}

TEST(PictureShapes, EveryShapeStaysInsideItsBox) {
  for (const char* name : kNames) {
    const PictureLook* look = picture_look(name);
    ASSERT_NE(look, nullptr) << name;
    for (const auto& [b, dpi] : drawn_sizes(*look)) {
      const std::vector<Shape> shapes = look->shapes(b, dpi);
      ASSERT_FALSE(shapes.empty()) << where(name, b, dpi);
      for (size_t i = 0; i < shapes.size(); ++i) {
        const Extent e = ink(shapes[i]);
        EXPECT_TRUE(e.left >= b.x && e.top >= b.y && e.right <= b.x + b.w && e.bottom <= b.y + b.h)
            << where(name, b, dpi) << ": shape " << i << " reaches " << e.left << "," << e.top << " - " << e.right
            << "," << e.bottom;
        const bool stroke = shapes[i].kind == ShapeKind::kFrame || shapes[i].kind == ShapeKind::kOutline ||
                            shapes[i].kind == ShapeKind::kArc;
        EXPECT_EQ(shapes[i].pen >= 1, stroke) << where(name, b, dpi) << ": shape " << i;
      }
    }
  }
}

// Fixed lengths follow the dpi, shares follow the box: a box twice as big at
// twice the dpi gives every shape twice as big, pens included. Sizes whose
// shares are whole numbers at both scales.
TEST(PictureShapes, TwiceTheDpiDrawsEveryShapeTwiceAsBig) {
  const Box one{10, 20, 144, 96};
  const Box two{20, 40, 288, 192};
  for (const char* name : kNames) {
    const std::vector<Shape> small = picture_look(name)->shapes(one, 96);
    const std::vector<Shape> big = picture_look(name)->shapes(two, 192);
    ASSERT_EQ(small.size(), big.size()) << name;
    for (size_t i = 0; i < small.size(); ++i) {
      const Shape& a = small[i];
      const Shape& b = big[i];
      const std::string at = std::string(name) + " shape " + std::to_string(i);
      EXPECT_EQ(b.kind, a.kind) << at;
      EXPECT_EQ(b.colour, a.colour) << at;
      EXPECT_EQ(b.box.x, 2 * a.box.x) << at;
      EXPECT_EQ(b.box.y, 2 * a.box.y) << at;
      EXPECT_EQ(b.box.w, 2 * a.box.w) << at;
      EXPECT_EQ(b.box.h, 2 * a.box.h) << at;
      EXPECT_EQ(b.pen, 2 * a.pen) << at;
      EXPECT_EQ(b.size, 2 * a.size) << at;
      EXPECT_EQ(b.smallest, 2 * a.smallest) << at;
      ASSERT_EQ(b.points.size(), a.points.size()) << at;
      // A corner may move by half of the wider pen, which has no pixel at 96 dpi.
      for (size_t k = 0; k < a.points.size(); ++k) {
        EXPECT_NEAR(b.points[k].x, 2 * a.points[k].x, 1) << at << " point " << k;
        EXPECT_NEAR(b.points[k].y, 2 * a.points[k].y, 1) << at << " point " << k;
      }
    }
  }
}

// The plan's title block sits in its lower right corner and closes on the
// plan's frame, also at an odd width (a window at 125 % or 150 %).
TEST(PictureShapes, PlanTitleBlockClosesOnTheFrameAtEveryWidth) {
  for (int width : {146, 147, 183, 219}) {
    const Box b{5, 7, width, 122};
    const std::vector<Shape> shapes = picture_look("PLANW1.RPC")->shapes(b, 96);
    std::vector<const Shape*> black;
    for (const Shape& s : shapes) {
      if (s.colour == _BLACK_CI) black.push_back(&s);
    }
    ASSERT_EQ(black.size(), 3u) << width;  // the frame, the title block, its middle line
    const Box& frame = black[0]->box;
    const Box& block = black[1]->box;
    const Box& line = black[2]->box;
    EXPECT_EQ(frame.x + frame.w, b.x + b.w) << width;
    EXPECT_EQ(block.x + block.w, frame.x + frame.w) << width;
    EXPECT_EQ(block.y + block.h, frame.y + frame.h) << width;
    EXPECT_EQ(line.x, block.x) << width;
    EXPECT_EQ(line.x + line.w, block.x + block.w) << width;
  }
}

// The plotter's contour lines are concentric and centred on its sheet; the
// pen's tip hangs below the carriage, within it.
TEST(PictureShapes, PlotterArcsAreCentredOnItsSheet) {
  for (const auto& [b, dpi] : drawn_sizes(*picture_look("#PLTCALL.RPC"))) {
    if (b.w % 2 != 0) continue;  // an odd width has no middle pixel column
    const std::vector<Shape> shapes = picture_look("#PLTCALL.RPC")->shapes(b, dpi);
    const Box& sheet = shapes.front().box;
    int arcs = 0, last_radius = 0;
    for (const Shape& s : shapes) {
      if (s.kind != ShapeKind::kArc) continue;
      ++arcs;
      EXPECT_EQ(2 * s.box.x + s.box.w, 2 * sheet.x + sheet.w) << where("plotter", b, dpi);
      EXPECT_EQ(s.box.w, s.box.h) << where("plotter", b, dpi);
      EXPECT_GT(s.box.w, last_radius) << where("plotter", b, dpi);
      last_radius = s.box.w;
    }
    EXPECT_EQ(arcs, 3) << where("plotter", b, dpi);
    const Box& carriage = shapes[shapes.size() - 2].box;
    const Box& tip = shapes.back().box;
    EXPECT_EQ(tip.y, carriage.y + carriage.h) << where("plotter", b, dpi);
    EXPECT_TRUE(tip.x > carriage.x && tip.x + tip.w < carriage.x + carriage.w) << where("plotter", b, dpi);
  }
}

// The product's three bands share their edges and together fill the slab's
// outline.
TEST(PictureShapes, ProductBandsTileTheSlab) {
  for (const auto& [b, dpi] : drawn_sizes(*picture_look("ORVALOGO.RPC"))) {
    const std::vector<Shape> shapes = picture_look("ORVALOGO.RPC")->shapes(b, dpi);
    ASSERT_EQ(shapes.size(), 5u);
    const std::vector<Point>& slab = shapes[3].points;
    ASSERT_EQ(shapes[3].kind, ShapeKind::kOutline);
    EXPECT_EQ(shapes[0].points[0].x, slab[0].x) << where("product", b, dpi);
    EXPECT_EQ(shapes[0].points[3].x, slab[3].x) << where("product", b, dpi);
    EXPECT_EQ(shapes[2].points[1].x, slab[1].x) << where("product", b, dpi);
    EXPECT_EQ(shapes[2].points[2].x, slab[2].x) << where("product", b, dpi);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(shapes[i].points[1].x, shapes[i + 1].points[0].x) << where("product", b, dpi);
      EXPECT_EQ(shapes[i].points[2].x, shapes[i + 1].points[3].x) << where("product", b, dpi);
    }
    const Shape& name = shapes[4];
    ASSERT_EQ(name.kind, ShapeKind::kText);
    EXPECT_GT(name.box.x, slab[1].x) << where("product", b, dpi);
  }
}

TEST(PictureShapes, PicturesAreFoundByTheirNamesOnly) {
  for (const char* name : kNames) {
    ASSERT_NE(picture_look(name), nullptr) << name;
    EXPECT_STREQ(picture_look(name)->name, name);
    EXPECT_EQ(&button_look(name), picture_look(name)) << name;
  }
  EXPECT_EQ(picture_look("planw1.rpc"), nullptr);
  EXPECT_EQ(picture_look(""), nullptr);
  EXPECT_STREQ(button_look("OTHER.RPC").name, "PLANW1.RPC");  // the button shows the plan
}

TEST(PictureShapes, ButtonFaceLeavesTheButtonsEdgesFree) {
  for (int dpi : {96, 120, 144, 192}) {
    const Box button{3, 4, scaled(72, dpi), scaled(88, dpi)};
    const Box face = button_face(button, dpi);
    EXPECT_EQ(face.x - button.x, scaled(8, dpi));
    EXPECT_EQ(face.y - button.y, scaled(10, dpi));
    EXPECT_EQ(button.x + button.w - (face.x + face.w), scaled(8, dpi));
    EXPECT_EQ(button.y + button.h - (face.y + face.h), scaled(10, dpi));
  }
}

TEST(PictureShapes, ScaledRoundsToTheNearestPixelAsWindowsDoes) {
  struct Case {
    int v, dpi, expected;
  };
  const Case cases[] = {
      {8, 96, 8}, {8, 120, 10}, {2, 120, 3}, {1, 144, 2}, {7, 144, 11}, {14, 120, 18}, {-3, 120, -4}, {0, 192, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scaled(c.v, c.dpi), c.expected) << c.v << " at " << c.dpi;
}

TEST(PictureShapes, TextIsMadeSmallerUntilItFitsButNotBelowTheSmallest) {
  struct Case {
    int room, size, smallest, expected;
  };
  // A text 5 pixels wide per point of font size.
  const Case cases[] = {
      {200, 20, 8, 20},  // fits as it is
      {60, 20, 8, 12},   // the largest that fits
      {10, 20, 8, 8},    // fits at no size: the smallest
      {10, 6, 8, 6},     // starts below the smallest: left as it is
  };
  for (const Case& c : cases) {
    Shape s;
    s.kind = ShapeKind::kText;
    s.box.w = c.room;
    s.size = c.size;
    s.smallest = c.smallest;
    EXPECT_EQ(fitted_text_size(s, [](int size) { return 5 * size; }), c.expected) << c.room;
  }
}

}  // namespace
}  // namespace vorkagui
