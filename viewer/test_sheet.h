// test_sheet.h — helpers of the viewer's tests: a small plot sheet to write
// entity statements on, and pictures (rendered by rsvg-convert or pdftoppm,
// or a PNG as plotconv writes it) to look at.
//
// Rendering is at 254 dpi unless a test asks for less, so one sheet
// millimetre is ten pixels; a test asks for the ink at a sheet position in
// centimetres.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_sheet {

constexpr double kWidth = 10.0;   // cm, sheet of test_plot
constexpr double kHeight = 8.0;   // cm
constexpr double kScale = 50.0;   // coordinate system 0 is 1:50 ...
constexpr double kOriginX = 2.0;  // ... with its origin at (2, 1) cm on the sheet
constexpr double kOriginY = 1.0;

/// A whole plot file (CP850) on a 10 × 8 cm sheet with these tables:
/// colours 1 red, 2 blue, 3 green; pens 0 (0.25 mm black), 1 (0.5 mm red),
/// 2 (0.5 mm blue), 7 (0.1 mm black); font 0 (5 mm, pen 0); fillings 10 to
/// 13 with one red set each (set numbers 0 to 3, 1 mm apart); coordinate
/// system 0 (1:50, origin (2, 1) cm); layers 0 «Kontur», 1 «System»,
/// 2 «Text». The entities follow "-setlayer 0" and "-setcoorsys 0".
std::string test_plot(const std::string& entities);
/// Line of test_plot on which the entities begin.
constexpr long kFirstEntityLine = 39;

/// A rendered picture, RGBA rows from the top.
struct Picture {
  int width = 0, height = 0;   // pixels
  double sheet_height = 0;     // cm, for positions measured from the bottom
  double pixels_per_cm = 100;
  std::vector<uint8_t> rgba;

  /// Pixel at a sheet position in cm (y upward); white outside the picture.
  const uint8_t* at(double x, double y) const;
  /// Pixel (px, py) counted from the top left; white outside the picture.
  const uint8_t* pixel(int px, int py) const;
  /// Pixels that are not (nearly) white in the sheet rectangle [x0,x1]×[y0,y1].
  int ink(double x0, double y0, double x1, double y1) const;
  /// Bounding box of all ink, in sheet cm; false when there is none.
  bool ink_box(double* x0, double* y0, double* x1, double* y1) const;
};

/// Full path of a program on PATH, or empty.
std::string find_program(const std::string& name);
/// Full path of rsvg-convert on PATH, or empty.
std::string rsvg_convert();

/// `fine` with every square of factor × factor pixels averaged into one: a
/// renderer that draws lines thinner than a pixel a whole pixel wide then
/// leaves the tint a finer picture would show.
Picture averaged(const Picture& fine, int factor);

/// Loads a PNG picture made at `dpi` of a sheet `sheet_height` cm high.
bool load_png(const std::string& png_path, double sheet_height, int dpi, Picture* picture, std::string* error);

/// Renders the first page of a PDF file with pdftoppm (poppler-utils; empty
/// find_program("pdftoppm") when missing) and loads its pixels.
bool render_pdf(const std::string& pdf_path, double sheet_height, Picture* picture, std::string* error,
                int dpi = 254);

/// Renders an SVG file with rsvg-convert (at 254 dpi unless told) and loads
/// the PNG. False with `error` set when that fails.
bool render(const std::string& svg_path, double sheet_height, Picture* picture, std::string* error,
            int dpi = 254);

}  // namespace test_sheet
