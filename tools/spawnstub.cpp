// spawnstub.cpp — a stub program: hands its name and command line to ZEBSpawnv_.
//
// The GUI layer's launcher mode starts the real program this stub stands for
// (see tools/README.md) and waits for it; its result is our exit code as it
// stands. A failure (-1) is seen by the parent as exit status 255.
//
// The command line belongs to the real program: a stub named KAPTOR hands
// "KAPTOR --help" on. Only under its own name, where it stands for no
// program, does the stub take its first argument as -h/--help or
// -V/--version.
#include <cstdio>
#include <cstring>
#include <string>

#include "cp850.h"
#include "program_options.h"
#include "vorkagui.h"

namespace {

constexpr int kSpawnLauncher = 4194304;  // ZEBSpawnv_ mode: start the program behind a stub and wait

// CP850, like every text of the programs.
const char kUsage[] =
    "Aufruf: Programmname [Argumente]   (spawnstub unter dem Namen des Programms)\n"
    "        spawnstub -h | --help | -V | --version\n"
    "\n"
    "spawnstub ist ein Starter. Unter dem Namen eines Programms kopiert oder\n"
    "verlinkt, startet er das gleichnamige Programm aus $VORKAGUI_LAUNCH_DIR, sonst\n"
    "aus dem Ordner real/ im Programmverzeichnis, mit allen Argumenten unver\x84ndert,\n"
    "wartet darauf und endet mit dessen Exit-Status. Nur unter dem Namen spawnstub\n"
    "gilt das erste Argument als Option; sonst geh\x94ren alle Argumente dem Programm.\n"
    "\n"
    "Exit-Status: der des gestarteten Programms; 255, wenn es nicht gestartet\n"
    "werden kann.\n";

const ProgramHelp kHelp = {"spawnstub", kUsage};

const char* base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// The launcher's own line names the path it tried; this one says what that
// file is for, which a stub started by mistake (or the program missing from
// real/) otherwise leaves a puzzle.
void explain_missing_program(const char* stub) {
  // The names are the console's own bytes; only our text is CP850.
  std::fprintf(stderr, "spawnstub: %s ist ein Starter%s%s; es muss in $VORKAGUI_LAUNCH_DIR oder im Ordner "
               "real/ des Programmverzeichnisses liegen und startbar sein (spawnstub --help).\n",
               stub, cp850_to_utf8(" f\x81r das gleichnamige Programm ").c_str(), base_name(stub));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && argv[0] != nullptr && std::strcmp(base_name(argv[0]), "spawnstub") == 0) {
    const OptionKind kind = option_kind(argv[1]);
    if (kind == kHelpOption || kind == kVersionOption) return answer_option(kHelp, argv[1]);
  }
  const int rc = ZEBSpawnv_(kSpawnLauncher, argv[0], argv);
  if (rc < 0 && argv[0] != nullptr) explain_missing_program(argv[0]);
  return rc;
}
