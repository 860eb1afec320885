// plotsvg_main.cpp — command line of plotsvg: one plot file in, one SVG out.
//
// The SVG is first written to a temporary file beside the target and renamed
// onto it only when everything succeeded, so a failed run leaves no half-written
// picture behind and an older picture of the same name untouched.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plot_svg.h"
#include "program_options.h"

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

void report(const char* input, const PlotError& error) {
  if (error.line > 0) {
    fprintf(stderr, "plotsvg: %s:%ld: %s\n", input, error.line, error.message.c_str());
  } else {
    fprintf(stderr, "plotsvg: %s: %s\n", input, error.message.c_str());
  }
}

// Writes the canvas to `target` through a temporary file in the same folder.
int write_atomically(const SvgCanvas& canvas, const std::string& target) {
  std::string pattern = target + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    fprintf(stderr, "plotsvg: cannot create a file beside %s: %s\n", target.c_str(), strerror(errno));
    return 1;
  }
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // as an ordinary new file would get, not mkstemp's 0600
  FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    close(fd);
    unlink(name.data());
    fprintf(stderr, "plotsvg: cannot write %s: %s\n", name.data(), strerror(errno));
    return 1;
  }
  bool ok = canvas.write(out);
  ok = fflush(out) == 0 && ok;
  int saved = errno;
  ok = fclose(out) == 0 && ok;
  if (!ok) {
    unlink(name.data());
    fprintf(stderr, "plotsvg: cannot write %s: %s\n", target.c_str(), strerror(saved != 0 ? saved : errno));
    return 1;
  }
  if (rename(name.data(), target.c_str()) != 0) {
    saved = errno;
    unlink(name.data());
    fprintf(stderr, "plotsvg: cannot create %s: %s\n", target.c_str(), strerror(saved));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int answered = answer_options(kHelp, argc, argv);
  if (answered != kRunOn) return answered;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 2) {
    fputs(kUsage, stderr);
    return 2;
  }
  const std::string& input = args[0];
  const std::string& output = args[1];
  bool from_stdin = input == "-";
  const char* shown_input = from_stdin ? "<stdin>" : input.c_str();
  FILE* in = from_stdin ? stdin : fopen(input.c_str(), "rb");
  if (in == nullptr) {
    fprintf(stderr, "plotsvg: cannot open %s: %s\n", input.c_str(), strerror(errno));
    return 1;
  }
  std::unique_ptr<SvgCanvas> canvas;
  PlotError error;
  int rc = convert_plot(in, &canvas, &error);
  if (!from_stdin) fclose(in);
  if (rc != 0) {
    report(shown_input, error);
    return 1;
  }
  if (output == "-") {
    // Nothing reaches standard output before the whole plot file was read.
    bool ok = canvas->write(stdout);
    ok = fflush(stdout) == 0 && ok;
    if (!ok) {
      fprintf(stderr, "plotsvg: cannot write standard output: %s\n", strerror(errno));
      return 1;
    }
    return 0;
  }
  return write_atomically(*canvas, output);
}
