// picture_shapes.cpp — the product, the plotter and the plan as shapes.
//
// Every length written as s(n) is n pixels at 96 dpi; every other one is a
// share of the box. Shapes that meet the picture's right or bottom edge are
// measured from that edge (`w - w / 2`, not `w / 2`), so that at an odd
// width they still close on the frame instead of a pixel short of it.
#include "picture_shapes.h"

#include <algorithm>
#include <utility>

#include "label_fit.h"
#include "vorkagui.h"

namespace vorkagui {
namespace {

struct Scale {
  int dpi;
  int operator()(int v) const { return scaled(v, dpi); }
};

Shape fill(int colour, Box b) {
  Shape s;
  s.kind = ShapeKind::kFill;
  s.colour = colour;
  s.box = b;
  return s;
}

Shape frame(int colour, Box b, int pen) {
  Shape s = fill(colour, b);
  s.kind = ShapeKind::kFrame;
  s.pen = pen;
  return s;
}

Shape polygon(int colour, std::vector<Point> points) {
  Shape s;
  s.kind = ShapeKind::kPolygon;
  s.colour = colour;
  s.points = std::move(points);
  return s;
}

// The plan: a slab with a blue band of a contour plot across it, a red
// column, and the title block at the bottom right.
std::vector<Shape> plan_shapes(const Box& b, int dpi) {
  const Scale s{dpi};
  const int pen = std::max(1, s(1));
  const int x = b.x, y = b.y, w = b.w, h = b.h;
  std::vector<Shape> out;
  out.push_back(fill(_WHITE_CI, b));
  out.push_back(polygon(_BLUE_CI,
                        {{x + pen, y + h / 2}, {x + w / 2, y + pen}, {x + w - pen, y + pen}, {x + pen, y + h - s(16)}}));
  Shape column = fill(_RED_CI, Box{x + w / 2 - s(2), y + h / 2 - s(8), s(14), s(12)});
  column.kind = ShapeKind::kEllipse;
  out.push_back(column);
  out.push_back(frame(_BLACK_CI, b, pen));
  out.push_back(frame(_BLACK_CI, Box{x + w / 2, y + h - s(14), w - w / 2, s(14)}, pen));
  out.push_back(fill(_BLACK_CI, Box{x + w / 2, y + h - s(7), w - w / 2, pen}));
  return out;
}

// A pen plotter: its beam with the pen carriage across the top, a sheet
// with contour lines below it.
std::vector<Shape> plotter_shapes(const Box& b, int dpi) {
  const Scale s{dpi};
  const int pen = std::max(1, s(1));
  const int x = b.x, y = b.y, w = b.w, h = b.h;
  const int beam = std::max(s(6), h / 6);
  const Box sheet{x + s(4), y + beam, w - 2 * s(4), h - beam - s(2)};
  std::vector<Shape> out;
  out.push_back(fill(_WHITE_CI, sheet));
  const int cx = x + w / 2, cy = y + h - s(4);
  for (int i = 1; i <= 3; ++i) {
    const int r = i * std::min(w, h) / 8;
    Shape arc = frame(_BLUE_CI, Box{cx - r, cy - r, 2 * r, 2 * r}, pen);
    arc.kind = ShapeKind::kArc;
    arc.from = 0;
    arc.to = 180;
    out.push_back(arc);
  }
  out.push_back(frame(_BLACK_CI, sheet, pen));
  out.push_back(fill(_BLACK_CI, Box{x, y, w, beam}));
  out.push_back(fill(_RED_CI, Box{x + w / 3, y + s(1), s(8), beam + s(4)}));
  out.push_back(fill(_BLACK_CI, Box{x + w / 3 + s(4), y + beam + s(5), pen, s(4)}));  // the pen's tip
  return out;
}

// The product: a slab in perspective with bands of a contour plot, and the
// product's name beside it.
std::vector<Shape> product_shapes(const Box& b, int dpi) {
  const Scale s{dpi};
  const int pen = std::max(1, s(1));
  // The slab's outline is drawn centred on its left edge: it starts half a
  // pen in, so that a wide pen stays inside the box.
  const int x = b.x + pen / 2, y = b.y, w = b.w - pen / 2, h = b.h;
  const int slab = std::min(w / 3, 2 * h);
  const int top = y + s(2), bottom = y + h - s(3), lean = h / 2;
  const int bands[] = {_BLUE_CI, _WHITE_CI, _RED_CI};
  std::vector<Shape> out;
  for (int i = 0; i < 3; ++i) {
    const int x0 = x + i * slab / 3, x1 = x + (i + 1) * slab / 3;
    out.push_back(polygon(bands[i], {{x0 + lean, top}, {x1 + lean, top}, {x1, bottom}, {x0, bottom}}));
  }
  Shape edge = polygon(_BLACK_CI, {{x + lean, top}, {x + slab + lean, top}, {x + slab, bottom}, {x, bottom}});
  edge.kind = ShapeKind::kOutline;
  edge.pen = pen;
  out.push_back(edge);
  Shape name;
  name.kind = ShapeKind::kText;
  name.colour = _MENUE_SHAD_CI;
  name.text = "Q5-ORVA";
  name.box.x = x + slab + lean + s(4);
  name.box.y = y + h - s(8);
  name.box.w = x + w - name.box.x;
  name.size = std::min(h - s(8), s(20));
  name.smallest = s(kSmallestLabel);
  out.push_back(name);
  return out;
}

const PictureLook kPictureLooks[] = {
    {"ORVALOGO.RPC", 130, 36, product_shapes},
    {"#PLTCALL.RPC", 72, 58, plotter_shapes},
    {"PLANW1.RPC", 146, 122, plan_shapes},
};
const PictureLook& kPlanLook = kPictureLooks[2];

}  // namespace

int scaled(int v, int dpi) {
  const long long n = static_cast<long long>(v) * dpi;
  return static_cast<int>(n >= 0 ? (n + 48) / 96 : (n - 48) / 96);
}

const PictureLook* picture_look(const std::string& name) {
  for (const PictureLook& look : kPictureLooks) {
    if (name == look.name) return &look;
  }
  return nullptr;
}

const PictureLook& button_look(const std::string& name) {
  const PictureLook* look = picture_look(name);
  return look != nullptr ? *look : kPlanLook;
}

Box button_face(const Box& button, int dpi) {
  const int side = scaled(8, dpi), top = scaled(10, dpi);
  return Box{button.x + side, button.y + top, button.w - 2 * side, button.h - 2 * top};
}

}  // namespace vorkagui
