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

// CP850 puts the guillemets that delimit a plot string at 0xAE and 0xAF. The text goes in
// unescaped, so a 0xAF inside it would end the string early.
std::string q(const std::string& text) { return "\xAE" + text + "\xAF"; }

// Reads a plot that is meant to be correct. EXPECT is used because gtest's ASSERT macros need a
// void function. After a failure the caller therefore goes on with whatever text it got, and the
// line and message of the fault are already in the test output.
std::string convert(const std::string& plot) {
  std::string svg;
  PlotError error;
  EXPECT_EQ(convert_plot_text(plot, &svg, &error), 0) << "line " << error.line << ": " << error.message;
  return svg;
}

// The SVG text of one layer's group.
std::string layer_body(const std::string& svg, int layer) {
  // The closing quote belongs to the search text: without it, a search for layer 1 would also stop
  // at layer 10.
  std::string open = "<g id=\"layer" + std::to_string(layer) + "\"";
  size_t start = svg.find(open);
  // An absent layer gives an empty string. A test that expects a piece in the layer then fails,
  // but one that expects a piece to be absent passes, so such a check needs a positive check on
  // the same layer beside it.
  if (start == std::string::npos) return std::string();
  // The body ends at the first closing tag after the start, which is right only while a layer
  // holds no group of its own; a nested group would cut the body short there. Without a closing
  // tag, the length computed below is so large that substr takes the rest of the text.
  size_t end = svg.find("</g>", start);
  return svg.substr(start, end - start);
}

int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  // The search resumes one byte after the last hit, not after the whole piece, so overlapping hits
  // count too: "aa" is found twice in "aaa".
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(PlotReader, SheetAtTrueSizeWithMillimetreViewBox) {
  std::string svg = convert(test_plot(""));
  // The size is given in centimetres and the viewBox in millimetres, so one unit of every path
  // below is 1 mm: 10 cm by 8 cm becomes 100 by 80.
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
  // Three groups are expected although layer 0 is left and entered again and no line is drawn on
  // layer 2: going back must not open a second group, and an empty layer keeps its own.
  EXPECT_EQ(occurrences(svg, "inkscape:groupmode=\"layer\""), 3);
  EXPECT_NE(svg.find("xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\""), std::string::npos);
  std::string layer0 = layer_body(svg, 0), layer1 = layer_body(svg, 1);
  // The pens serve as marks, one for each line statement. Pens 0 and 2 belong to the lines before
  // and after the visit to layer 1, and the first is drawn without any -setlayer, so layer 0 is
  // where a plot starts.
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
  // At 1:50 a metre is 2 cm on the sheet, so (1, 2) m moves 2 and 4 cm from the origin to (4, 5)
  // cm. System -1 takes the numbers as sheet centimetres from the lower left corner: (1, 2)
  // becomes 10 and 80 - 20 = 60 mm. In the last row, point 4 is defined under system 0 and used
  // under -1, and it must keep the place it had when it was defined.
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
  // The sheet points (1, 2), (3, 2) and (2, 4) cm become 10 60, 30 60 and 20 40 in the picture. #6
  // is used one line before @6 defines it, so a ring's references can be resolved only after its
  // later segments have been read; the last one leads back to #5 and closes the ring.
  std::string layer0 = layer_body(svg, 0);
  // The ring is the hatch's clip and the border drawn after it.
  EXPECT_NE(layer0.find("<clipPath id=\"area1\"><path clip-rule=\"evenodd\" d=\"M10 60L30 60L20 40L10 60Z\""),
            std::string::npos)
      << layer0;
  EXPECT_NE(layer0.find("clip-path=\"url(#area1)\""), std::string::npos) << layer0;
  EXPECT_NE(layer0.find("<path class=\"pen7\" d=\"M10 60L30 60L20 40L10 60Z\""), std::string::npos) << layer0;
  // The line comes after -closegroup and still finds points 7 and 5: points defined inside a ring
  // outlive both the ring and the group around it.
  EXPECT_NE(layer0.find("d=\"M20 40L10 60\""), std::string::npos) << layer0;
}

TEST(PlotReader, AnAreaWithoutAFillingTableShowsOnlyItsBorder) {
  // Without hatching the header writes no filling table at all.
  std::string svg = convert(test_plot(
      "-area / 0 3\n"
      "    3  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"
      "       0 ( / ( @2 1 0 ) #3 7 0 1 0 )\n"
      "       0 ( / ( @3 0 1 ) #1 7 0 1 0 )\n"));
  const std::string layer0 = layer_body(svg, 0);
  // No -setcoorsys is given, so the numbers show that system 0 applies from the start: (0, 0) m
  // lies at (2, 1) cm, which is 20 70, and (1, 0) m lies 2 cm further right at 40 70. The area
  // also stands outside any group, which is allowed.
  EXPECT_NE(layer0.find("<path class=\"pen7\" d=\"M20 70L40 70L20 50L20 70Z\""), std::string::npos) << svg;
  EXPECT_EQ(layer0.find("clip"), std::string::npos) << svg;
}

TEST(PlotReader, TextsAreDecodedFromCp850AndEscapedForXml) {
  struct Case {
    std::string cp850;
    std::string svg;
  };
  // Some literals are split in two because a \x escape swallows every hex digit after it: "\xE1"
  // followed directly by "e" would be read as the single escape \xE1E.
  const Case cases[] = {
      {"Gr\x94\xE1" "e \x84\x81\x8E\x99\x9A", "Gr\xC3\xB6\xC3\x9F" "e \xC3\xA4\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C"},
      {"erf. as < vorh. as & \"x\"", "erf. as &lt; vorh. as &amp; &quot;x&quot;"},
      {"\xF8 \xFD \xE6 \x9E \xF1", "\xC2\xB0 \xC2\xB2 \xC2\xB5 \xC3\x97 \xC2\xB1"},  // ° ² µ × ±
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string svg = convert(test_plot("-text / 1 20 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q(c.cp850) + "\n"));
    // The bracket before and the end tag after the text pin down the whole content of the line, so
    // nothing extra can slip in on either side. For the empty string this asks for an empty tspan,
    // not for none.
    EXPECT_NE(svg.find(">" + c.svg + "</tspan>"), std::string::npos) << svg;
  }
  // The title line and the layer names are CP850 too.
  std::string plot = test_plot("");
  // The 10 here and the 8 below are the byte lengths of the replaced texts, guillemets included,
  // and must change with them. If the test sheet no longer held such a text, find would return
  // npos and replace would throw std::out_of_range, so the test cannot pass unnoticed on an
  // unchanged sheet.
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
  // The first of the three strings is empty and still counts as a line; dropping it would move the
  // lines below it up. The check after this one shows that leading blanks are kept as well.
  EXPECT_EQ(occurrences(layer0, "<tspan "), 3);
  EXPECT_NE(layer0.find(">  Max: 30.25 kNm/m</tspan>"), std::string::npos) << layer0;
}

// One broken plot and the fault expected for it, used by both fault tables. The line counts from
// 1, as in PlotError, and the message is compared as raw CP850 bytes, which is why umlauts appear
// as escapes in the rows.
struct FaultCase {
  const char* name;
  std::string plot;
  long line;
  const char* message;  // a piece of the message
};

// Keeps what stands before the first occurrence of the marker; the rows then append their own
// broken lines. If the marker is not found, find gives npos and the whole plot comes back uncut.
std::string header_until(const std::string& plot, const char* marker) { return plot.substr(0, plot.find(marker)); }

TEST(PlotReader, FaultsAreReportedWithTheirLine) {
  const std::string good = test_plot("");
  // Faults in the header are given by their fixed line in the test sheet, those in the statements
  // relative to this line. A line added to the sheet's header shifts the fixed numbers after it.
  const long e = kFirstEntityLine;
  const FaultCase cases[] = {
      {"empty file", "", 1, "die Datei ist leer"},
      {"other format", "vorka-Linara (2.0)A\nx\n", 1, "keine Plotdatei"},
      {"only the first line", "vorka-Linara (1.0)A\n", 2, "endet nach ihrer ersten Zeile"},
      {"sheet width not a number", "vorka-Linara (1.0)A\nT\nwide 8.0\n", 3, "erwartet: die Blattbreite (cm), gefunden: 'wide'"},
      {"sheet height zero", "vorka-Linara (1.0)A\nT\n10.0 0.0\n", 3, "die Blatth\x94he muss positiv sein"},
      {"header ends early", "vorka-Linara (1.0)A\nT\n10.0 8.0\n1\n1001\n", 6, "gefunden: das Dateiende"},
      {"tables keyword missing", header_until(good, "*TABLES") + "-colors 1\n", 9, "erwartet: '*TABLES'"},
      {"table holds fewer entries", header_until(good, "-pens") + "-pens 3\n 0 0.25 0\n 1 0.5 1\n-linetypes 1\n", 17,
       "die Tabelle -pens k\x81ndigt 3 Eintr\x84ge an, enth\x84lt aber 2"},
      {"huge entry count", header_until(good, "-pens") + "-pens 2000000000\n 0 0.25 0\n*EOT\n", 16,
       "k\x81ndigt 2000000000 Eintr\x84ge an, enth\x84lt aber 1"},
      {"colour value beyond 255", header_until(good, " 3 0 200 0") + " 3 0 256 0\n", 13, "erwartet: ein Gr\x81nwert (0 bis 255), gefunden: '256' (gr\x94\xE1" "er als 255)"},
      {"pen with an unknown colour", header_until(good, " 2 0.50 2") + " 2 0.50 9\n" + good.substr(good.find(" 7 0.10 0")),
       17, "Farbe 9 steht nicht in der Farbtabelle"},
      {"entry with a field too few", header_until(good, " 2 0.50 2") + " 2 0.50\n", 17, "ein Stifteintrag braucht 3 Felder, dieser hat 2"},
      {"entry with a field too many", header_until(good, " 2 0.50 2") + " 2 0.50 2 1\n", 17, "ein Stifteintrag hat 3 Felder, dahinter steht '1'"},
      {"pen defined twice", header_until(good, " 2 0.50 2") + " 1 0.50 2\n", 17, "Stift 1 ist doppelt definiert"},
      {"filling with too few set fields", header_until(good, " 11  25") + " 11  25 2  1 1.0 1 0\n", 25,
       "F\x81llung 11 k\x81ndigt 2 Schraffurs\x84tze zu je vier Feldern an"},
      {"coordinate system of scale 0", header_until(good, "0 \xAE" "Bauteil") + "0 \xAE" "Bauteil\xAF 0 0 2 1 0 0 1 0 0 1\n",
       29, "der Ma\xE1stab eines Koordinatensystems muss positiv sein"},
      {"unknown table", header_until(good, "-pens") + "-widgets 1\n", 14, "erwartet: eine Tabellen\x81" "berschrift oder *EOT, gefunden: '-widgets'"},
      {"entities keyword missing", header_until(good, "*ENTITIES") + "-setlayer 0\n", 36, "erwartet: '*ENTITIES'"},
      {"truncated in the entities", header_until(test_plot("-opengroup\n"), "*EOI"), e + 1, "die Datei endet ohne *EOI"},
      {"unknown statement", test_plot("-circle 1 2 3\n"), e, "unbekannte Anweisung '-circle'"},
      {"two statements on one line", test_plot("-opengroup -closegroup\n"), e, "erwartet: eine Anweisung am Zeilenanfang, gefunden: '-closegroup'"},
      {"undefined point", test_plot("-line / #1 #2 0 0 1 0\n"), e, "Punkt #1 ist nicht definiert"},
      {"pen not in the table", test_plot("-line / ( / 0 0 ) ( / 1 1 ) 5 0 1 0\n"), e, "Stift 5 steht nicht in der Stifttabelle"},
      {"arc height not a number", test_plot("-line / ( / 0 0 ) ( / 1 1 ) 0 0 1 nan\n"), e, "erwartet: eine Bogenh\x94he, gefunden: 'nan'"},
      {"coordinate out of range", test_plot("-point @1 1e999 0\n"), e, "erwartet: eine Koordinate, gefunden: '1e999'"},
      {"coordinate beyond the sheet arithmetic", test_plot("-point @1 1e308 0\n"), e, "die x-Lage auf dem Blatt (cm) liegt au\xE1" "erhalb des Zeichenbereichs"},
      {"unknown layer", test_plot("-setlayer 7\n"), e, "Ebene 7 steht nicht in der Ebenentabelle"},
      {"unknown coordinate system", test_plot("-setcoorsys 3\n"), e, "Koordinatensystem 3 steht nicht in der Koordinatentabelle"},
      {"close without open", test_plot("-opengroup\n-closegroup\n-closegroup\n"), e + 2, "-closegroup ohne offene Gruppe"},
      {"group left open", test_plot("-opengroup\n-opengroup\n-closegroup\n"), e + 3, "bei *EOI sind noch 1 Gruppe(n) offen"},
      {"text line missing", test_plot("-text / 2 9 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"), e + 2,
       "erwartet: Textzeile 2 von 2 als \xAE\xAF-Zeichenkette, gefunden: '*EOI'"},
      {"huge text line count", test_plot("-text / 2000000000 9 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"),
       e + 2, "Textzeile 2 von 2000000000"},
      {"unknown font", test_plot("-text / 1 9 4 0 1 7 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"), e,
       "Schrift 4 steht nicht in der Schrifttabelle"},
      {"reference point 0", test_plot("-text / 1 9 0 0 1 0 0 0 0.0 1.3 0.0 0.0\n " + q("a") + "\n"), e,
       "erwartet: eine Bezugspunktkennzahl (1 bis 9), gefunden: '0' (kleiner als 1)"},
      {"string never closed",
       header_until(test_plot("-text / 1 9 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n \xAE" "abc\n\n"), "*EOI"), e + 1,
       "gefunden: eine \xAE-Zeichenkette, die nie geschlossen wird"},
      {"huge hole count", test_plot("-area / 2000000000 10\n 1 0 ( / ( / 0 0 ) ( / 1 1 ) 7 0 1 0 )\n"), e + 2,
       "erwartet: die Anzahl der Segmente eines Rings, gefunden: '*EOI'"},
      {"huge segment count", test_plot("-area / 0 10\n 2000000000 0 ( / ( / 0 0 ) ( / 1 1 ) 7 0 1 0 )\n-closegroup\n"),
       e + 2, "erwartet: ein Ringsegment '0 ( / ... )', gefunden: '-closegroup'"},
      {"ring segment not closed", test_plot("-area / 0 10\n 1 0 ( / ( / 0 0 ) ( / 1 1 ) 7 0 1 0\n"), e + 2,
       "erwartet: ')' am Ende des Ringsegments"},
      {"ring refers to an undefined point", test_plot("-area / 0 10\n 1 0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n"), e + 1,
       "Punkt #2 ist nicht definiert"},
      {"text after the end", test_plot("") + "-opengroup\n", e + 2, "die Datei geht nach *EOI weiter"},
  };
  for (const FaultCase& c : cases) {
    // Each plot runs a second time with CR LF line ends and must give the same line and message,
    // so a CR may neither count as a line nor turn up in the quoted text.
    for (const std::string& plot : {c.plot, with_crlf(c.plot)}) {
      SCOPED_TRACE(std::string(c.name) + (plot == c.plot ? "" : ", CR LF"));
      // Starting from a text that is not empty makes the last check mean something: the result is
      // empty only if convert_plot_text cleared it on the fault.
      std::string svg = "untouched";
      PlotError error;
      EXPECT_NE(convert_plot_text(plot, &svg, &error), 0);
      EXPECT_EQ(error.line, c.line) << error.message;
      EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
      EXPECT_TRUE(svg.empty());
    }
  }
}

// Every number that reaches a canvas is at most a billion in size: beyond,
// the drawing would hold numbers of hundreds of digits, or none at all
// ("inf"), where a canvas squares them. One row per table or statement that
// hands a number on.
TEST(PlotReader, NumbersBeyondTheDrawingRangeAreFaultsWithTheirLine) {
  const std::string good = test_plot("");
  const long e = kFirstEntityLine;
  // Changes one place in a fresh copy of the good sheet, so the rows do not affect each other.
  // Only the first occurrence is replaced, hence the long search texts with their blanks; a text
  // that is not found makes replace throw.
  auto with = [&good](const std::string& from, const std::string& to) {
    std::string plot = good;
    plot.replace(plot.find(from), from.size(), to);
    return plot;
  };
  // The six numbers are, in order, the x and y position, the rotation, the line spacing, and the x
  // and y offset. Each text row puts a single one of them out of range.
  auto text = [](const std::string& numbers) {
    return test_plot("-text / 1 9 0 0 1 7 " + numbers + "\n " + q("a") + "\n");
  };
  // The bound applies to the value as drawn, not only to the number as written. A scale of 1e-300
  // is small and positive, but 100 / N gives 1e302 cm per metre and is refused. A coordinate is
  // measured after its conversion to the sheet, so 2e9 fails under system -1, where nothing scales
  // it.
  const FaultCase cases[] = {
      {"sheet width", with("10.000000 8.000000", "1e300 8.0"), 3,
       "die Blattbreite (cm) liegt au\xE1" "erhalb des Zeichenbereichs (Betrag h\x94" "chstens 1e+09): 1e+300"},
      {"sheet height", with("10.000000 8.000000", "10.0 2e9"), 3, "die Blatth\x94he (cm) liegt au\xE1" "erhalb"},
      {"pen width", with(" 2 0.50 2", " 2 1e10 2"), 17, "eine Linienbreite (mm) liegt au\xE1" "erhalb"},
      {"character height", with(" 0 0 5.0 1.0", " 0 0 5e9 1.0"), 22, "die Zeichenh\x94he (mm) liegt au\xE1" "erhalb"},
      {"hatch spacing", with(" 11  25 1  1 1.0 1 0", " 11  25 1  1 1e12 1 0"), 25,
       "ein Linienabstand (mm) liegt au\xE1" "erhalb"},
      // The fuzzer's input, once a float-to-int overflow; the largest double,
      // once a tile of no size.
      {"hatch spacing of 5e53 mm",
       with(" 11  25 1  1 1.0 1 0", " 11  25 1  1 666666666666666666666666666666666666666666666666666661.0 1 0"), 25,
       "ein Linienabstand (mm) liegt au\xE1" "erhalb des Zeichenbereichs (Betrag h\x94" "chstens 1e+09): 6.66667e+53"},
      {"hatch spacing of the largest double", with(" 11  25 1  1 1.0 1 0", " 11  25 1  1 1.7e308 1 0"), 25,
       "ein Linienabstand (mm) liegt au\xE1" "erhalb"},
      {"scale of a system", with(" 50.000000 0 ", " 1e10 0 "), 29, "der Ma\xE1stab N von 1:N liegt au\xE1" "erhalb"},
      {"centimetres per metre of a system", with(" 50.000000 0 ", " 1e-300 0 "), 29,
       "die Zentimeter je Meter (100 / N) liegt au\xE1" "erhalb"},
      {"origin of a system", with("  2.000000  1.000000 ", "  -5e9  1.000000 "), 29,
       "die x-Lage des Ursprungs (cm) liegt au\xE1" "erhalb"},
      {"point", test_plot("-point @1 1e300 0\n"), e, "die x-Lage auf dem Blatt (cm) liegt au\xE1" "erhalb"},
      {"line end", test_plot("-line / ( / 0 0 ) ( / 1 1e300 ) 0 0 1 0\n"), e,
       "die y-Lage auf dem Blatt (cm) liegt au\xE1" "erhalb"},
      {"line end on the sheet", test_plot("-setcoorsys -1\n-line / ( / 0 0 ) ( / 2e9 0 ) 0 0 1 0\n"), e + 1,
       "die x-Lage auf dem Blatt (cm) liegt au\xE1" "erhalb"},
      {"arc height", test_plot("-line / ( / 0 0 ) ( / 1 1 ) 0 0 1 1e300\n"), e,
       "die Bogenh\x94he auf dem Blatt (cm) liegt au\xE1" "erhalb"},
      {"text position", text("1e300 0 0.0 1.3 0.0 0.0"), e, "die x-Lage auf dem Blatt (cm) liegt au\xE1" "erhalb"},
      {"text rotation", text("0 0 1e300 1.3 0.0 0.0"), e, "ein Drehwinkel (Grad) liegt au\xE1" "erhalb"},
      {"text line spacing", text("0 0 0.0 1e300 0.0 0.0"), e, "der Zeilenabstand (mm) liegt au\xE1" "erhalb"},
      {"text x offset", text("0 0 0.0 1.3 1e10 0.0"), e, "ein x-Versatz (cm) liegt au\xE1" "erhalb"},
      {"text y offset", text("0 0 0.0 1.3 0.0 -1e10"), e, "ein y-Versatz (cm) liegt au\xE1" "erhalb"},
      {"ring point", test_plot("-area / 0 10\n 1 0 ( / ( @1 0 0 ) ( / 1e300 0 ) 7 0 1 0 )\n"), e + 1,
       "die x-Lage auf dem Blatt (cm) liegt au\xE1" "erhalb"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string svg = "untouched";
    PlotError error;
    EXPECT_NE(convert_plot_text(c.plot, &svg, &error), 0);
    EXPECT_EQ(error.line, c.line) << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    EXPECT_TRUE(svg.empty());
  }
  // At the bound itself the plot is drawn.
  const std::string svg = convert(test_plot("-setcoorsys -1\n-line / ( / -1e9 0 ) ( / 1e9 1e9 ) 0 0 1 0\n"));
  // The bound itself is allowed and is measured in centimetres, before the step to millimetres:
  // 1e9 cm is drawn as 10000000000. The y value is counted from the top of the 80 mm sheet, so it
  // becomes 80 - 10000000000 = -9999999920. The numbers are written out in full, without an
  // exponent.
  EXPECT_NE(svg.find("d=\"M-10000000000 80L10000000000 -9999999920\""), std::string::npos) << svg;
}

// A plot written on Windows ends its lines with CR LF, also inside its
// strings; it draws the same picture as the plot written here.
TEST(PlotReader, CrLfPlotGivesTheSameSvg) {
  // Each row has line ends in a different place: between the strings of a text, inside one string,
  // and between the segments of two rings. In the area the 1 counts the holes, so the outline and
  // one more ring follow.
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
    // Two failed conversions could both leave an empty text and compare equal, so the comparison
    // needs this check first.
    ASSERT_FALSE(lf.empty());
    EXPECT_EQ(convert(with_crlf(c.plot)), lf);
  }
}

// A plot file produced piece by piece: the test sheet's head, `count` times
// one line, `count` times another, and the tail.
struct RepeatedLines {
  std::string head, first, second, tail;
  long count = 0;
  // This also selects the piece being read: -1 is the head, 0 to count - 1 are the first line,
  // count to 2 * count - 1 the second, 2 * count is the tail, and anything above is the end. The
  // default of 0 would skip the head, so the user of the struct must set -1.
  long emitted = 0;  // lines of first and second handed out so far
  size_t offset = 0; // inside the current piece
};

// Read callback for fopencookie: fills the buffer from the pieces and returns the number of bytes,
// where 0 means end of file. The position lives in the cookie, so the next call goes on exactly
// where this one stopped.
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
    // A piece may be cut by the end of the buffer. With 4 bytes of room left, "-opengroup\n" gives
    // 4 of its 11 bytes, offset stays at 4, and the next call delivers the other 7. Only a
    // finished piece moves emitted on.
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

// The hatch paths of an area of the whole 10 x 8 cm sheet filled with
// `filling`, one string per set; `plot` holds the filling.
std::vector<std::string> sheet_hatch(std::string plot, int filling) {
  // System -1 makes the corners (0, 0) to (10, 8) plain sheet centimetres, so the ring covers the
  // whole picture and no line is lost to a scale or an origin.
  const std::string area = "-setcoorsys -1\n-area / 0 " + std::to_string(filling) +
                           "\n    4  0 ( / ( @1 0 0 ) #2 7 0 1 0 )\n       0 ( / ( @2 10 0 ) #3 7 0 1 0 )\n"
                           "       0 ( / ( @3 10 8 ) #4 7 0 1 0 )\n       0 ( / ( @4 0 8 ) #1 7 0 1 0 )\n";
  plot.insert(plot.find("*EOI"), area);
  const std::string layer0 = layer_body(convert(plot), 0);
  std::vector<std::string> paths;
  // The hatch is recognised by its first attribute. The outline inside the clipPath begins with
  // clip-rule and the border with class, so neither is collected.
  for (size_t at = layer0.find("<path clip-path="); at != std::string::npos;
       at = layer0.find("<path clip-path=", at + 1)) {
    paths.push_back(layer0.substr(at, layer0.find("/>", at) - at));
  }
  return paths;
}

// A set may be any number of millimetres apart up to the bound of every
// drawn number. The spacings as drawn come from a tile as wide as the widest
// set; a tile up to half a metre keeps every set exact, and the widest set
// neither overflows the line count nor writes coordinates of hundreds of
// digits (the fuzzer's widths beyond the bound are faults, in the table of
// numbers out of range).
TEST(PlotReader, HatchSetsOfAnyWidthKeepTheHatchSmall) {
  struct Case {
    const char* wide;  // spacing of the vertical set, mm, beside a horizontal set 1 mm apart
    int fine_lines;    // lines of the horizontal set across the 80 mm sheet, or -1: at most a few
  } const cases[] = {
      {"400.0", 80},
      {"1000000000.0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wide);
    std::string plot = test_plot("");
    // The 12 is the length of the replaced line with its line end. The count rises from 4 to 5
    // along with the added entry, since a count that does not match its table is itself a fault.
    // Filling 8 has two sets, each starting with its set number and its spacing in millimetres: 3
    // is the horizontal set and 1 the vertical one.
    plot.replace(plot.find("-fillings 4\n"), 12,
                 std::string("-fillings 5\n  8 130 2  3 1.0 1 0  1 ") + c.wide + " 2 0\n");
    const std::vector<std::string> paths = sheet_hatch(plot, 8);
    ASSERT_GE(paths.size(), 1u);
    size_t size = 0;
    for (const std::string& p : paths) {
      size += p.size();
      EXPECT_EQ(p.find("inf"), std::string::npos) << p;
      EXPECT_EQ(p.find("nan"), std::string::npos) << p;
    }
    EXPECT_LT(size, 10000u);
    // Each hatch line starts with its own M, so this counts lines. At a spacing of 1 mm they lie
    // at 0.5, 1.5 and so on up to 79.5 mm, which makes 80 on the sheet.
    const int fine = occurrences(paths[0], "M");
    if (c.fine_lines > 0) {
      EXPECT_EQ(fine, c.fine_lines);
      // A set starts half a spacing in. For 400 mm that is 200 mm, beyond the 100 mm wide sheet,
      // so the vertical set leaves no path at all.
      EXPECT_EQ(paths.size(), 1u) << "the vertical lines, 400 mm apart, start 200 mm in";
    } else {
      // Beside a set a million metres wide the fine set is no longer drawn at its own spacing;
      // what matters here is that the output stays small and finite.
      EXPECT_LE(fine, 3);
    }
  }
}

// Set numbers count quarter turns modulo four, up to the largest an entry
// may give (one turn more than that once overflowed an int: the sanitizer
// build stops there).
TEST(PlotReader, TheLargestHatchSetNumberHatchesAsItsRemainder) {
  auto hatch = [](const std::string& set) {
    std::string plot = test_plot("");
    // The 13 is the length of the replaced text with its blanks, and only the set number within it
    // changes, so differing paths could come from nothing else.
    plot.replace(plot.find(" 13  55 1  3 "), 13, " 13  55 1  " + set + " ");
    return sheet_hatch(plot, 13);
  };
  const std::vector<std::string> horizontal = hatch("3");
  ASSERT_EQ(horizontal.size(), 1u);
  // The lines run 0.3 mm past both edges of the 100 mm wide sheet; the clip of the area cuts them
  // off.
  EXPECT_NE(horizontal[0].find("M-0.3 0.5L100.3 0.5"), std::string::npos) << horizontal[0];
  // 2147483647 is 4 * 536870911 + 3, so it must hatch just like set 3. Whole paths are compared,
  // not only the direction of the lines.
  EXPECT_EQ(hatch("2147483647"), horizontal);
}

TEST(PlotReader, TenMillionNestedGroupsAreOnlyCounted) {
  std::string plot = test_plot("");
  RepeatedLines lines;
  lines.head = plot.substr(0, plot.find("*EOI"));
  lines.first = "-opengroup\n";
  lines.second = "-closegroup\n";
  // The line comes after the last -closegroup, so finding it in the drawing shows that the reader
  // got through all the groups and still handles statements. Its start, (1, 1) cm, gives the M10
  // checked at the end.
  lines.tail = "-setcoorsys -1\n-line / ( / 1 1 ) ( / 2 2 ) 0 0 1 0\n*EOI\n";
  lines.count = 10000000;
  lines.emitted = -1;
  // Only the read function is set. Without a seek function the stream can be read only forwards,
  // and without a close function fclose leaves the cookie alone, so `lines` stays an ordinary
  // local that has to outlive the stream.
  cookie_io_functions_t io{};
  io.read = read_repeated;
  FILE* in = fopencookie(&lines, "r", io);
  ASSERT_NE(in, nullptr);
  SvgCanvas canvas;
  PlotError error;
  // convert_plot is called directly because convert_plot_text would need the plot in memory: 10
  // million times 11 and 12 bytes are about 230 MB, which here exist only one buffer at a time.
  EXPECT_EQ(convert_plot(in, &canvas, &error), 0) << error.line << ": " << error.message;
  fclose(in);
  EXPECT_NE(canvas.document().find("<path class=\"pen0\" d=\"M10 "), std::string::npos);
}

}  // namespace
