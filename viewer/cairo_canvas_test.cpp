// cairo_canvas_test.cpp — the cairo canvas on its own: which pictures it
// refuses before drawing, and work that follows the sheet, not the drawing.
#include "cairo_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The pixel size of a PNG is told, never converted to an integer on the way:
// a sheet or a resolution of any size gives its message.
TEST(CairoCanvas, APictureTooLargeOrTooSmallIsRefusedWithItsSize) {
  struct Case {
    double width, height;  // cm
    int dpi;
    const char* message;  // a piece of cannot_write(), or "" for none
  } const cases[] = {
      {29.7, 21.0, 150, ""},
      {118.9, 84.1, 2400, "ein Bild von 112346 x 79465 Pixeln ist gr\x94\xE1" "er, als hier ein PNG sein kann"},
      {1e9, 8.0, 2400, "ein Bild von 944881889764 x 7559 Pixeln ist gr\x94\xE1" "er"},
      {1e17, 8.0, 150, "ein Bild von 5.91e+18 x 472 Pixeln ist gr\x94\xE1" "er"},
      {1e300, 1e300, 150, "ein Bild von 5.91e+301 x 5.91e+301 Pixeln ist gr\x94\xE1" "er"},
      {8.0, 1e9, 2147483647, "ein Bild von 6763728022 x 8.45e+17 Pixeln ist gr\x94\xE1" "er"},
      {0.001, 8.0, 150, "ein Bild von 0 x 472 Pixeln zeigt nichts: gr\x94\xE1" "ere --dpi w\x84hlen"},
      {NAN, 8.0, 150, "ein Bild von nan x 472 Pixeln"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " cm at " + std::to_string(c.dpi));
    CairoCanvas canvas(CairoOutput::kPng, c.dpi);
    canvas.set_sheet(c.width, c.height);
    const std::string why = canvas.cannot_write();
    if (*c.message == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.message), std::string::npos) << why;
      std::string bytes;
      EXPECT_FALSE(canvas.render(&bytes));
    }
  }
}

}  // namespace
