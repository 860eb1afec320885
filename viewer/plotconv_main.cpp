// plotconv_main.cpp — command line of plotconv: one plot file in, one
// drawing out, as SVG, PDF, PNG or DXF.
//
// The format comes from the output's extension or from --format; each format
// is a row of kFormats with the canvas that draws it. Every canvas writes its
// file only once the whole plot was read, aside through the file layer
// (plot_output), so a faulty plot leaves no half-written drawing and an older
// one of the same name untouched. Help and messages are CP850 and leave
// through the console layer.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console.h"
#include "cp850.h"
#include "dxf_canvas.h"
#include "pdf_canvas.h"
#include "plot_output.h"
#include "program_args.h"
#include "program_options.h"
#include "svg_canvas.h"
#ifdef PLOTCONV_CAIRO
#include "cairo_canvas.h"
#endif

namespace {

// PNG pictures are drawn with cairo, which only the Linux build has; the
// help offers what the build can write.
#ifdef PLOTCONV_CAIRO
#define PLOTCONV_FORMATS "svg|pdf|png|dxf"
#define PLOTCONV_FORMAT_NAMES "svg, pdf, png oder dxf"
#define PLOTCONV_DPI " [--dpi N]"
#define PLOTCONV_EXTENSIONS "(.svg, .pdf, .png, .dxf)"
#define PLOTCONV_PNG_HELP                                                           \
  "  png  dieselbe Zeichnung als Bild mit N Punkten je Zoll (--dpi, 10 bis 2400,\n" \
  "       sonst 150)\n"
#define PLOTCONV_DPI_HELP "  --dpi N        die Aufl\x94sung eines PNG-Bilds in Punkten je Zoll\n"
#else
#define PLOTCONV_FORMATS "svg|pdf|dxf"
#define PLOTCONV_FORMAT_NAMES "svg, pdf oder dxf"
#define PLOTCONV_DPI ""
#define PLOTCONV_EXTENSIONS "(.svg, .pdf, .dxf)"
#define PLOTCONV_PNG_HELP ""
#define PLOTCONV_DPI_HELP ""
#endif

const char kUsage[] =
    "Aufruf: plotconv [--format " PLOTCONV_FORMATS "]" PLOTCONV_DPI " EINGABE AUSGABE\n"
    "        plotconv -h | --help | -V | --version\n"
    "\n"
    "Zeichnet die Plotdatei EINGABE (wie plotgen sie schreibt) als AUSGABE, im\n"
    "Format der Endung von AUSGABE " PLOTCONV_EXTENSIONS " oder in dem, das\n"
    "--format nennt:\n"
    "  svg  ein Bild in der wahren Gr\x94\xE1" "e des Blatts; die Ebenen des Plans werden\n"
    "       Ebenen des Bilds\n"
    "  pdf  eine Seite in der Gr\x94\xE1" "e des Blatts, ganz aus Vektoren: gedruckt bei\n"
    "       100 % im Ma\xE1stab des Plans\n"
    PLOTCONV_PNG_HELP
    "  dxf  zum Einf\x81gen des Plans in eine Zeichnung\n"
    "EINGABE - liest die Standardeingabe, AUSGABE - schreibt auf die\n"
    "Standardausgabe (dann mit --format). Eine Datei AUSGABE wird erst ersetzt,\n"
    "wenn die ganze Zeichnung geschrieben ist; ein Ordner, ein Ger\x84t, eine FIFO\n"
    "oder die Eingabe selbst als AUSGABE wird abgelehnt und bleibt unber\x81hrt.\n"
    "\n"
    "  --format F     das Format der Ausgabe: " PLOTCONV_FORMAT_NAMES "\n"
    PLOTCONV_DPI_HELP
    "  -h, --help     diese Hilfe\n"
    "  -V, --version  die Programmversion\n"
    "\n"
    "Exit-Status: 0 geschrieben; 1 die Plotdatei ist fehlerhaft, oder eine Datei\n"
    "wurde abgelehnt oder schlug fehl; 2 bei einem Aufruffehler (nicht zwei\n"
    "Dateien, eine unbekannte Option oder ein unbekanntes Format, ein falsches\n"
    "--dpi, ein Format, das diese Fassung nicht schreiben kann).\n";

const ProgramHelp kHelp = {"plotconv", kUsage};
constexpr int kDefaultDpi = 150;
constexpr long kMinDpi = 10, kMaxDpi = 2400;  // beyond, a sheet's picture outgrows memory

using CanvasFactory = std::unique_ptr<PlotCanvas> (*)(int dpi, const std::string& output);

// The plot's name in a drawing: the output's file name without folder and
// extension (UTF-8); empty for the standard output.
std::string plot_name(const std::string& output) {
  if (output == "-") return std::string();
  size_t start = output.find_last_of("/\\");
  std::string name = output.substr(start == std::string::npos ? 0 : start + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return cp850_to_utf8(native_to_cp850(name));
}

std::unique_ptr<PlotCanvas> make_svg(int, const std::string&) { return std::make_unique<SvgCanvas>(); }
std::unique_ptr<PlotCanvas> make_dxf(int, const std::string& output) {
  return std::make_unique<DxfCanvas>(plot_name(output));
}
std::unique_ptr<PlotCanvas> make_pdf(int, const std::string&) { return std::make_unique<PdfCanvas>(); }
#ifdef PLOTCONV_CAIRO
std::unique_ptr<PlotCanvas> make_png(int dpi, const std::string&) { return std::make_unique<CairoCanvas>(dpi); }
#endif

struct OutputFormat {
  const char* name;       // as --format takes it, and the file extension without its dot
  bool takes_dpi;         // a picture of pixels
  CanvasFactory make;     // null: this build cannot write the format
  const char* missing;    // why not, when `make` is null (CP850)
};

const OutputFormat kFormats[] = {
    {"svg", false, make_svg, nullptr},
    {"pdf", false, make_pdf, nullptr},
#ifdef PLOTCONV_CAIRO
    {"png", true, make_png, nullptr},
#else
    {"png", true, nullptr, "diese Fassung schreibt kein PNG (es entsteht mit cairo, das der Windows-Fassung fehlt)"},
#endif
    {"dxf", false, make_dxf, nullptr},
};

const OutputFormat* format_named(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const OutputFormat& f : kFormats) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// The format of an output file from its extension; null when it has none
// that names a format.
const OutputFormat* format_of_file(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return nullptr;
  return format_named(path.substr(dot + 1));
}

// `message` is CP850; what the user typed in it is converted by the caller.
int usage_error(const std::string& message) {
  write_cp850(stderr, "plotconv: " + message + "\n");
  return 2;
}

// An argument as a message shows it.
std::string typed(const std::string& argument) { return "\"" + native_to_cp850(argument) + "\""; }

struct Request {
  std::vector<std::string> files;
  std::string format;  // empty: from the output's extension
  std::string dpi;     // empty: the default
};

// The value of an option given as "--name value" or "--name=value"; false
// when `arg` is not that option. A missing value leaves *missing set.
bool option_value(const std::vector<std::string>& args, size_t* i, const std::string& name, std::string* value,
                  bool* missing) {
  const std::string& arg = args[*i];
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    *value = arg.substr(name.size() + 1);
    return true;
  }
  if (arg != name) return false;
  if (*i + 1 >= args.size()) {
    *missing = true;
  } else {
    *value = args[++*i];
  }
  return true;
}

}  // namespace

int main(int main_argc, char** main_argv) {
  ProgramArgs program;
  program_args(main_argc, main_argv, &program);
  const std::vector<std::string>& args = program.text;
  Request request;
  for (size_t i = 1; i < args.size(); ++i) {
    bool missing = false;
    if (option_value(args, &i, "--format", &request.format, &missing) ||
        option_value(args, &i, "--dpi", &request.dpi, &missing)) {
      if (missing) return usage_error(native_to_cp850(args[i]) + " verlangt einen Wert");
      continue;
    }
    const int answered = answer_option(kHelp, args[i].c_str());
    if (answered != kRunOn) return answered;
    request.files.push_back(args[i]);
  }
  if (request.files.size() != 2) {
    write_cp850(stderr, kUsage);
    return 2;
  }
  const std::string& output = request.files[1];
  const OutputFormat* format = nullptr;
  if (!request.format.empty()) {
    format = format_named(request.format);
    if (format == nullptr) return usage_error("unbekanntes Format " + typed(request.format) + " (svg, pdf, png oder dxf)");
  } else if (output == "-") {
    return usage_error("f\x81r die Standardausgabe fehlt --format");
  } else {
    format = format_of_file(output);
    if (format == nullptr) {
      return usage_error("die Endung von " + native_to_cp850(output) +
                         " nennt kein Format (.svg, .pdf, .png oder .dxf); --format nennt es");
    }
  }
  if (format->make == nullptr) return usage_error(std::string(format->name) + ": " + format->missing);
  int dpi = kDefaultDpi;
  if (!request.dpi.empty()) {
    if (!format->takes_dpi) return usage_error(std::string("--dpi gilt nur f\x81r PNG-Bilder, nicht f\x81r ") + format->name);
    char* end = nullptr;
    long value = std::strtol(request.dpi.c_str(), &end, 10);
    if (*end != '\0' || end == request.dpi.c_str() || value < kMinDpi || value > kMaxDpi) {
      return usage_error("--dpi verlangt eine ganze Zahl von " + std::to_string(kMinDpi) + " bis " +
                         std::to_string(kMaxDpi) + ", nicht " + typed(request.dpi));
    }
    dpi = static_cast<int>(value);
  }
  std::unique_ptr<PlotCanvas> canvas = format->make(dpi, output);
  return convert_plot_file("plotconv", request.files[0], output, canvas.get());
}
