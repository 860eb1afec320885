// plotconv_main.cpp — command line of plotconv: one plot file in, one
// drawing out, as SVG, PDF, PNG or DXF.
//
// The format comes from the output's extension or from --format; each format
// is a row of kFormats with the canvas that draws it. Every canvas writes its
// file only once the whole plot was read, through a temporary file beside
// the target (plot_output), so a faulty plot leaves no half-written drawing
// and an older one of the same name untouched.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
#define PLOTCONV_DPI " [--dpi N]"
#define PLOTCONV_EXTENSIONS "(.svg, .pdf, .png, .dxf)"
#define PLOTCONV_PNG_HELP                                                        \
  "  png  the same drawing as a picture of --dpi N dots per inch (default 150,\n" \
  "       from 10 to 2400)\n"
#else
#define PLOTCONV_FORMATS "svg|pdf|dxf"
#define PLOTCONV_DPI ""
#define PLOTCONV_EXTENSIONS "(.svg, .pdf, .dxf)"
#define PLOTCONV_PNG_HELP ""
#endif

const char kUsage[] =
    "usage: plotconv [--format " PLOTCONV_FORMATS "]" PLOTCONV_DPI " INPUT OUTPUT\n"
    "       plotconv -h | --help | -V | --version\n"
    "Draws the plot file INPUT (as plotgen writes it) as OUTPUT, in the format of\n"
    "OUTPUT's extension " PLOTCONV_EXTENSIONS " or the one --format names.\n"
    "  svg  a picture at the true size of the sheet; the plot's layers become\n"
    "       layers of the picture\n"
    "  pdf  one page of the sheet's size, all vector: prints 1:1 at 100 %\n"
    PLOTCONV_PNG_HELP
    "  dxf  for inserting the plot into a drawing\n"
    "INPUT - reads standard input, OUTPUT - writes standard output (with --format).\n"
    "Exit status: 0 written, 1 the plot file is faulty or a file failed, 2 usage\n"
    "(not two file arguments, an unknown option or format, a bad --dpi, a format\n"
    "this build cannot write).\n";

const ProgramHelp kHelp = {"plotconv", kUsage};
constexpr int kDefaultDpi = 150;
constexpr long kMinDpi = 10, kMaxDpi = 2400;  // beyond, a sheet's picture outgrows memory

using CanvasFactory = std::unique_ptr<PlotCanvas> (*)(int dpi);

std::unique_ptr<PlotCanvas> make_svg(int) { return std::make_unique<SvgCanvas>(); }
std::unique_ptr<PlotCanvas> make_dxf(int) { return std::make_unique<DxfCanvas>(); }
std::unique_ptr<PlotCanvas> make_pdf(int) { return std::make_unique<PdfCanvas>(); }
#ifdef PLOTCONV_CAIRO
std::unique_ptr<PlotCanvas> make_png(int dpi) { return std::make_unique<CairoCanvas>(CairoOutput::kPng, dpi); }
#endif

struct OutputFormat {
  const char* name;       // as --format takes it, and the file extension without its dot
  bool takes_dpi;         // a picture of pixels
  CanvasFactory make;     // null: this build cannot write the format
  const char* missing;    // why not, when `make` is null
};

const OutputFormat kFormats[] = {
    {"svg", false, make_svg, nullptr},
    {"pdf", false, make_pdf, nullptr},
#ifdef PLOTCONV_CAIRO
    {"png", true, make_png, nullptr},
#else
    {"png", true, nullptr, "this build has no PNG output (it is made with cairo, which the Windows build lacks)"},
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

int usage_error(const std::string& message) {
  fprintf(stderr, "plotconv: %s\n", message.c_str());
  return 2;
}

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
      if (missing) return usage_error(args[i] + " wants a value");
      continue;
    }
    const int answered = answer_option(kHelp, args[i].c_str());
    if (answered != kRunOn) return answered;
    request.files.push_back(args[i]);
  }
  if (request.files.size() != 2) {
    fputs(kUsage, stderr);
    return 2;
  }
  const std::string& output = request.files[1];
  const OutputFormat* format = nullptr;
  if (!request.format.empty()) {
    format = format_named(request.format);
    if (format == nullptr) return usage_error("unknown format '" + request.format + "' (svg, pdf, png or dxf)");
  } else if (output == "-") {
    return usage_error("standard output needs --format");
  } else {
    format = format_of_file(output);
    if (format == nullptr) {
      return usage_error("cannot tell the format of " + output + " (.svg, .pdf, .png or .dxf); name one with --format");
    }
  }
  if (format->make == nullptr) return usage_error(std::string(format->name) + ": " + format->missing);
  int dpi = kDefaultDpi;
  if (!request.dpi.empty()) {
    if (!format->takes_dpi) return usage_error(std::string("--dpi is for PNG pictures, not ") + format->name);
    char* end = nullptr;
    long value = std::strtol(request.dpi.c_str(), &end, 10);
    if (*end != '\0' || end == request.dpi.c_str() || value < kMinDpi || value > kMaxDpi) {
      return usage_error("--dpi wants a whole number from " + std::to_string(kMinDpi) + " to " +
                         std::to_string(kMaxDpi) + ", not '" + request.dpi + "'");
    }
    dpi = static_cast<int>(value);
  }
  std::unique_ptr<PlotCanvas> canvas = format->make(dpi);
  return convert_plot_file("plotconv", request.files[0], output, canvas.get());
}
