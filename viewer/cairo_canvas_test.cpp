// cairo_canvas_test.cpp — the cairo canvas on its own: which pictures it
// refuses before drawing, the resolution it records, and work that follows
// the ink on the picture, not the drawing.
#include "cairo_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "plot_reader.h"
#include "test_sheet.h"

namespace {

// The plot read onto `canvas`; false with a failure recorded when it is faulty.
bool read_onto(const std::string& plot, CairoCanvas* canvas) {
  FILE* in = fmemopen(const_cast<char*>(plot.data()), plot.size(), "rb");
  if (in == nullptr) {
    ADD_FAILURE() << "fmemopen failed";
    return false;
  }
  PlotError error;
  const int rc = convert_plot(in, canvas, &error);
  fclose(in);
  EXPECT_EQ(rc, 0) << "line " << error.line << ": " << error.message;
  return rc == 0;
}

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
    CairoCanvas canvas(c.dpi);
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

// Hatching an area costs what the picture can show of it: an area twenty
// times the sheet's size (as a structure drawn at 1:0.01 reaches past its
// sheet) draws no more hatch lines than one that covers the sheet just so,
// and the sheet still shows its hatching edge to edge.
TEST(CairoCanvas, HatchingAnAreaFarPastTheSheetDrawsOnlyTheLinesOnTheSheet) {
  // A square on sheet centimetres around the 10 x 8 cm sheet; filling 10 is
  // one set of rising lines 1 mm apart.
  auto square = [](const char* low, const char* high) {
    return test_sheet::test_plot(std::string("-setcoorsys -1\n-area / 0 10\n") + "    4  0 ( / ( @1 " + low + " " + low +
                                 " ) #2 7 0 1 0 )\n       0 ( / ( @2 " + high + " " + low +
                                 " ) #3 7 0 1 0 )\n       0 ( / ( @3 " + high + " " + high +
                                 " ) #4 7 0 1 0 )\n       0 ( / ( @4 " + low + " " + high + " ) #1 7 0 1 0 )\n");
  };
  struct Case {
    const char* name;
    const char* low;
    const char* high;  // cm
  } const cases[] = {
      {"the sheet's own size", "0", "10"},
      {"twenty times the sheet", "-95", "105"},
      {"a hundred metres", "-5000", "5000"},
  };
  // Rising lines 1 mm apart cross the 100 x 80 mm sheet over (100 + 80) mm
  // of x + y, every 1.41 mm of it: some 128 lines.
  constexpr size_t kLinesOnTheSheet = 135;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CairoCanvas canvas(50);
    if (!read_onto(square(c.low, c.high), &canvas)) continue;
    std::string png;
    ASSERT_TRUE(canvas.render(&png));
    EXPECT_GE(canvas.hatch_lines_drawn(), 120u);
    EXPECT_LE(canvas.hatch_lines_drawn(), kLinesOnTheSheet);
    const std::string path = testing::TempDir() + "hatch_far.png";
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(png.data(), 1, png.size(), out);
    fclose(out);
    test_sheet::Picture picture;
    std::string error;
    ASSERT_TRUE(test_sheet::load_png(path, test_sheet::kHeight, 50, &picture, &error)) << error;
    std::remove(path.c_str());
    // Lines 1 mm apart, 0.3 mm wide, at 2 pixels a millimetre: every other
    // pixel or so carries ink, in every corner of the sheet.
    for (double x : {0.5, 8.5}) {
      for (double y : {0.5, 6.5}) EXPECT_GT(picture.ink(x, y, x + 1, y + 1), 100) << x << ", " << y;
    }
  }
}

// An arc at most a billionth of its chord high is drawn as its chord: with
// its centre far beyond cairo's fixed point, such an arc drew stray lines
// across the picture instead.
TEST(CairoCanvas, AnArcTooFlatForARadiusIsItsChord) {
  auto picture = [](double bulge) {
    CairoCanvas canvas(50);
    canvas.set_sheet(10, 8);
    canvas.define_pen(0, 0.25, Rgb{});
    canvas.add_layer(0, "Kontur", "");
    EXPECT_TRUE(canvas.select_layer(0));
    canvas.draw_line(SheetSegment{SheetPoint{2, 1}, SheetPoint{7, 6}, bulge, 0});
    std::string png;
    EXPECT_TRUE(canvas.render(&png));
    return png;
  };
  const std::string chord = picture(0);
  ASSERT_FALSE(chord.empty());
  for (double bulge : {1e-100, -1e-300, 5e-324}) EXPECT_EQ(picture(bulge), chord) << bulge;
  EXPECT_NE(picture(1.0), chord);
}

}  // namespace
