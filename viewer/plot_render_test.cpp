// plot_render_test.cpp — what a plot looks like once it is drawn: arcs on
// the documented side, round marker circles, hatching in the documented
// directions, texts at their reference points. Every case is drawn three
// ways: the SVG rendered by rsvg-convert, the PDF rendered by pdftoppm, and
// the PNG as plotconv makes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cairo_canvas.h"
#include "pdf_canvas.h"
#include "plot_reader.h"
#include "test_sheet.h"
#include "test_support.h"

namespace {

using test_sheet::Picture;
using test_sheet::test_plot;

std::string q(const std::string& text) { return "\xAE" + text + "\xAF"; }

enum class Output { kSvg, kPdf, kPng };

class RenderTest : public ::testing::TestWithParam<Output> {
 protected:
  void SetUp() override {
    if (GetParam() == Output::kSvg && test_sheet::rsvg_convert().empty()) {
      GTEST_SKIP() << "rsvg-convert not found on PATH (Debian package librsvg2-bin): rendered pictures not checked";
    }
    if (GetParam() == Output::kPdf && test_sheet::find_program("pdftoppm").empty()) {
      GTEST_SKIP() << "pdftoppm not found on PATH (Debian package poppler-utils): rendered pictures not checked";
    }
  }

  // Converts and renders; false (with a failure recorded) when either fails.
  bool draw(const std::string& plot, Picture* picture, int dpi = 254) {
    if (GetParam() != Output::kSvg) return draw_with_canvas(plot, picture, dpi);
    std::string svg;
    PlotError error;
    if (convert_plot_text(plot, &svg, &error) != 0) {
      ADD_FAILURE() << "line " << error.line << ": " << error.message;
      return false;
    }
    std::string path = dir_.file("plot" + std::to_string(++count_) + ".svg");
    testing_support::write_file(path, svg);
    std::string message;
    if (!test_sheet::render(path, test_sheet::kHeight, picture, &message, dpi)) {
      ADD_FAILURE() << message;
      return false;
    }
    return true;
  }

  bool draw_with_canvas(const std::string& plot, Picture* picture, int dpi) {
    std::string base = dir_.file("plot" + std::to_string(++count_));
    testing_support::write_file(base + ".plt", plot);
    bool pdf = GetParam() == Output::kPdf;
    PdfCanvas pdf_canvas;
    CairoCanvas png_canvas(dpi);
    PlotCanvas& canvas = pdf ? static_cast<PlotCanvas&>(pdf_canvas) : png_canvas;
    PlotError error;
    FILE* in = fopen((base + ".plt").c_str(), "rb");
    if (in == nullptr || convert_plot(in, &canvas, &error) != 0) {
      if (in != nullptr) fclose(in);
      ADD_FAILURE() << "line " << error.line << ": " << error.message;
      return false;
    }
    fclose(in);
    std::string bytes;
    if (!(pdf ? pdf_canvas.render(&bytes) : png_canvas.render(&bytes))) {
      ADD_FAILURE() << "the canvas failed: " << canvas.cannot_write();
      return false;
    }
    std::string path = base + (pdf ? ".pdf" : ".png");
    testing_support::write_file(path, bytes);
    std::string message;
    bool ok = pdf ? test_sheet::render_pdf(path, test_sheet::kHeight, picture, &message, dpi)
                  : test_sheet::load_png(path, test_sheet::kHeight, dpi, picture, &message);
    if (!ok) ADD_FAILURE() << message;
    return ok;
  }

  testing_support::TempDir dir_;
  int count_ = 0;
};

std::string output_name(const ::testing::TestParamInfo<Output>& info) {
  static const char* const kNames[] = {"Svg", "Pdf", "Png"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Outputs, RenderTest, ::testing::Values(Output::kSvg, Output::kPdf, Output::kPng),
                         output_name);

// Ink within 0.05 cm of a sheet point.
int ink_near(const Picture& p, double x, double y) { return p.ink(x - 0.05, y - 0.05, x + 0.05, y + 0.05); }

TEST_P(RenderTest, AnArcBulgesToTheLeftOfItsDirectionOfTravel) {
  // Chords of 6 cm with the arc's middle 1 cm beside the chord's middle.
  struct Case {
    const char* name;
    std::string statement;
    double bulge_x, bulge_y;  // cm, where the arc must pass
    double other_x, other_y;  // cm, the mirror point across the chord
  };
  const Case cases[] = {
      {"rightward, positive", "-line / ( / 2 4 ) ( / 8 4 ) 0 0 1 1.0\n", 5, 5, 5, 3},
      {"rightward, negative", "-line / ( / 2 4 ) ( / 8 4 ) 0 0 1 -1.0\n", 5, 3, 5, 5},
      {"leftward, positive", "-line / ( / 8 4 ) ( / 2 4 ) 0 0 1 1.0\n", 5, 3, 5, 5},
      {"upward, positive", "-line / ( / 5 1 ) ( / 5 7 ) 0 0 1 1.0\n", 4, 4, 6, 4},
      {"between points", "-point @1 2 4\n-point @2 8 4\n-line / #1 #2 0 0 1 1.0\n", 5, 5, 5, 3},
      // 1:50: 3 m of structure are 6 cm of sheet, 0.5 m of arc height 1 cm.
      {"structure units", "-setcoorsys 0\n-line / ( / 0 1.5 ) ( / 3 1.5 ) 0 0 1 0.5\n", 5, 5, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    if (!draw(test_plot("-setcoorsys -1\n" + c.statement), &picture)) continue;
    EXPECT_GT(ink_near(picture, c.bulge_x, c.bulge_y), 0);
    EXPECT_EQ(ink_near(picture, c.other_x, c.other_y), 0);
    EXPECT_EQ(ink_near(picture, 5, 4), 0);  // no straight chord
  }
}

TEST_P(RenderTest, AMarkerCircleOfTwoHalfArcsIsRound) {
  // The round marker: from (+r, 0) to (−r, 0) and back, each half with the
  // same arc height r; here r = 2 cm around (5, 4).
  Picture picture;
  ASSERT_TRUE(draw(test_plot("-setcoorsys -1\n"
                             "-line / ( / 7.000000 4.000000 ) ( / 3.000000 4.000000 ) 0 0 1 2.000000\n"
                             "-line / ( / 3.000000 4.000000 ) ( / 7.000000 4.000000 ) 0 0 1 2.000000\n"),
                   &picture));
  const double kPi = std::acos(-1.0);
  for (int degrees = 0; degrees < 360; degrees += 30) {
    SCOPED_TRACE("at " + std::to_string(degrees) + " degrees");
    double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    EXPECT_GT(ink_near(picture, 5 + 2 * c, 4 + 2 * s), 0);
    EXPECT_EQ(ink_near(picture, 5 + 1.8 * c, 4 + 1.8 * s), 0);
    EXPECT_EQ(ink_near(picture, 5 + 2.2 * c, 4 + 2.2 * s), 0);
  }
}

// Mean difference of grey values between the window and itself shifted by
// (dx, dy) pixels.
double shift_difference(const Picture& p, int x0, int y0, int size, int dx, int dy) {
  double sum = 0;
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) {
      const uint8_t* a = p.pixel(x, y);
      const uint8_t* b = p.pixel(x + dx, y + dy);
      sum += std::abs((a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]));
    }
  }
  return sum / (size * size);
}

TEST_P(RenderTest, HatchSetsRunInTheirDirections) {
  // Set s runs at 45° + s·45°. Along its lines the hatching looks the same one
  // pixel further; across them, half a spacing (1 mm = 10 px) further, it does
  // not. Pixel steps count y downward.
  struct Case {
    int filling;  // fillings 10 to 13 hold sets 0 to 3
    int along_x, along_y;
    int across_x, across_y;
  };
  const Case cases[] = {
      {10, 1, -1, 4, 4},   // set 0: 45°, rising
      {11, 0, 1, 5, 0},    // set 1: 90°, vertical
      {12, 1, 1, 4, -4},   // set 2: 135°, falling
      {13, 1, 0, 0, 5},    // set 3: 0°, horizontal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("filling " + std::to_string(c.filling));
    Picture picture;
    // The structure's rectangle 0..3 × 0..2 m is 2..8 × 1..5 cm on the sheet.
    std::string area = "-area / 0 " + std::to_string(c.filling) + "\n" +
                       "    4  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"
                       "       0 ( / ( @2 3 0 ) #3 7 0 1 0 )\n"
                       "       0 ( / ( @3 3 2 ) #4 7 0 1 0 )\n"
                       "       0 ( / ( @4 0 2 ) #1 7 0 1 0 )\n";
    if (!draw(test_plot(area), &picture)) continue;
    // A window of 1 × 1 cm well inside the area: pixels 300..400 across,
    // 400..500 down (sheet y 4 to 3 cm).
    EXPECT_GT(picture.ink(3, 3, 4, 4), 1000);
    double along = shift_difference(picture, 300, 400, 100, c.along_x, c.along_y);
    double across = shift_difference(picture, 300, 400, 100, c.across_x, c.across_y);
    EXPECT_LT(along * 4, across) << "along " << along << ", across " << across;
    // The set's colour is red (colour 1).
    const uint8_t* darkest = picture.pixel(300, 400);
    for (int y = 400; y < 500; ++y) {
      for (int x = 300; x < 400; ++x) {
        const uint8_t* p = picture.pixel(x, y);
        if (p[1] + p[2] < darkest[1] + darkest[2]) darkest = p;
      }
    }
    EXPECT_GT(darkest[0], 200);
    EXPECT_LT(darkest[1] + darkest[2], 100);
  }
}

TEST_P(RenderTest, EverySetOfAFillingIsDrawn) {
  std::string plot = test_plot(
      "-area / 0 20\n"
      "    4  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"
      "       0 ( / ( @2 3 0 ) #3 7 0 1 0 )\n"
      "       0 ( / ( @3 3 2 ) #4 7 0 1 0 )\n"
      "       0 ( / ( @4 0 2 ) #1 7 0 1 0 )\n");
  // Filling 20: red lines of set 0, blue lines of set 2, green of set 3.
  plot.replace(plot.find("-fillings 4\n"), 12, "-fillings 5\n 20  40 3  0 1.0 1 0  2 1.0 2 0  3 1.0 3 0\n");
  Picture picture;
  ASSERT_TRUE(draw(plot, &picture));
  bool red = false, blue = false, green = false;
  for (int y = 400; y < 500; ++y) {
    for (int x = 300; x < 400; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      red = red || (p[0] > 200 && p[1] < 60 && p[2] < 60);
      blue = blue || (p[2] > 200 && p[0] < 60 && p[1] < 60);
      green = green || (p[1] > 150 && p[0] < 60 && p[2] < 60);
    }
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  EXPECT_TRUE(green);
}

TEST_P(RenderTest, HatchingFinerThanAPixelStillTintsTheAreaAroundAWhiteHole) {
  // At 50 dpi a pixel is about 0.5 mm, as on a large sheet drawn for a
  // screen. The structure's rectangle 0..3 × 0..2 m (2..8 × 1..5 cm on the
  // sheet) has a hole 1..2 × 0.5..1.5 m (4..6 × 2..4 cm).
  struct Case {
    const char* name;
    const char* filling;  // filling 20, red lines
    bool every_pixel;     // lines closer than a pixel leave no pixel white
  };
  const Case cases[] = {
      {"fine, rising", " 20  10 1  0 0.2 1 0\n", true},
      {"medium, vertical", " 20  10 1  1 0.4 1 0\n", true},
      {"coarse, falling", " 20  10 1  2 1.0 1 0\n", false},
      {"medium, three sets", " 20  10 3  0 0.4 1 0  1 0.4 1 0  2 0.4 1 0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string plot = test_plot(
        "-area / 1 20\n"
        "    4  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"
        "       0 ( / ( @2 3 0 ) #3 7 0 1 0 )\n"
        "       0 ( / ( @3 3 2 ) #4 7 0 1 0 )\n"
        "       0 ( / ( @4 0 2 ) #1 7 0 1 0 )\n"
        "    4  0 ( / ( @5 1 0.5 ) #6 7 0 1 0 )\n"
        "       0 ( / ( @6 2 0.5 ) #7 7 0 1 0 )\n"
        "       0 ( / ( @7 2 1.5 ) #8 7 0 1 0 )\n"
        "       0 ( / ( @8 1 1.5 ) #5 7 0 1 0 )\n");
    plot.replace(plot.find("-fillings 4\n"), 12, std::string("-fillings 5\n") + c.filling);
    Picture picture;
    if (!draw(plot, &picture, 50)) continue;
    // The band left of the hole, 2.2..3.8 × 1.2..4.8 cm, away from the borders.
    double red = 0;
    int pixels = 0, tinted = 0;
    for (double y = 1.2; y <= 4.8; y += 1 / picture.pixels_per_cm) {
      for (double x = 2.2; x <= 3.8; x += 1 / picture.pixels_per_cm) {
        const uint8_t* p = picture.at(x, y);
        red += p[0] - (p[1] + p[2]) / 2.0;
        ++pixels;
        if (p[0] > 200 && p[1] < 245 && p[1] == p[2]) ++tinted;
      }
    }
    // Lines 0.3 spacings wide cover about 30 % of the area per set.
    EXPECT_GT(red / pixels, 40) << "mean red excess";
    if (c.every_pixel) {
      EXPECT_EQ(tinted, pixels);
    }
    EXPECT_EQ(picture.ink(4.2, 2.2, 5.8, 3.8), 0);  // the hole
    EXPECT_EQ(picture.ink(8.2, 1.2, 9.8, 4.8), 0);  // beside the area
  }
}

TEST_P(RenderTest, TextsStandAtTheirReferencePoint) {
  // "HH" in font 0 (capitals 5 mm high) at (5, 4) cm. Expected edges of the
  // ink in cm; NAN where the case does not pin an edge. Capitals have no
  // descenders.
  struct Case {
    const char* name;
    const char* statement;  // x y rotation spacing dx dy, reference code, lines
    double left, right, bottom, top;
  };
  const double n = NAN;
  const Case cases[] = {
      {"1 top left", "-text / 1 3 0 0 1 1 5 4 0 1.3 0 0\n", 5, n, n, 4},
      {"2 top centre", "-text / 1 3 0 0 1 2 5 4 0 1.3 0 0\n", n, n, n, 4},
      {"3 top right", "-text / 1 3 0 0 1 3 5 4 0 1.3 0 0\n", n, 5, n, 4},
      {"4 middle left", "-text / 1 3 0 0 1 4 5 4 0 1.3 0 0\n", 5, n, 3.75, 4.25},
      {"5 centre", "-text / 1 3 0 0 1 5 5 4 0 1.3 0 0\n", n, n, 3.75, 4.25},
      {"7 bottom left", "-text / 1 3 0 0 1 7 5 4 0 1.3 0 0\n", 5, n, 4, 4.5},
      {"9 bottom right", "-text / 1 3 0 0 1 9 5 4 0 1.3 0 0\n", n, 5, 4, 4.5},
      {"offset", "-text / 1 3 0 0 1 7 5 4 0 1.3 1.0 0.5\n", 6, n, 4.5, 5},
      {"turned upward", "-text / 1 3 0 0 1 7 5 4 90 1.3 0 0\n", 4.5, 5, 4, n},
      {"turned with offset", "-text / 1 3 0 0 1 7 5 4 90 1.3 1.0 0.5\n", 4, 4.5, 5, n},
      {"two lines, spacing 2", "-text / 2 6 0 0 1 7 5 4 0 2.0 0 0\n" "\xAEHH\xAF\n", 5, n, 4, 5.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    if (!draw(test_plot(std::string("-setcoorsys -1\n") + c.statement + q("HH") + "\n"), &picture)) continue;
    double left, bottom, right, top;
    if (!picture.ink_box(&left, &bottom, &right, &top)) {
      GTEST_SKIP() << "no text drawn: no font available";
    }
    // Capital tops and baselines are sharp; the side bearings of the letters
    // lie within 1 mm. A turned text has its bearings at bottom and top.
    const double kSharp = 0.03, kBearing = 0.1;  // cm
    bool turned = std::string(c.name).find("turned") != std::string::npos;
    double across = turned ? kSharp : kBearing, along = turned ? kBearing : kSharp;
    if (!std::isnan(c.left)) {
      EXPECT_NEAR(left, c.left, across);
    }
    if (!std::isnan(c.right)) {
      EXPECT_NEAR(right, c.right, across);
    }
    if (!std::isnan(c.bottom)) {
      EXPECT_NEAR(bottom, c.bottom, along);
    }
    if (!std::isnan(c.top)) {
      EXPECT_NEAR(top, c.top, along);
    }
    if (std::string(c.name) == "2 top centre" || std::string(c.name) == "5 centre") {
      EXPECT_NEAR((left + right) / 2, 5, kSharp);
    }
  }
}

}  // namespace
