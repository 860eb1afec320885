// pdf_canvas_test.cpp — the PDF file as a reader takes it: the same bytes on
// every run, an xref that points at its objects, hatches without seams and
// without work beyond the sheet, the texts in the embedded face and in
// WinAnsi, the metadata in the text strings a reader shows.
#include "pdf_canvas.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "font_metrics.h"
#include "embedded_font.h"
#include "test_sheet.h"
#include "test_support.h"

namespace {

// The sheet of every case: 20 x 10 cm, one layer, pen 1 black 0.25 mm.
void sheet(PdfCanvas* canvas) {
  canvas->set_sheet(20, 10);
  canvas->set_title("Decke");
  canvas->define_pen(1, 0.25, Rgb{});
  canvas->add_layer(1, "Bereich", "");
  canvas->select_layer(1);
}

std::vector<SheetSegment> rectangle(double x1, double y1, double x2, double y2) {
  SheetPoint a{x1, y1}, b{x2, y1}, c{x2, y2}, d{x1, y2};
  return {SheetSegment{a, b, 0, 1}, SheetSegment{b, c, 0, 1}, SheetSegment{c, d, 0, 1}, SheetSegment{d, a, 0, 1}};
}

std::string rendered(const PdfCanvas& canvas) {
  std::string pdf;
  EXPECT_TRUE(canvas.render(&pdf));
  return pdf;
}

// The data of the stream of object `number`, inflated.
std::string stream_of(const std::string& pdf, int number) {
  size_t at = pdf.find("\n" + std::to_string(number) + " 0 obj\n");
  if (at == std::string::npos) return std::string();
  size_t length_at = pdf.find("/Length ", at);
  size_t data = pdf.find("stream\n", at);
  if (length_at == std::string::npos || data == std::string::npos) return std::string();
  size_t length = std::strtoul(pdf.c_str() + length_at + 8, nullptr, 10);
  data += 7;
  if (data + length > pdf.size()) return std::string();
  std::string out(64 << 20, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(pdf.data() + data),
                 length) != Z_OK) {
    return std::string();
  }
  out.resize(size);
  return out;
}

std::string page_content(const std::string& pdf) { return stream_of(pdf, 4); }

// The hatch lines of the content: each "x1 y1 m x2 y2 l" between a clip
// ("W* n") and its "Q", a set ended by its stroke with the line width.
struct HatchStroke {
  double x1, y1, x2, y2;  // mm, y upward
};
struct HatchFamilyRead {
  std::vector<HatchStroke> lines;
  double width = 0;
};

std::vector<HatchFamilyRead> hatch_families(const std::string& content) {
  std::vector<HatchFamilyRead> families;
  std::istringstream in(content);
  std::string line;
  bool in_clip = false;
  HatchFamilyRead family;
  while (std::getline(in, line)) {
    if (line.find("W* n") != std::string::npos) {
      in_clip = true;
      continue;
    }
    if (!in_clip) continue;
    if (line == "Q") {
      in_clip = false;
      continue;
    }
    HatchStroke s;
    double w = 0;
    if (sscanf(line.c_str(), "%lf %lf m %lf %lf l", &s.x1, &s.y1, &s.x2, &s.y2) == 4) {
      family.lines.push_back(s);
    } else if (line.size() > 4 && line.compare(line.size() - 4, 4, " w S") == 0 &&
               sscanf(line.c_str(), "%lf", &w) == 1) {
      family.width = w;
      families.push_back(family);
      family = HatchFamilyRead();
    }
  }
  return families;
}

TEST(PdfCanvas, TwoRunsGiveTheSameBytesAndNoDate) {
  auto draw = [](PdfCanvas* canvas) {
    sheet(canvas);
    canvas->set_description("Biegemoment \xC3\xA4");
    canvas->define_filling(3, {HatchSet{0, 0.566, Rgb{255, 0, 0}}});
    canvas->draw_area({rectangle(1, 1, 8, 6)}, 3);
    canvas->define_font(0, 3.5, Rgb{});
    canvas->begin_text(TextPlacement{}, 1);
    canvas->text_line("Gr\xC3\xB6\xC3\x9F" "e");
    canvas->end_text();
  };
  PdfCanvas first, second;
  draw(&first);
  draw(&second);
  const std::string pdf = rendered(first);
  EXPECT_EQ(pdf, rendered(second));
  EXPECT_EQ(pdf.find("Date"), std::string::npos);
  EXPECT_NE(pdf.find("/Producer (plotconv)"), std::string::npos);
}

TEST(PdfCanvas, TheXrefPointsAtEveryObject) {
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.draw_line(SheetSegment{{1, 1}, {5, 5}, 0, 1});
  canvas.begin_text(TextPlacement{}, 1);
  canvas.text_line("A");
  canvas.end_text();
  const std::string pdf = rendered(canvas);
  size_t startxref = pdf.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  size_t xref = std::strtoul(pdf.c_str() + startxref + 10, nullptr, 10);
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  int first = 0, count = 0;
  ASSERT_EQ(sscanf(pdf.c_str() + xref, "xref\n%d %d", &first, &count), 2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(count, 9);  // catalog, pages, page, content, info, font, its descriptor and file
  size_t entry = pdf.find('\n', pdf.find('\n', xref) + 1) + 1;
  for (int n = 0; n < count; ++n, entry += 20) {
    ASSERT_LE(entry + 20, pdf.size());
    std::string row = pdf.substr(entry, 20);
    ASSERT_EQ(row.back(), '\n') << "xref rows are 20 bytes";
    if (n == 0) {
      EXPECT_EQ(row, "0000000000 65535 f \n");
      continue;
    }
    size_t offset = std::strtoul(row.c_str(), nullptr, 10);
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0) << "object " << n;
  }
  EXPECT_NE(pdf.find("/Size 9 "), std::string::npos);
}

TEST(PdfCanvas, ThePageIsTheSheetInPoints) {
  PdfCanvas canvas;
  canvas.set_sheet(84.1, 59.4);
  // 84.1 / 2.54 · 72 = 2383.937007..., 59.4 / 2.54 · 72 = 1683.779527...
  EXPECT_NE(rendered(canvas).find("/MediaBox [0 0 2383.937 1683.7795 ]"), std::string::npos) << rendered(canvas);
}

// The hatch lines of two neighbouring areas lie on one family of the
// spacing that the tile draws, so no seam shows where the areas meet, nor
// anywhere inside an area; and no pattern tile is written at all.
TEST(PdfCanvas, HatchLinesOfNeighbouringAreasAreOneFamily) {
  const std::vector<HatchSet> sets = {HatchSet{0, 0.566, Rgb{255, 0, 0}}, HatchSet{1, 1.0, Rgb{0, 0, 255}},
                                      HatchSet{2, 0.4, Rgb{0, 255, 0}}, HatchSet{3, 2.5, Rgb{0, 0, 0}}};
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.define_filling(3, sets);
  canvas.draw_area({rectangle(0.5, 0.5, 9.5, 9.5)}, 3);
  canvas.draw_area({rectangle(9.5, 0.5, 19.5, 9.5)}, 3);
  const std::string pdf = rendered(canvas);
  EXPECT_EQ(pdf.find("/Pattern"), std::string::npos);
  const std::string content = page_content(pdf);
  ASSERT_FALSE(content.empty());
  std::vector<HatchFamilyRead> families = hatch_families(content);
  ASSERT_EQ(families.size(), 2 * sets.size()) << content;
  const HatchTile tile = hatch_tile(sets);
  for (size_t s = 0; s < sets.size(); ++s) {
    // The value that is constant along a line of the set: y, x + y, x, x − y
    // (y upward); its period is the spacing along a tile edge.
    const int direction = (sets[s].set + 1) % 4;
    auto u = [direction](const HatchStroke& l) {
      return direction == 0 ? l.y1 : direction == 1 ? l.y1 - l.x1 : direction == 2 ? l.x1 : l.x1 + l.y1;
    };
    const HatchFamilyRead& left = families[s];
    const HatchFamilyRead& right = families[sets.size() + s];
    ASSERT_GE(left.lines.size(), 2u);
    // The period over the whole family: the coordinates are written to
    // 0.0001 mm.
    const double rough = std::fabs(u(left.lines[1]) - u(left.lines[0]));
    const double span = std::fabs(u(left.lines.back()) - u(left.lines[0]));
    const double period = span / std::round(span / rough);
    const double spacing = direction % 2 == 1 ? period / std::sqrt(2.0) : period;
    EXPECT_NEAR(spacing, sets[s].spacing, 0.01 * sets[s].spacing) << "set " << s;
    EXPECT_NEAR(left.width, tile.sets[s].width, 1e-4);
    // The tile repeats the line a whole number of times: the family is the
    // tile's, only not cut into tiles.
    double per_tile = tile.size / period;
    EXPECT_NEAR(per_tile, std::round(per_tile), 1e-4) << "set " << s;
    const double origin = u(left.lines[0]);
    for (const HatchFamilyRead* f : {&left, &right}) {
      for (const HatchStroke& l : f->lines) {
        EXPECT_NEAR(u(l), u(HatchStroke{l.x2, l.y2, 0, 0}), 2e-4) << "a line keeps its direction";
        double k = (u(l) - origin) / period;
        ASSERT_NEAR(k, std::round(k), 1e-3) << "set " << s << ": a line off the family at u = " << u(l);
      }
    }
  }
}

// Every point of an area that a hatch line's stroke (half its width to
// either side of the line) passes over is drawn by the stretch of that line
// the page writes: checked against a fine grid of points for areas that cut
// lines into pieces (a ring, a star) and that meet them at shallow angles
// (slivers). And a line runs through a wide hole in two pieces, not across it.
TEST(PdfCanvas, HatchStretchesCoverEveryPointTheirStrokeTouches) {
  using Ring = std::vector<SheetPoint>;
  struct Case {
    const char* what;
    std::vector<Ring> rings;  // cm
  };
  const Case cases[] = {
      {"ring", {{{1, 1}, {9, 1}, {9, 9}, {1, 9}}, {{2.5, 2.5}, {7.5, 2.5}, {7.5, 7.5}, {2.5, 7.5}}}},
      {"star", {{{5, 1}, {6, 4}, {9, 5}, {6, 6}, {5, 9}, {4, 6}, {1, 5}, {4, 4}}}},
      {"sliver along the diagonals", {{{1, 1}, {6, 6.02}, {6, 6.1}}}},
      {"sliver along the horizontals", {{{1, 5}, {8, 5.03}, {8, 5.01}}}},
  };
  const double top = 100;  // mm, the sheet's height
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PdfCanvas canvas;
    sheet(&canvas);
    canvas.define_filling(3, {HatchSet{0, 0.5, Rgb{}}, HatchSet{3, 0.7, Rgb{}}});
    std::vector<std::vector<SheetSegment>> rings;
    for (const Ring& r : c.rings) {
      rings.emplace_back();
      for (size_t i = 0; i < r.size(); ++i) rings.back().push_back(SheetSegment{r[i], r[(i + 1) % r.size()], 0, 1});
    }
    canvas.draw_area(rings, 3);
    const std::vector<HatchFamilyRead> families = hatch_families(page_content(rendered(canvas)));
    ASSERT_EQ(families.size(), 2u);
    for (int f = 0; f < 2; ++f) {
      // In the frame of the hatch: y downward from the top; rising lines are
      // x + y = u, horizontal ones y = u; v is x along both.
      auto u_of = [f, top](double x, double y) { return f == 0 ? x + (top - y) : top - y; };
      struct Piece {
        double u, from, to;
      };
      std::vector<Piece> pieces;
      for (const HatchStroke& l : families[f].lines) {
        pieces.push_back(Piece{u_of(l.x1, l.y1), std::min(l.x1, l.x2), std::max(l.x1, l.x2)});
      }
      const double half = families[f].width / 2;
      size_t checked = 0;
      for (double x = 5; x <= 95; x += 0.05) {
        for (double y = 5; y <= 95; y += 0.05) {
          bool inside = false;
          for (const Ring& r : c.rings) {
            for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
              double xi = 10 * r[i].x, yi = 10 * r[i].y, xj = 10 * r[j].x, yj = 10 * r[j].y;
              if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            }
          }
          if (!inside) continue;
          const double u = u_of(x, y);
          for (const Piece& p : pieces) {
            if (std::fabs(p.u - u) > half) continue;
            ++checked;
            bool drawn = false;
            for (const Piece& q : pieces) drawn = drawn || (std::fabs(q.u - p.u) < 1e-3 && x >= q.from && x <= q.to);
            ASSERT_TRUE(drawn) << "family " << f << ": (" << x << ", " << y << ") under line u = " << p.u;
          }
        }
      }
      EXPECT_GT(checked, 0u) << "family " << f;
    }
    if (std::string(c.what) == "ring") {
      // A horizontal line through the hole's middle: two pieces, neither
      // reaching more than a millimetre into the 50 mm hole.
      size_t through_hole = 0;
      for (const HatchStroke& l : families[1].lines) {
        if (std::fabs(l.y1 - 50) > 0.35) continue;
        ++through_hole;
        EXPECT_TRUE(std::max(l.x1, l.x2) <= 26 || std::min(l.x1, l.x2) >= 74) << l.x1 << " " << l.x2;
      }
      EXPECT_EQ(through_hole, 2u);
    }
  }
}

TEST(PdfCanvas, HatchLinesAreBoundedByTheSheet) {
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.define_filling(3, {HatchSet{1, 1.0, Rgb{}}, HatchSet{0, 1.0, Rgb{}}});
  // An area a hundred times the sheet, and one far past it.
  canvas.draw_area({rectangle(-1000, -500, 1000, 500)}, 3);
  canvas.draw_area({rectangle(500, 500, 600, 600)}, 3);
  const std::vector<HatchFamilyRead> families = hatch_families(page_content(rendered(canvas)));
  ASSERT_EQ(families.size(), 2u) << "the area off the sheet has no hatch";
  // Vertical lines 1 mm apart across 200 mm; diagonals across 200 + 100 mm
  // of x + y at 1.414 mm.
  EXPECT_LE(families[0].lines.size(), 202u);
  EXPECT_GE(families[0].lines.size(), 198u);
  EXPECT_LE(families[1].lines.size(), static_cast<size_t>(300 / std::sqrt(2.0) + 3));
  for (const HatchStroke& l : families[1].lines) {
    EXPECT_GE(std::min(l.x1, l.x2), -1);
    EXPECT_LE(std::max(l.x1, l.x2), 201);
  }
}

// Coordinates no sheet holds, arcs of every shape and texts turned any
// amount give a file of plain numbers a reader can take: no "nan", no
// exponent, nothing beyond what any reader's numbers hold.
TEST(PdfCanvas, ExtremeGeometryGivesPlainNumbers) {
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.define_filling(3, {HatchSet{0, 0.05, Rgb{}}});
  canvas.draw_area({rectangle(-1e20, -1e20, 1e20, 1e20)}, 3);
  canvas.draw_area({{SheetSegment{{1, 1}, {5, 1}, 1e-12, 1}, SheetSegment{{5, 1}, {1, 1}, 1e12, 1}}}, 3);
  canvas.draw_line(SheetSegment{{1, 1}, {1, 1}, 3, 1});       // an arc without a chord
  canvas.draw_line(SheetSegment{{1, 1}, {1.000001, 1}, -2, 1});  // nearly a whole circle
  TextPlacement t;
  t.rotation = 1e30;
  canvas.begin_text(t, 2);
  canvas.text_line("A");
  canvas.text_line("B");
  canvas.end_text();
  const std::string content = page_content(rendered(canvas));
  ASSERT_FALSE(content.empty());
  std::istringstream in(content);
  std::string word;
  size_t numbers = 0;
  while (in >> word) {
    if (word.find_first_not_of("-.0123456789") != std::string::npos) continue;
    ++numbers;
    EXPECT_LE(std::fabs(std::atof(word.c_str())), 1e12) << word;
  }
  EXPECT_GT(numbers, 20u);
  for (const char* bad : {"nan", "inf", "e+", "e-"}) EXPECT_EQ(content.find(bad), std::string::npos) << bad;
  // The hatch of the area round the sheet stays within the sheet.
  for (const HatchFamilyRead& f : hatch_families(content)) {
    for (const HatchStroke& l : f.lines) EXPECT_LE(std::max(std::fabs(l.x1), std::fabs(l.x2)), 201);
  }
}

TEST(PdfCanvas, AFillingWithoutHatchDrawsOnlyTheBorder) {
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.define_filling(0, {});
  canvas.draw_area({rectangle(1, 1, 2, 2)}, 0);
  canvas.draw_area({rectangle(3, 1, 4, 2)}, 9);  // a filling never defined
  const std::string content = page_content(rendered(canvas));
  EXPECT_EQ(content.find("W* n"), std::string::npos);
  // Each border one closed path with pen 1.
  EXPECT_NE(content.find("10 10 m\n20 10 l\n20 20 l\n10 20 l\n10 10 l\nh\n0 0 0 RG\n0.25 w S\n"), std::string::npos)
      << content;
}

// Texts are WinAnsi: CP850's letters keep their characters, what WinAnsi
// lacks becomes '?'; the delimiters of a string are escaped.
TEST(PdfCanvas, TextsAreWinAnsiInTheEmbeddedFace) {
  struct Case {
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"Gr\xC3\xB6\xC3\x9F" "e \xC3\x84\xC3\x9C", "Gr\xF6\xDF" "e \xC4\xDC"},
      {"\xC2\xAB" "A\xC2\xBB \xC2\xB5m 90\xC2\xB0", "\xAB" "A\xBB \xB5m 90\xB0"},
      {"\xE2\x82\xAC 5", "\x80 5"},
      {"a(b)\\c", "a\\(b\\)\\\\c"},
      {"\xE2\x95\x94\xE2\x95\x90", "??"},  // box drawing of CP850
      {"\xFF" "x", "?x"},                  // not UTF-8
  };
  for (const Case& c : cases) {
    PdfCanvas canvas;
    sheet(&canvas);
    canvas.begin_text(TextPlacement{}, 1);
    canvas.text_line(c.utf8);
    canvas.end_text();
    const std::string pdf = rendered(canvas);
    EXPECT_NE(page_content(pdf).find("(" + c.bytes + ") Tj"), std::string::npos) << c.utf8;
    EXPECT_NE(pdf.find("/Encoding /WinAnsiEncoding"), std::string::npos);
  }
}

// The font dictionary declares the face's own widths, which a reader
// advances by, and the descriptor its real metrics.
TEST(PdfCanvas, TheFontDeclaresTheFacesWidthsAndMetrics) {
  FontMetrics m;
  ASSERT_TRUE(read_font_metrics(kEmbeddedFontData, kEmbeddedFontSize, &m));
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.begin_text(TextPlacement{}, 1);
  canvas.text_line("M");
  canvas.end_text();
  const std::string pdf = rendered(canvas);
  size_t widths = pdf.find("/Widths [");
  ASSERT_NE(widths, std::string::npos);
  std::istringstream in(pdf.substr(widths + 9));
  std::vector<double> declared;
  double w = 0;
  while (in >> w) declared.push_back(w);
  ASSERT_EQ(declared.size(), 224u);  // codes 32 to 255
  EXPECT_NEAR(declared['M' - 32], m.advance('M') * 1000.0 / m.units_per_em, 1e-3);
  EXPECT_NEAR(declared[0xE4 - 32], m.advance(0xE4) * 1000.0 / m.units_per_em, 1e-3);
  EXPECT_NEAR(declared[0x80 - 32], m.advance(0x20AC) * 1000.0 / m.units_per_em, 1e-3);
  auto scaled = [&m](int units) { return std::to_string(static_cast<int>(std::lround(units * 1000.0 / m.units_per_em))); };
  EXPECT_NE(pdf.find("/CapHeight " + scaled(m.cap_height) + " "), std::string::npos);
  EXPECT_NE(pdf.find("/Ascent " + scaled(m.ascent) + " "), std::string::npos);
  EXPECT_NE(pdf.find("/Descent " + scaled(m.descent) + " "), std::string::npos);
  // The whole font file, as it is.
  EXPECT_EQ(stream_of(pdf, 8), std::string(reinterpret_cast<const char*>(kEmbeddedFontData), kEmbeddedFontSize));
  EXPECT_NE(pdf.find("/Length1 " + std::to_string(kEmbeddedFontSize)), std::string::npos);
}

// A text's size is its capital height: a text of capital height 5 mm is
// set at 5 / (1409 / 2048) mm per em; centred texts stand half their
// advance left of the reference point.
TEST(PdfCanvas, TextsAreSizedByTheirCapitalHeightAndPlacedByTheirAdvance) {
  FontMetrics m;
  ASSERT_TRUE(read_font_metrics(kEmbeddedFontData, kEmbeddedFontSize, &m));
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.define_font(2, 5, Rgb{0, 0, 255});
  TextPlacement t;
  t.at = SheetPoint{10, 5};
  t.reference = 8;  // bottom centre
  t.height = 5;
  t.font = 2;
  canvas.begin_text(t, 1);
  canvas.text_line("MM");
  canvas.end_text();
  const std::string content = page_content(rendered(canvas));
  double size = 0, x = 0, y = 0;
  size_t at = content.find("BT /F1 ");
  ASSERT_NE(at, std::string::npos) << content;
  ASSERT_EQ(sscanf(content.c_str() + at, "BT /F1 %lf Tf 0 0 1 rg 1 0 0 1 %lf %lf Tm", &size, &x, &y), 3) << content;
  EXPECT_NEAR(size, 5 * 2048.0 / 1409.0, 1e-4);
  double advance = 2 * m.advance('M') * size / m.units_per_em;
  EXPECT_NEAR(x, 100 - advance / 2, 1e-3);
  EXPECT_NEAR(y, 50, 1e-4);
}

TEST(PdfCanvas, TheInfoStringsAreTextStringsAReaderShows) {
  PdfCanvas canvas;
  canvas.set_sheet(10, 10);
  canvas.set_title("Decke \xC2\xAB" "Nord\xC2\xBB");
  canvas.set_description("Plan (1)");
  const std::string pdf = rendered(canvas);
  EXPECT_NE(pdf.find("/Title <FEFF004400650063006B0065002000AB004E006F0072006400BB>"), std::string::npos)
      << pdf;
  EXPECT_NE(pdf.find("/Subject (Plan \\(1\\))"), std::string::npos) << pdf;
  // No text, no font.
  EXPECT_EQ(pdf.find("/Font"), std::string::npos);
}

TEST(PdfCanvas, ReadersFindTheFontEmbedded) {
  const std::string pdffonts = test_sheet::find_program("pdffonts");
  if (pdffonts.empty()) GTEST_SKIP() << "pdffonts not found on PATH (Debian package poppler-utils)";
  PdfCanvas canvas;
  sheet(&canvas);
  canvas.begin_text(TextPlacement{}, 1);
  canvas.text_line("Stufe");
  canvas.end_text();
  testing_support::TempDir dir;
  testing_support::write_file(dir.file("t.pdf"), rendered(canvas));
  testing_support::RunResult run = testing_support::run_program(pdffonts, {dir.file("t.pdf")}, {}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // name, type, encoding, emb, sub, uni
  EXPECT_NE(run.out.find("LiberationSansNarrow"), std::string::npos) << run.out;
  std::istringstream rows(run.out);
  std::string row;
  std::getline(rows, row);
  std::getline(rows, row);
  std::getline(rows, row);
  std::istringstream fields(row);
  std::string name, type, encoding, embedded;
  fields >> name >> type >> encoding >> embedded;
  EXPECT_EQ(type, "TrueType") << run.out;
  EXPECT_EQ(encoding, "WinAnsi") << run.out;
  EXPECT_EQ(embedded, "yes") << run.out;
}

}  // namespace
