// picture_shapes.h — the pictures the programs draw, as shapes that every
// window backend paints with its own toolkit.
//
// Picture files are not read (their format is not this library's); the
// pictures are our own: the product's picture above the progress window's
// heading, the plotter, and the plan beside it. Each is laid out for the
// device-pixel box it is given: what stretches with the picture is a
// fraction of the box, what must not (margins, the carriage, the legend's
// height) is a length in 96-dpi pixels scaled to the window's dpi, so one
// description serves a window at any scale. Shapes come in painting order;
// a painter only maps each kind onto its toolkit's call.
#pragma once

#include <string>
#include <vector>

#include "window_layout.h"

namespace vorkagui {

struct Point {
  int x = 0, y = 0;  // device pixels, y downward
};

enum class ShapeKind {
  kFill,     // `box` filled
  kFrame,    // `box` outlined inside its edges, `pen` wide
  kPolygon,  // `points` filled
  kOutline,  // `points` outlined as a closed line, `pen` wide
  kEllipse,  // the ellipse inside `box` filled
  kArc,      // the ellipse inside `box` outlined from `from` to `to`, `pen` wide
  kText,     // `text` from (box.x, base line box.y), ending left of box.x + box.w
};

struct Shape {
  ShapeKind kind = ShapeKind::kFill;
  int colour = 0;              // palette entry
  Box box;                     // device pixels (see the kinds)
  std::vector<Point> points;   // kPolygon, kOutline
  int pen = 0;                 // kFrame, kOutline, kArc: line width, device pixels
  int from = 0, to = 0;        // kArc: degrees counter-clockwise from 3 o'clock
  const char* text = nullptr;  // kText: ASCII
  int size = 0;                // kText: font size to start with, device pixels
  int smallest = 0;            // kText: the font is made no smaller than this to fit
};

/// A picture the programs draw, by the name they draw it under.
struct PictureLook {
  const char* name;  // as the programs pass it to Draw_RPC_File_
  int w, h;          // room it takes where it is only shown, 96-dpi pixels
  std::vector<Shape> (*shapes)(const Box& box, int dpi);
};

/// The look of picture `name`; nullptr for a name we have no picture for.
const PictureLook* picture_look(const std::string& name);
/// What the picture that reports code 1 shows on its button: its own look,
/// or the plan when the name is not one of ours.
const PictureLook& button_look(const std::string& name);
/// The room for the look on the button `button` (device pixels) at `dpi`.
Box button_face(const Box& button, int dpi);

/// `v` 96-dpi pixels at `dpi`, rounded to the nearest device pixel (as the
/// Windows MulDiv rounds).
int scaled(int v, int dpi);

/// The font size at which a kText shape fits its room: from `s.size` down
/// to `s.smallest`, `width(size)` being how wide the text is at that size.
template <typename Width>
int fitted_text_size(const Shape& s, Width width) {
  int size = s.size;
  while (size > s.smallest && width(size) > s.box.w) --size;
  return size;
}

}  // namespace vorkagui
