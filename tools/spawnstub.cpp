// spawnstub.cpp — a stub program: hands its name and command line to ZEBSpawnv_.
//
// The GUI layer's launcher mode starts the real program this stub stands for
// (see tools/README.md) and waits for it; its result is our exit code as it
// stands. A failure (-1) is seen by the parent as exit status 255.
//
// The command line belongs to the real program and is never looked at: a stub
// named KAPTOR hands "KAPTOR --help" on.
#include <cstdio>
#include <cstring>
#include <string>

#include "console.h"
#include "cp850.h"
#include "program_args.h"
#include "vorkagui.h"

namespace {

constexpr int kSpawnLauncher = 4194304;  // ZEBSpawnv_ mode: start the program behind a stub and wait

const char* base_name(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
#ifdef _WIN32
    if (*p == '\\' || *p == ':') base = p + 1;
#endif
    if (*p == '/') base = p + 1;
  }
  return base;
}

// The launcher's own line names the path it tried; this one says what that
// file is for, which a stub started by mistake (or the program missing from
// real/) otherwise leaves a puzzle.
void explain_missing_program(const char* stub) {
#ifdef _WIN32
  // The arguments arrive in CP850, as our own text.
  write_cp850(stderr, std::string("spawnstub: ") + stub + " ist ein Starter f\x81r das gleichnamige Programm " +
                          base_name(stub) + "; es muss in %VORKAGUI_LAUNCH_DIR% oder im Ordner real\\ des "
                          "Programmverzeichnisses liegen und startbar sein.\n");
#else
  // The names are the console's own bytes; only our text is CP850.
  std::fprintf(stderr, "spawnstub: %s ist ein Starter%s%s; es muss in $VORKAGUI_LAUNCH_DIR oder im Ordner "
               "real/ des Programmverzeichnisses liegen und startbar sein.\n",
               stub, cp850_to_utf8(" f\x81r das gleichnamige Programm ").c_str(), base_name(stub));
#endif
}

}  // namespace

int main(int argc, char** main_argv) {
  ProgramArgs native;
  program_args(argc, main_argv, &native);
  // The spawn function takes the GUI layer's text.
  ProgramArgs args;
  program_args_for_gui(native.argc(), native.argv.data(), &args);
  char** argv = args.argv.data();
  const int rc = ZEBSpawnv_(kSpawnLauncher, argv[0], argv);
  if (rc < 0 && argv[0] != nullptr) explain_missing_program(argv[0]);
  return rc;
}
