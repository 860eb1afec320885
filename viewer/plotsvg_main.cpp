// plotsvg_main.cpp — command line of plotsvg: one plot file in, one SVG out.
//
// plotconv does the same and more (PDF, PNG); plotsvg stays for the scripts
// and habits that call it, with its own help and messages. The steps both
// share are in plot_output.
#include <cstdio>
#include <string>
#include <vector>

#include "plot_output.h"
#include "program_args.h"
#include "program_options.h"
#include "svg_canvas.h"

namespace {

const char kUsage[] =
    "usage: plotsvg INPUT OUTPUT\n"
    "       plotsvg -h | --help | -V | --version\n"
    "Draws the plot file INPUT (as plotgen writes it) as the SVG picture OUTPUT,\n"
    "at the true size of its sheet. INPUT - reads standard input, OUTPUT - writes\n"
    "standard output. The plot's layers become layers of the picture.\n"
    "Exit status: 0 written, 1 the plot file is faulty or a file failed, 2 usage\n"
    "(not two file arguments, or an unknown option: another argument beginning with -).\n";

const ProgramHelp kHelp = {"plotsvg", kUsage};

}  // namespace

int main(int main_argc, char** main_argv) {
  ProgramArgs program;
  program_args(main_argc, main_argv, &program);
  const int answered = answer_options(kHelp, program.argc(), program.argv.data());
  if (answered != kRunOn) return answered;
  std::vector<std::string> args(program.text.begin() + (program.text.empty() ? 0 : 1), program.text.end());
  if (args.size() != 2) {
    fputs(kUsage, stderr);
    return 2;
  }
  SvgCanvas canvas;
  return convert_plot_file("plotsvg", args[0], args[1], &canvas);
}
