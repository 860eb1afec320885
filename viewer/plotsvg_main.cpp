// plotsvg_main.cpp — command line of plotsvg: one plot file in, one SVG out.
//
// plotconv does the same and more (PDF, PNG, DXF); plotsvg stays for the
// scripts and habits that call it, with its own help. The steps both share,
// and their messages, are in plot_output.
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "plot_output.h"
#include "program_args.h"
#include "program_options.h"
#include "svg_canvas.h"

namespace {

const char kUsage[] =
    "Aufruf: plotsvg EINGABE AUSGABE\n"
    "        plotsvg -h | --help | -V | --version\n"
    "\n"
    "Zeichnet die Plotdatei EINGABE (wie plotgen sie schreibt) als SVG-Bild\n"
    "AUSGABE, in der wahren Gr\x94\xE1" "e ihres Blatts; die Ebenen des Plans werden\n"
    "Ebenen des Bilds. EINGABE - liest die Standardeingabe, AUSGABE - schreibt\n"
    "auf die Standardausgabe. Eine Datei AUSGABE wird erst ersetzt, wenn das\n"
    "ganze Bild geschrieben ist; ein Ordner, ein Ger\x84t, eine FIFO oder die\n"
    "Eingabe selbst als AUSGABE wird abgelehnt und bleibt unber\x81hrt. plotconv\n"
    "kann dasselbe und mehr (PDF, PNG, DXF).\n"
    "\n"
    "  -h, --help     diese Hilfe\n"
    "  -V, --version  die Programmversion\n"
    "\n"
    "Exit-Status: 0 geschrieben; 1 die Plotdatei ist fehlerhaft, oder eine Datei\n"
    "wurde abgelehnt oder schlug fehl; 2 bei einem Aufruffehler (nicht zwei\n"
    "Dateien, oder eine unbekannte Option: ein anderes Argument, das mit -\n"
    "beginnt).\n";

const ProgramHelp kHelp = {"plotsvg", kUsage};

}  // namespace

int main(int main_argc, char** main_argv) {
  ProgramArgs program;
  program_args(main_argc, main_argv, &program);
  const int answered = answer_options(kHelp, program.argc(), program.argv.data());
  if (answered != kRunOn) return answered;
  std::vector<std::string> args(program.text.begin() + (program.text.empty() ? 0 : 1), program.text.end());
  if (args.size() != 2) {
    write_cp850(stderr, kUsage);
    return 2;
  }
  SvgCanvas canvas;
  return convert_plot_file("plotsvg", args[0], args[1], &canvas);
}
