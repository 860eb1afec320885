// cairo_canvas_test.cpp — the cairo canvas on its own: which pictures it
// refuses before drawing, the resolution it records, and work that follows
// the ink on the picture, not the drawing.
#include "cairo_canvas.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plot_reader.h"
#include "test_sheet.h"
#include "test_support.h"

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
    testing_support::write_file(path, png);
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

unsigned long be32(const std::string& bytes, size_t at) {
  unsigned long value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The chunk types of a PNG in order, each with its data; false when the
// signature, a length or a CRC is wrong.
struct Chunk {
  std::string type, data;
};
bool chunks_of(const std::string& png, std::vector<Chunk>* chunks) {
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  for (size_t at = 8; at < png.size();) {
    if (png.size() - at < 12) return false;
    const unsigned long size = be32(png, at);
    if (png.size() - at - 12 < size) return false;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(png.data() + at + 4),
                            static_cast<uInt>(4 + size));
    if (crc != be32(png, at + 8 + size)) return false;
    chunks->push_back(Chunk{png.substr(at + 4, 4), png.substr(at + 8, size)});
    at += 12 + size;
  }
  return !chunks->empty() && chunks->back().type == "IEND";
}

// The picture says its resolution, so that an image program prints it at
// the sheet's size: a pHYs chunk of the dpi in pixels per metre, rounded,
// both ways, before the picture data.
TEST(CairoCanvas, APictureRecordsItsResolution) {
  struct Case {
    int dpi;
    unsigned long per_metre;  // round(dpi / 0.0254)
  } const cases[] = {{150, 5906}, {300, 11811}, {72, 2835}, {1, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    CairoCanvas canvas(c.dpi);
    canvas.set_sheet(10, 8);
    std::string png;
    ASSERT_TRUE(canvas.render(&png));
    std::vector<Chunk> chunks;
    ASSERT_TRUE(chunks_of(png, &chunks)) << "the PNG is not well formed";
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    size_t phys = 0, idat = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      if (chunks[i].type == "pHYs" && phys == 0) phys = i;
      if (chunks[i].type == "IDAT" && idat == 0) idat = i;
    }
    ASSERT_GT(phys, 0u) << "no pHYs chunk";
    EXPECT_LT(phys, idat);
    const std::string& data = chunks[phys].data;
    ASSERT_EQ(data.size(), 9u);
    EXPECT_EQ(be32(data, 0), c.per_metre);
    EXPECT_EQ(be32(data, 4), c.per_metre);
    EXPECT_EQ(data[8], 1) << "the unit is the metre";
  }
}

// A wide hatched area shows the same tint in every column: no lighter seam
// where a tile repeating the hatch would end (every 123 mm for lines 1 mm
// apart, which at 100 dpi falls inside a pixel, whose two halves two tiles
// would each draw in part).
TEST(CairoCanvas, AWideHatchHasNoSeam) {
  constexpr int kDpi = 100;
  CairoCanvas canvas(kDpi);
  canvas.set_sheet(40, 4);
  canvas.define_pen(1, 0.25, Rgb{});
  canvas.define_filling(3, {HatchSet{3, 1.0, Rgb{0, 0, 0}}});  // horizontal lines
  canvas.add_layer(0, "Kontur", "");
  ASSERT_TRUE(canvas.select_layer(0));
  SheetPoint a{0.5, 0.5}, b{39.5, 0.5}, c{39.5, 3.5}, d{0.5, 3.5};
  canvas.draw_area({{SheetSegment{a, b, 0, 1}, SheetSegment{b, c, 0, 1}, SheetSegment{c, d, 0, 1}, SheetSegment{d, a, 0, 1}}},
                   3);
  std::string png;
  ASSERT_TRUE(canvas.render(&png));
  const std::string path = testing::TempDir() + "wide_hatch.png";
  testing_support::write_file(path, png);
  test_sheet::Picture picture;
  std::string error;
  ASSERT_TRUE(test_sheet::load_png(path, 4, kDpi, &picture, &error)) << error;
  std::remove(path.c_str());
  // Ink per column over the rows well inside the area, 1 to 3 cm up.
  const double px_per_cm = kDpi / 2.54;
  const int top = static_cast<int>(std::lround(1 * px_per_cm)), bottom = static_cast<int>(std::lround(3 * px_per_cm));
  std::vector<double> columns;
  for (int x = static_cast<int>(1 * px_per_cm); x < static_cast<int>(39 * px_per_cm); ++x) {
    double ink = 0;
    for (int y = top; y < bottom; ++y) {
      const uint8_t* p = picture.pixel(x, y);
      ink += 3 * 255 - (p[0] + p[1] + p[2]);
    }
    columns.push_back(ink);
  }
  ASSERT_FALSE(columns.empty());
  const double first = columns.front();
  ASSERT_GT(first, 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    ASSERT_NEAR(columns[i], first, 0.01 * first) << "column " << i << " of " << columns.size();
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
