// plotconv_test.cpp — the plotconv command: formats, PDF pages as readers see
// them, pictures that agree across formats, texts inside their frames,
// faults and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_folder.h"
#include "test_sheet.h"
#include "test_support.h"

namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

const std::string kPlotconv = PLOTCONV_EXE;
const std::string kPlotgen = PLOTGEN_EXE;
const std::string kTestData = VIEWER_TESTDATA;
const std::string kExample = EXAMPLE_DIR;

std::string q(const std::string& text) { return "\xAE" + text + "\xAF"; }

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A test plot (test_sheet) on a sheet of another size.
std::string plot_on_sheet(double width, double height, const std::string& entities) {
  std::vector<std::string> lines = lines_of(test_sheet::test_plot(entities));
  lines[2] = std::to_string(width) + " " + std::to_string(height);
  std::string plot;
  for (const std::string& line : lines) plot += line + "\n";
  return plot;
}

// Runs plotgen on the basic example in `dir`, with the reinforcement plots'
// flags as given (bit 0: the difference reinforcement).
void make_example_plots(const TempDir& dir, const std::string& erfas_flags) {
  write_file(dir.file("MAKEPLOT.JOB"), read_file(kExample + "/MAKEPLOT.JOB").value_or(""));
  std::string settings = read_file(kExample + "/PLOTPROP.PPS").value_or("");
  size_t at = settings.find(" 4097\n");
  ASSERT_NE(at, std::string::npos) << "the example's #ERFAS flags moved";
  settings.replace(at + 1, 4, erfas_flags);
  write_file(dir.file("PLOTPROP.PPS"), settings);
  RunResult plotgen = testing_support::run_in(
      dir.path(), kPlotgen, {"Decke"}, testing_support::isolated_environment(dir.path(), testing_support::kTitleBlockNames));
  ASSERT_EQ(plotgen.exit_code, 0) << plotgen.out << plotgen.err;
}

// Sheet height from the third line of a plot file.
double sheet_height(const std::string& plot) {
  std::vector<std::string> lines = lines_of(plot);
  return lines.size() > 2 ? std::atof(lines[2].substr(lines[2].find(' ')).c_str()) : 0;
}

// The PDF rendered four times finer and averaged down: pdftoppm draws hatch
// lines thinner than a pixel a whole pixel wide, which would darken every
// filling at the resolution of the other pictures.
bool render_pdf_averaged(const std::string& pdf, double height, test_sheet::Picture* picture, std::string* error,
                         int dpi) {
  constexpr int kFiner = 2;
  test_sheet::Picture fine;
  if (!test_sheet::render_pdf(pdf, height, &fine, error, dpi * kFiner)) return false;
  *picture = test_sheet::averaged(fine, kFiner);
  return true;
}

// Converts `plot_name` in `dir` to `format` and renders the result as a
// picture at `dpi`; the reason in *skip when a renderer is missing.
bool picture_of(const TempDir& dir, const std::string& plot_name, const std::string& format, int dpi,
                test_sheet::Picture* picture, std::string* skip) {
  std::string out = plot_name + "." + format;
  std::vector<std::string> args = {plot_name, out};
  if (format == "png") args = {"--dpi", std::to_string(dpi), plot_name, out};
  if (format == "svg" && test_sheet::rsvg_convert().empty()) {
    *skip = "rsvg-convert not found on PATH (Debian package librsvg2-bin)";
    return false;
  }
  if (format == "pdf" && test_sheet::find_program("pdftoppm").empty()) {
    *skip = "pdftoppm not found on PATH (Debian package poppler-utils)";
    return false;
  }
  RunResult run = run_program(kPlotconv, args, {}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  double height = sheet_height(read_file(dir.file(plot_name)).value_or(""));
  std::string error;
  bool ok = format == "svg"   ? test_sheet::render(dir.file(out), height, picture, &error, dpi)
            : format == "pdf" ? render_pdf_averaged(dir.file(out), height, picture, &error, dpi)
                              : test_sheet::load_png(dir.file(out), height, dpi, picture, &error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

// The box of the base reinforcement is 42 mm wide (47 mm with the
// difference reinforcement); its text begins 4 mm in. Nothing may stand right
// of its right edge within 2 cm, and the text must be drawn. One case per
// plot, each rendered in three formats.
struct NoteBoxCase {
  const char* name;
  const char* flags;
  const char* first_line;
};

void PrintTo(const NoteBoxCase& c, std::ostream* out) { *out << c.name; }

class NoteBox : public ::testing::TestWithParam<NoteBoxCase> {};

TEST_P(NoteBox, TheNoteBoxOfTheReinforcementPlotHoldsItsText) {
  const NoteBoxCase& c = GetParam();
  TempDir dir;
  make_example_plots(dir, c.flags);
  std::string plot = read_file(dir.file("POS1_ASU.PLT")).value_or("");
  std::vector<std::string> lines = lines_of(plot);
  size_t text = 0;
  while (text < lines.size() && lines[text].rfind("-text / 5 ", 0) != 0) ++text;
  ASSERT_LT(text, lines.size()) << "no note box in the plot";
  ASSERT_NE(lines[text + 1].find(c.first_line), std::string::npos) << lines[text + 1];
  // Its corners: (X, YT), (X, Y), (XR, YT), (XR, Y), just before its four lines.
  double x = 0, yt = 0, y = 0, xr = 0;
  ASSERT_EQ(sscanf(lines[text - 8].c_str(), "-point @%*d %lf %lf", &x, &yt), 2);
  ASSERT_EQ(sscanf(lines[text - 7].c_str(), "-point @%*d %*f %lf", &y), 1);
  ASSERT_EQ(sscanf(lines[text - 6].c_str(), "-point @%*d %lf", &xr), 1);
  for (const char* format : {"svg", "pdf", "png"}) {
    SCOPED_TRACE(format);
    test_sheet::Picture picture;
    std::string skip;
    if (!picture_of(dir, "POS1_ASU.PLT", format, 200, &picture, &skip)) {
      if (!skip.empty()) std::cout << "[ note ] " << format << " not checked: " << skip << "\n";
      continue;
    }
    EXPECT_GT(picture.ink(x + 0.3, y + 0.1, xr - 0.1, yt - 0.1), 500);
    EXPECT_EQ(picture.ink(xr + 0.1, y + 0.05, xr + 2.0, yt - 0.05), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Plotconv, NoteBox,
                         ::testing::Values(NoteBoxCase{"BaseReinforcement", "4096", "Es werden ausschlie\xE1lich"},
                                           NoteBoxCase{"DifferenceReinforcement", "4097",
                                                       "Es wird die Differenzbewehrung"}),
                         [](const ::testing::TestParamInfo<NoteBoxCase>& c) { return std::string(c.param.name); });

TEST(Plotconv, APdfPageIsTheSheetAndReadersAcceptIt) {
  if (test_sheet::find_program("pdfinfo").empty() || test_sheet::find_program("qpdf").empty()) {
    GTEST_SKIP() << "pdfinfo or qpdf not found on PATH (Debian packages poppler-utils, qpdf)";
  }
  // An A1 sheet, a title with «» and a text line with umlauts and a « (a »
  // would end the string), both CP850.
  TempDir dir;
  std::string plot = plot_on_sheet(84.1, 59.4, "-setlayer 2\n-setcoorsys -1\n-text / 1 20 0 0 1 7 2 2 0 1.3 0 0\n" +
                                                     q("Gr\x94\xE1" "e \x84\x81 \xAE" "A") + "\n");
  std::vector<std::string> lines = lines_of(plot);
  lines[1] = "Decke \xAENord\xAF";
  plot.clear();
  for (const std::string& line : lines) plot += line + "\n";
  write_file(dir.file("a1.plt"), plot);
  RunResult run = run_program(kPlotconv, {"a1.plt", "a1.pdf"}, {}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  RunResult info = run_program(test_sheet::find_program("pdfinfo"), {"a1.pdf"}, {}, dir.path());
  ASSERT_EQ(info.exit_code, 0) << info.err;
  // 84.1 cm / 2.54 · 72 points.
  double width = 0, height = 0;
  size_t at = info.out.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info.out;
  ASSERT_EQ(sscanf(info.out.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << info.out;
  EXPECT_NEAR(width, 84.1 / 2.54 * 72, 0.01);
  EXPECT_NEAR(height, 59.4 / 2.54 * 72, 0.01);
  EXPECT_NE(info.out.find("Decke \u00abNord\u00bb"), std::string::npos) << info.out;
  RunResult check = run_program(test_sheet::find_program("qpdf"), {"--check", "a1.pdf"}, {}, dir.path());
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  RunResult text = run_program(test_sheet::find_program("pdftotext"), {"a1.pdf", "-"}, {}, dir.path());
  EXPECT_NE(text.out.find("Gr\u00f6\u00dfe \u00e4\u00fc \u00abA"), std::string::npos) << text.out;
}

// Pixels where two pictures of the same size differ clearly, against the
// pixels that carry ink in either.
void compare(const test_sheet::Picture& a, const test_sheet::Picture& b, int* differing, int* inked) {
  *differing = *inked = 0;
  for (int py = 0; py < a.height; ++py) {
    for (int px = 0; px < a.width; ++px) {
      const uint8_t* p = a.pixel(px, py);
      const uint8_t* r = b.pixel(px, py);
      int most = 0;
      bool ink = false;
      for (int k = 0; k < 3; ++k) {
        most = std::max(most, std::abs(p[k] - r[k]));
        ink = ink || p[k] < 224 || r[k] < 224;
      }
      if (ink) ++*inked;
      if (most > 96) ++*differing;
    }
  }
}

// The test sheet with arcs, hatched areas with a hole and texts, and the
// example's plots (hatched contour bands and their legend, a reinforcement
// plot); the same pixels but for a few per cent of the ink, in the PNG and in
// the PDF as pdftoppm renders it. One case per plot.
class LookAlike : public ::testing::TestWithParam<const char*> {};

TEST_P(LookAlike, APngAndAPdfLookLikeTheSvg) {
  const std::string name = GetParam();
  TempDir dir;
  if (name == "sheet.plt") {
    write_file(dir.file("sheet.plt"),
               test_sheet::test_plot("-setcoorsys -1\n-line / ( / 1 1 ) ( / 9 1 ) 1 0 1 1.5\n"
                                     "-area / 1 10\n    4  0 ( / ( @1 1 2 ) #2 7 0 1 0 )\n"
                                     "       0 ( / ( @2 5 2 ) #3 7 0 1 0 )\n       0 ( / ( @3 5 6 ) #4 7 0 1 0 )\n"
                                     "       0 ( / ( @4 1 6 ) #1 7 0 1 0 )\n"
                                     "    4  0 ( / ( @5 2 3 ) #6 7 0 1 0 )\n       0 ( / ( @6 4 3 ) #7 7 0 1 0 )\n"
                                     "       0 ( / ( @7 4 5 ) #8 7 0 1 0 )\n       0 ( / ( @8 2 5 ) #5 7 0 1 0 )\n"
                                     "-area / 0 13\n    3  0 ( / ( @9 6 2 ) #10 7 0 1 0 )\n"
                                     "       0 ( / ( @10 9 2 ) #11 7 0 1 0 )\n       0 ( / ( @11 7.5 6 ) #9 7 0 1 0 )\n"
                                     "-setlayer 2\n-text / 2 20 0 0 1 5 5 7 15 1.3 0 0\n" +
                                     q("Stra\xE1" "e") + "\n" + q("Maxima") + "\n"));
  } else {
    make_example_plots(dir, "4097");
  }
  test_sheet::Picture svg, png, pdf;
  std::string skip;
  if (!picture_of(dir, name, "svg", 100, &svg, &skip) || !picture_of(dir, name, "png", 100, &png, &skip) ||
      !picture_of(dir, name, "pdf", 100, &pdf, &skip)) {
    if (!skip.empty()) GTEST_SKIP() << skip;
    return;
  }
  // The PNG pixel by pixel. The PDF by its tints, in squares of 4 x 4
  // pixels: pdftoppm lays hatch lines finer than a pixel on other pixels
  // than rsvg-convert does, though both draw the same lines.
  const test_sheet::Picture svg_tints = test_sheet::averaged(svg, 4), pdf_tints = test_sheet::averaged(pdf, 4);
  struct Pair {
    const test_sheet::Picture* mine;
    const test_sheet::Picture* theirs;
    const char* what;
  };
  for (const Pair& pair : {Pair{&png, &svg, "png"}, Pair{&pdf_tints, &svg_tints, "pdf"}}) {
    const test_sheet::Picture* mine = pair.mine;
    const test_sheet::Picture* theirs = pair.theirs;
    const char* what = pair.what;
    SCOPED_TRACE(what);
    // rsvg-convert rounds the sheet's size up to whole pixels, the PNG to
    // the nearest; both lay the sheet from the top left.
    ASSERT_NEAR(mine->width, theirs->width, 1);
    ASSERT_NEAR(mine->height, theirs->height, 1);
    int differing = 0, inked = 0;
    compare(*theirs, *mine, &differing, &inked);
    EXPECT_GT(inked, 50);
    EXPECT_LT(differing, inked * 0.04) << differing << " of " << inked << " inked pixels differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Plotconv, LookAlike, ::testing::Values("sheet.plt", "POS1_MX.PLT", "POS1_ASU.PLT"),
                         [](const ::testing::TestParamInfo<const char*>& plot) {
                           std::string name = plot.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(Plotconv, AHatchedAreaIsHatchedOnSheetsOfAnySize) {
  // An area with a hole, hatched, on sheets whose millimetres fall on and off
  // whole numbers: the band around the hole carries the hatching, the hole
  // stays empty.
  const double heights[] = {8.0, 40.2, 40.232964};
  const std::string area =
      "-setcoorsys -1\n-area / 1 10\n    4  0 ( / ( @1 2 2 ) #2 7 0 1 0 )\n"
      "       0 ( / ( @2 8 2 ) #3 7 0 1 0 )\n       0 ( / ( @3 8 6 ) #4 7 0 1 0 )\n"
      "       0 ( / ( @4 2 6 ) #1 7 0 1 0 )\n"
      "    4  0 ( / ( @5 4 3 ) #6 7 0 1 0 )\n       0 ( / ( @6 6 3 ) #7 7 0 1 0 )\n"
      "       0 ( / ( @7 6 5 ) #8 7 0 1 0 )\n       0 ( / ( @8 4 5 ) #5 7 0 1 0 )\n";
  for (double height : heights) {
    TempDir dir;
    write_file(dir.file("hatch.plt"), plot_on_sheet(54.0, height, area));
    for (const char* format : {"pdf", "png"}) {
      SCOPED_TRACE(std::string(format) + " on a sheet " + std::to_string(height) + " cm high");
      test_sheet::Picture picture;
      std::string skip;
      if (!picture_of(dir, "hatch.plt", format, 100, &picture, &skip)) {
        if (!skip.empty()) std::cout << "[ note ] " << format << " not checked: " << skip << "\n";
        continue;
      }
      // 1 x 3 cm left of the hole, some 4600 pixels: red lines 1 mm apart.
      EXPECT_GT(picture.ink(2.2, 2.2, 3.8, 5.8), 1500);
      EXPECT_EQ(picture.ink(4.2, 3.2, 5.8, 4.8), 0);
    }
  }
}

TEST(Plotconv, APngHasTheSheetAtItsResolution) {
  TempDir dir;
  write_file(dir.file("a4.plt"), plot_on_sheet(29.7, 21.0, ""));
  struct Case {
    std::vector<std::string> args;
    int width, height;  // pixels: cm / 2.54 · dpi, rounded
  };
  const Case cases[] = {
      {{"a4.plt", "a4.png"}, 1754, 1240},  // 150 dpi
      {{"--dpi", "72", "a4.plt", "a4.png"}, 842, 595},
      {{"--dpi=300", "a4.plt", "a4.png"}, 3508, 2480},
  };
  for (const Case& c : cases) {
    RunResult run = run_program(kPlotconv, c.args, {}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    test_sheet::Picture picture;
    std::string error;
    ASSERT_TRUE(test_sheet::load_png(dir.file("a4.png"), 21.0, 150, &picture, &error)) << error;
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

TEST(Plotconv, AFaultyPlotGetsItsLineAndLeavesNoFileInAnyFormat) {
  TempDir dir;
  // The text statement ends without its line.
  write_file(dir.file("cut.plt"), test_sheet::test_plot("-text / 1 2 0 0 1 7 0 0 0.0 1.3 0.0 0.0\n"));
  for (const char* format : {"svg", "pdf", "png", "dxf"}) {
    for (bool older : {false, true}) {
      SCOPED_TRACE(std::string(format) + (older ? ", older file" : ", new file"));
      std::string target = std::string("plot.") + format;
      if (older) write_file(dir.file(target), "older drawing");
      RunResult run = run_program(kPlotconv, {"cut.plt", target}, {}, dir.path());
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_NE(run.err.find("plotconv: cut.plt:" + std::to_string(test_sheet::kFirstEntityLine + 1) + ": "),
                std::string::npos)
          << run.err;
      if (older) {
        EXPECT_EQ(read_file(dir.file(target)).value_or(""), "older drawing");
      } else {
        EXPECT_FALSE(file_exists(dir.file(target)));
      }
      std::remove(dir.file(target).c_str());
    }
  }
}

TEST(Plotconv, CommandLine) {
  TempDir dir;
  const std::string plot = kTestData + "/area_hole.plt";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* out;  // piece of standard output, or ""
    const char* err;  // piece of standard error, or ""
  };
  const Case cases[] = {
      {{"--help"}, 0, "Aufruf: plotconv", ""},
      {{"--help"}, 0, "ein Bild in der wahren Größe des Blatts", ""},
      {{"--version"}, 0, "plotconv ", ""},
      {{}, 2, "", "Aufruf: plotconv"},
      {{plot}, 2, "", "Aufruf: plotconv"},
      {{"--frobnicate", plot, "out.pdf"}, 2, "", "--frobnicate"},
      {{plot, "out.txt"}, 2, "", "plotconv: die Endung von out.txt nennt kein Format"},
      {{plot, "out"}, 2, "", "die Endung von out nennt kein Format"},
      {{"--format", "tiff", plot, "out.pdf"}, 2, "", "plotconv: unbekanntes Format \"tiff\" (svg, pdf, png oder dxf)\n"},
      {{plot, "out.pdf", "--format"}, 2, "", "plotconv: --format verlangt einen Wert\n"},
      {{plot, "-"}, 2, "", "plotconv: für die Standardausgabe fehlt --format\n"},
      {{"--dpi", "abc", plot, "out.png"}, 2, "", "plotconv: --dpi verlangt eine ganze Zahl von 10 bis 2400, nicht \"abc\"\n"},
      {{"--dpi", "9", plot, "out.png"}, 2, "", "nicht \"9\""},
      {{"--dpi", "2401", plot, "out.png"}, 2, "", "nicht \"2401\""},
      {{"--dpi", "150x", plot, "out.png"}, 2, "", "nicht \"150x\""},
      {{"--dpi", "100", plot, "out.pdf"}, 2, "", "plotconv: --dpi gilt nur für PNG-Bilder, nicht für pdf\n"},
      {{"--dpi", "100", plot, "out.dxf"}, 2, "", "nicht für dxf"},
      {{"missing.plt", "out.pdf"}, 1, "", "plotconv: missing.plt: Datei nicht gefunden\n"},
      {{plot, "no/such/folder/out.pdf"}, 1, "",
       "plotconv: im Ordner von no/such/folder/out.pdf kann keine neue Datei angelegt werden: nicht geschrieben\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    RunResult run = run_program(kPlotconv, c.args, {}, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  std::string big = plot_on_sheet(118.9, 84.1, "");
  write_file(dir.file("a0.plt"), big);
  RunResult run = run_program(kPlotconv, {"--dpi", "2400", "a0.plt", "a0.png"}, {}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err.rfind("plotconv: a0.png kann nicht geschrieben werden: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("ein Bild von 112346 x 79465 Pixeln"), std::string::npos)
      << run.err;
  EXPECT_FALSE(file_exists(dir.file("a0.png")));
  // The format of standard output is named.
  RunResult streamed = run_program(kPlotconv, {"--format", "PDF", plot, "-"}, {}, dir.path());
  EXPECT_EQ(streamed.exit_code, 0) << streamed.err;
  EXPECT_EQ(streamed.out.rfind("%PDF-", 0), 0u);
  RunResult dxf = run_program(kPlotconv, {plot, "out.dxf"}, {}, dir.path());
  EXPECT_EQ(dxf.exit_code, 0) << dxf.err;
  const std::string drawing = read_file(dir.file("out.dxf")).value_or("");
  EXPECT_NE(drawing.find("  0\nSECTION\n  2\nHEADER\n"), std::string::npos);
  EXPECT_EQ(drawing.size() - std::min(drawing.size(), drawing.rfind("  0\nEOF\n")), 8u);
}

}  // namespace
