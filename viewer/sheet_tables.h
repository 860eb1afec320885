// sheet_tables.h — the sheet and the tables of a plot's header (pens, fonts,
// fillings) as the painting canvases keep them.
//
// PDF and PNG paint the same things from the same tables; only the painting
// differs. A pen of width 0 is drawn as a hairline, the thinnest line a
// print shows.
#pragma once

#include <map>
#include <vector>

#include "hatching.h"
#include "plot_canvas.h"

constexpr double kHairlineMm = 0.1;  // mm, stands in for a pen of width 0

struct SheetPen {
  double width;  // mm as drawn
  Rgb colour;
};

struct SheetFont {
  double height;  // mm, capital height
  Rgb colour;
};

struct SheetTables {
  double width = 0, height = 0;  // cm
  std::map<int, SheetPen> pens;
  std::map<int, SheetFont> fonts;
  std::map<int, std::vector<HatchFamily>> fillings;  // empty: a filling that does not hatch

  void set_sheet(double width_cm, double height_cm) {
    width = width_cm;
    height = height_cm;
  }
  void define_pen(int number, double width_mm, Rgb colour) {
    pens[number] = SheetPen{width_mm > 0 ? width_mm : kHairlineMm, colour};
  }
  void define_font(int number, double height_mm, Rgb colour) { fonts[number] = SheetFont{height_mm, colour}; }
  void define_filling(int number, const std::vector<HatchSet>& sets) { fillings[number] = hatch_families(sets); }
};
