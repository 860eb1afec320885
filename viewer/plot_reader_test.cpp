// plot_reader_test.cpp — reading plot files: what ends up in the SVG, and
// the faults a broken or truncated file is reported with.
#include "plot_reader.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "svg_canvas.h"
#include "test_sheet.h"
#include "test_support.h"

namespace {

using testing_support::with_crlf;

using test_sheet::kFirstEntityLine;
using test_sheet::test_plot;

std::string q(const std::string& text) { return "\xAE" + text + "\xAF"; }

std::string convert(const std::string& plot) {
  std::string svg;
  PlotError error;
  EXPECT_EQ(convert_plot_text(plot, &svg, &error), 0) << "line " << error.line << ": " << error.message;
  return svg;
}

// The SVG text of one layer's group.
std::string layer_body(const std::string& svg, int layer) {
  std::string open = "<g id=\"layer" + std::to_string(layer) + "\"";
  size_t start = svg.find(open);
  if (start == std::string::npos) return std::string();
  size_t end = svg.find("</g>", start);
  return svg.substr(start, end - start);
}

int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(PlotReader, SheetAtTrueSizeWithMillimetreViewBox) {
  std::string svg = convert(test_plot(""));
  EXPECT_NE(svg.find("width=\"10cm\" height=\"8cm\" viewBox=\"0 0 100 80\""), std::string::npos) << svg;
}

TEST(PlotReader, LayersAreNamedGroupsThatCollectTheirStatements) {
  // The file switches between layers; every layer is still one group.
  std::string svg = convert(test_plot(
      "-setcoorsys -1\n"
      "-line / ( / 1 1 ) ( / 2 2 ) 0 0 1 0\n"
      "-setlayer 1\n"
      "-line / ( / 1 1 ) ( / 2 2 ) 1 0 1 0\n"
      "-setlayer 0\n"
      "-line / ( / 1 1 ) ( / 2 2 ) 2 0 1 0\n"));
  EXPECT_NE(svg.find("<g id=\"layer0\" inkscape:groupmode=\"layer\" inkscape:label=\"Kontur\">"), std::string::npos);
  EXPECT_NE(svg.find("<g id=\"layer1\" inkscape:groupmode=\"layer\" inkscape:label=\"System\">"), std::string::npos);
  EXPECT_NE(svg.find("<g id=\"layer2\" inkscape:groupmode=\"layer\" inkscape:label=\"Text\">"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "inkscape:groupmode=\"layer\""), 3);
  EXPECT_NE(svg.find("xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\""), std::string::npos);
  std::string layer0 = layer_body(svg, 0), layer1 = layer_body(svg, 1);
  EXPECT_NE(layer0.find("class=\"pen0\""), std::string::npos);
  EXPECT_NE(layer0.find("class=\"pen2\""), std::string::npos);
  EXPECT_EQ(layer0.find("class=\"pen1\""), std::string::npos);
  EXPECT_NE(layer1.find("class=\"pen1\""), std::string::npos);
}

TEST(PlotReader, CoordinatesOfTheStructureAndOfTheSheet) {
  // 1:50 with the origin at (2, 1) cm: (1 m, 2 m) lies at (4, 5) cm, which is
  // (40, 30) mm from the top left of the 8 cm high picture.
  struct Case {
    const char* system;
    const char* statement;
    const char* path;
  };
  const Case cases[] = {
      {"0", "-line / ( / 1.0 2.0 ) ( / 0 0 ) 0 0 1 0\n", "d=\"M40 30L20 70\""},
      {"-1", "-line / ( / 1.0 2.0 ) ( / 0 0 ) 0 0 1 0\n", "d=\"M10 60L0 80\""},
      {"0", "-point @4 1.0 2.0\n-setcoorsys -1\n-line / #4 ( / 0 0 ) 0 0 1 0\n", "d=\"M40 30L0 80\""},
  };
  for (const Case& c : cases) {
    std::string svg = convert(test_plot(std::string("-setcoorsys ") + c.system + "\n" + c.statement));
    EXPECT_NE(layer_body(svg, 0).find(c.path), std::string::npos) << c.statement << svg;
  }
}

TEST(PlotReader, RingsReferToPointsTheirNextSegmentDefines) {
  // As rings are written: each segment ends at the point the next one defines.
  std::string svg = convert(test_plot(
      "-setcoorsys -1\n"
      "-opengroup\n"
      "-area / 0 10\n"
      "    3  0 ( / ( @5 1.000000 2.000000 ) #6 7 0 1 0 )\n"
      "       0 ( / ( @6 3.000000 2.000000 ) #7 7 0 1 0 )\n"
      "       0 ( / ( @7 2.000000 4.000000 ) #5 7 0 1 0 )\n"
      "-closegroup\n"
      "-line / #7 #5 0 0 1 0\n"));
  std::string layer0 = layer_body(svg, 0);
  EXPECT_NE(layer0.find("style=\"fill:url(#filling10);fill-rule:evenodd\" d=\"M10 60L30 60L20 40L10 60Z\""),
            std::string::npos)
      << layer0;
  EXPECT_NE(layer0.find("d=\"M20 40L10 60\""), std::string::npos) << layer0;
}

TEST(PlotReader, AnAreaWithoutAFillingTableShowsOnlyItsBorder) {
  // Without hatching the header writes no filling table at all.
  std::string svg = convert(test_plot(
      "-area / 0 3\n"
      "    3  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"
      "       0 ( / ( @2 1 0 ) #3 7 0 1 0 )\n"
      "       0 ( / ( @3 0 1 ) #1 7 0 1 0 )\n"));
  EXPECT_NE(layer_body(svg, 0).find("class=\"pen7\" style=\"fill:none;fill-rule:evenodd\""), std::string::npos) << svg;
}

TEST(PlotReader, TextsAreDecodedFromCp850AndEscapedForXml) {
  struct Case {
    std::string cp850;
    std::string svg;
  };
  const Case cases[] = {
      {"Gr\x94\xE1" "e \x84\x81\x8E\x99\x9A", "Gr\xC3\xB6\xC3\x9F" "e \xC3\xA4\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C"},
      {"erf. as < vorh. as & \"x\"", "erf. as &lt; vorh. as &amp; &quot;x&quot;"},
      {"\xF8 \xFD \xE6 \x9E \xF1", "\xC2\xB0 \xC2\xB2 \xC2\xB5 \xC3\x97 \xC2\xB1"},  // ° ² µ × ±
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string svg = convert(test_plot("-text / 1 20 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q(c.cp850) + "\n"));
    EXPECT_NE(svg.find(">" + c.svg + "</tspan>"), std::string::npos) << svg;
  }
  // The title line and the layer names are CP850 too.
  std::string plot = test_plot("");
  plot.replace(plot.find("Test sheet"), 10, "Pl\x84ne \x9E 2");
  plot.replace(plot.find("\xAESystem\xAF"), 8, "\xAE\x9A" "bersicht\xAF");
  std::string svg = convert(plot);
  EXPECT_NE(svg.find("<title>Pl\xC3\xA4ne \xC3\x97 2</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("inkscape:label=\"\xC3\x9C" "bersicht\""), std::string::npos) << svg;
}

TEST(PlotReader, SeveralTextLinesBecomeOneTextOfLines) {
  std::string svg = convert(test_plot(
      "-setcoorsys -1\n"
      "-text / 3 20 0 0 1 1 2.0 5.0 0.0 1.3 0.0 0.0\n"
      "\xAE\xAF\n\xAEZeile 1: mx\xAF\n\xAE  Max: 30.25 kNm/m\xAF\n"));
  std::string layer0 = layer_body(svg, 0);
  EXPECT_EQ(occurrences(layer0, "<text "), 1);
  EXPECT_EQ(occurrences(layer0, "<tspan "), 3);
  EXPECT_NE(layer0.find(">  Max: 30.25 kNm/m</tspan>"), std::string::npos) << layer0;
}

struct FaultCase {
  const char* name;
  std::string plot;
  long line;
  const char* message;  // a piece of the message
};

std::string header_until(const std::string& plot, const char* marker) { return plot.substr(0, plot.find(marker)); }

TEST(PlotReader, FaultsAreReportedWithTheirLine) {
  const std::string good = test_plot("");
  const long e = kFirstEntityLine;
  const FaultCase cases[] = {
      {"empty file", "", 1, "empty"},
      {"other format", "vorka-Linara (2.0)A\nx\n", 1, "not a plot file"},
      {"only the first line", "vorka-Linara (1.0)A\n", 2, "ends after its first line"},
      {"sheet width not a number", "vorka-Linara (1.0)A\nT\nwide 8.0\n", 3, "sheet width"},
      {"sheet height zero", "vorka-Linara (1.0)A\nT\n10.0 0.0\n", 3, "must be positive"},
      {"header ends early", "vorka-Linara (1.0)A\nT\n10.0 8.0\n1\n1001\n", 6, "the end of the file"},
      {"tables keyword missing", header_until(good, "*TABLES") + "-colors 1\n", 9, "'*TABLES'"},
      {"table holds fewer entries", header_until(good, "-pens") + "-pens 3\n 0 0.25 0\n 1 0.5 1\n-linetypes 1\n", 17,
       "-pens table announces 3 entries but holds 2"},
      {"huge entry count", header_until(good, "-pens") + "-pens 2000000000\n 0 0.25 0\n*EOT\n", 16,
       "announces 2000000000 entries but holds 1"},
      {"colour value beyond 255", header_until(good, " 3 0 200 0") + " 3 0 256 0\n", 13, "out of range"},
      {"pen with an unknown colour", header_until(good, " 2 0.50 2") + " 2 0.50 9\n" + good.substr(good.find(" 7 0.10 0")),
       17, "colour 9 is not in the colour table"},
      {"entry with a field too few", header_until(good, " 2 0.50 2") + " 2 0.50\n", 17, "needs 3 fields"},
      {"entry with a field too many", header_until(good, " 2 0.50 2") + " 2 0.50 2 1\n", 17, "found '1' after them"},
      {"pen defined twice", header_until(good, " 2 0.50 2") + " 1 0.50 2\n", 17, "pen 1 is defined twice"},
      {"filling with too few set fields", header_until(good, " 11  25") + " 11  25 2  1 1.0 1 0\n", 25,
       "announces 2 hatch line sets"},
      {"coordinate system of scale 0", header_until(good, "0 \xAE" "Bauteil") + "0 \xAE" "Bauteil\xAF 0 0 2 1 0 0 1 0 0 1\n",
       29, "scale of a coordinate system must be positive"},
      {"unknown table", header_until(good, "-pens") + "-widgets 1\n", 14, "a table heading or *EOT"},
      {"entities keyword missing", header_until(good, "*ENTITIES") + "-setlayer 0\n", 36, "'*ENTITIES'"},
      {"truncated in the entities", header_until(test_plot("-opengroup\n"), "*EOI"), e + 1, "without *EOI"},
      {"unknown statement", test_plot("-circle 1 2 3\n"), e, "unknown statement '-circle'"},
      {"two statements on one line", test_plot("-opengroup -closegroup\n"), e, "start of a line, found '-closegroup'"},
      {"undefined point", test_plot("-line / #1 #2 0 0 1 0\n"), e, "point #1 is not defined"},
      {"pen not in the table", test_plot("-line / ( / 0 0 ) ( / 1 1 ) 5 0 1 0\n"), e, "pen 5 is not in the pen table"},
      {"arc height not a number", test_plot("-line / ( / 0 0 ) ( / 1 1 ) 0 0 1 nan\n"), e, "an arc height"},
      {"coordinate out of range", test_plot("-point @1 1e999 0\n"), e, "a coordinate"},
      {"coordinate beyond the sheet arithmetic", test_plot("-point @1 1e308 0\n"), e, "out of range"},
      {"unknown layer", test_plot("-setlayer 7\n"), e, "layer 7 is not in the layer table"},
      {"unknown coordinate system", test_plot("-setcoorsys 3\n"), e, "coordinate system 3 is not"},
      {"close without open", test_plot("-opengroup\n-closegroup\n-closegroup\n"), e + 2, "without an open group"},
      {"group left open", test_plot("-opengroup\n-opengroup\n-closegroup\n"), e + 3, "1 group(s) still open"},
      {"text line missing", test_plot("-text / 2 9 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"), e + 2,
       "text line 2 of 2"},
      {"huge text line count", test_plot("-text / 2000000000 9 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"),
       e + 2, "text line 2 of 2000000000"},
      {"unknown font", test_plot("-text / 1 9 4 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"), e,
       "font 4 is not in the font table"},
      {"reference point 0", test_plot("-text / 1 9 0 0 1 0 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"), e,
       "reference point code"},
      {"string never closed",
       header_until(test_plot("-text / 1 9 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n \xAE" "abc\n\n"), "*EOI"), e + 1,
       "never closed"},
      {"huge hole count", test_plot("-area / 2000000000 10\n 1 0 ( / ( / 0 0 ) ( / 1 1 ) 7 0 1 0 )\n"), e + 2,
       "the number of segments of a ring, found '*EOI'"},
      {"huge segment count", test_plot("-area / 0 10\n 2000000000 0 ( / ( / 0 0 ) ( / 1 1 ) 7 0 1 0 )\n-closegroup\n"),
       e + 2, "ring segment"},
      {"ring segment not closed", test_plot("-area / 0 10\n 1 0 ( / ( / 0 0 ) ( / 1 1 ) 7 0 1 0\n"), e + 2,
       "')' closing the ring segment"},
      {"ring refers to an undefined point", test_plot("-area / 0 10\n 1 0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"), e + 1,
       "point #2 is not defined"},
      {"text after the end", test_plot("") + "-opengroup\n", e + 2, "goes on after *EOI"},
  };
  for (const FaultCase& c : cases) {
    for (const std::string& plot : {c.plot, with_crlf(c.plot)}) {
      SCOPED_TRACE(std::string(c.name) + (plot == c.plot ? "" : ", CR LF"));
      std::string svg = "untouched";
      PlotError error;
      EXPECT_NE(convert_plot_text(plot, &svg, &error), 0);
      EXPECT_EQ(error.line, c.line) << error.message;
      EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
      EXPECT_TRUE(svg.empty());
    }
  }
}

// A plot written on Windows ends its lines with CR LF, also inside its
// strings; it draws the same picture as the plot written here.
TEST(PlotReader, CrLfPlotGivesTheSameSvg) {
  const struct {
    const char* name;
    std::string plot;
  } kCases[] = {
      {"text lines", test_plot("-setcoorsys -1\n-text / 3 20 0 0 1 1 2.0 5.0 0.0 1.3 0.0 0.0\n"
                               "\xAE\xAF\n\xAEZeile 1: mx\xAF\n\xAE  Max: 30.25 kNm/m\xAF\n")},
      {"string over two lines", test_plot("-setcoorsys -1\n-text / 1 9 0 0 1 1 2.0 5.0 0.0 1.3 0.0 0.0\n"
                                          " \xAE" "ab\ncd\xAF\n")},
      {"area with a hole", test_plot("-opengroup\n-area / 1 10\n"
                                     "    3  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"
                                     "       0 ( / ( @2 4 0 ) #3 7 0 1 0 )\n"
                                     "       0 ( / ( @3 0 4 ) #1 7 0 1 0 )\n"
                                     "    3  0 ( / ( @4 1 1 ) #5 7 0 1 0 )\n"
                                     "       0 ( / ( @5 2 1 ) #6 7 0 1 0 )\n"
                                     "       0 ( / ( @6 1 2 ) #4 7 0 1 0 )\n"
                                     "-closegroup\n")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string lf = convert(c.plot);
    ASSERT_FALSE(lf.empty());
    EXPECT_EQ(convert(with_crlf(c.plot)), lf);
  }
}

// A plot file produced piece by piece: the test sheet's head, `count` times
// one line, `count` times another, and the tail.
struct RepeatedLines {
  std::string head, first, second, tail;
  long count = 0;
  long emitted = 0;  // lines of first and second handed out so far
  size_t offset = 0; // inside the current piece
};

ssize_t read_repeated(void* cookie, char* buffer, size_t size) {
  RepeatedLines& r = *static_cast<RepeatedLines*>(cookie);
  size_t written = 0;
  while (written < size) {
    const std::string* piece;
    if (r.emitted < 0) {
      piece = &r.head;
    } else if (r.emitted < r.count) {
      piece = &r.first;
    } else if (r.emitted < 2 * r.count) {
      piece = &r.second;
    } else if (r.emitted == 2 * r.count) {
      piece = &r.tail;
    } else {
      break;
    }
    size_t n = std::min(size - written, piece->size() - r.offset);
    memcpy(buffer + written, piece->data() + r.offset, n);
    written += n;
    r.offset += n;
    if (r.offset == piece->size()) {
      r.offset = 0;
      ++r.emitted;
    }
  }
  return static_cast<ssize_t>(written);
}

// A set may be any finite number of millimetres apart. Its filling's tile is
// as wide as its widest set; a tile up to half a metre keeps every set exact,
// and an absurd width neither overflows the line count nor writes coordinates
// of hundreds of digits (the second case is the fuzzer's input, found as a
// float-to-int overflow; the third, the largest double, made a tile of no
// size).
TEST(PlotReader, HatchSetsOfAnyWidthKeepThePatternSmall) {
  struct Case {
    const char* wide;  // spacing of the vertical set, mm, beside a horizontal set 1 mm apart
    int fine_lines;    // lines of the horizontal set in the tile, or 0: at least one
  } const cases[] = {
      {"400.0", 400},
      {"666666666666666666666666666666666666666666666666666661.0", 0},
      {"1.7e308", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wide);
    std::string plot = test_plot("");
    plot.replace(plot.find("-fillings 4\n"), 12,
                 std::string("-fillings 5\n  8 130 2  3 1.0 1 0  1 ") + c.wide + " 2 0\n");
    const std::string svg = convert(plot);
    const size_t open = svg.find("<pattern id=\"filling8\"");
    ASSERT_NE(open, std::string::npos) << svg.substr(0, 2000);
    const std::string pattern = svg.substr(open, svg.find("</pattern>", open) - open);
    EXPECT_LT(svg.size(), 1000000u);
    const size_t width = pattern.find("width=\"");
    ASSERT_NE(width, std::string::npos) << pattern.substr(0, 500);
    EXPECT_GT(std::stod(pattern.substr(width + 7)), 0.0) << "a tile of no size shows no hatching";
    const size_t second = pattern.find("<path", pattern.find("<path") + 1);
    ASSERT_NE(second, std::string::npos) << pattern.substr(0, 500);
    const int fine = occurrences(pattern.substr(0, second), "M");
    const int wide = occurrences(pattern.substr(second), "M");
    if (c.fine_lines > 0) {
      EXPECT_EQ(fine, c.fine_lines);
    } else {
      EXPECT_GE(fine, 1);
    }
    EXPECT_EQ(wide, 1);
  }
}

TEST(PlotReader, TenMillionNestedGroupsAreOnlyCounted) {
  std::string plot = test_plot("");
  RepeatedLines lines;
  lines.head = plot.substr(0, plot.find("*EOI"));
  lines.first = "-opengroup\n";
  lines.second = "-closegroup\n";
  lines.tail = "-setcoorsys -1\n-line / ( / 1 1 ) ( / 2 2 ) 0 0 1 0\n*EOI\n";
  lines.count = 10000000;
  lines.emitted = -1;
  cookie_io_functions_t io{};
  io.read = read_repeated;
  FILE* in = fopencookie(&lines, "r", io);
  ASSERT_NE(in, nullptr);
  SvgCanvas canvas;
  PlotError error;
  EXPECT_EQ(convert_plot(in, &canvas, &error), 0) << error.line << ": " << error.message;
  fclose(in);
  EXPECT_NE(canvas.document().find("<path class=\"pen0\" d=\"M10 "), std::string::npos);
}

}  // namespace
