// main.cpp — plotprops: the plot settings editor.
#include "editor.h"
#include "program_args.h"
#include "program_options.h"
#include "vorkagui.h"

// Starts the plot settings editor from the command line. main gathers the arguments first, lets
// the help and version options answer, and hands control to run_editor only when they return
// kRunOn. The string table stands outside the anonymous namespace with C linkage, and its last
// row, 0 with a null text, marks the end.
extern "C" const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {
    {1, "1"}, {2, "Q5-ORVA - Ploteinstellungen"}, {7, "APL-ICON"}, {9, "640"}, {10, "480"}, {11, "prv.bmp"},
    {20, "window"},  // worked by a person: never headless (a window or a script)
    {0, nullptr},
};

namespace {

// Windows always has a window to open; elsewhere that takes a display.
#ifdef _WIN32
#define WITHOUT_WINDOW "Statt im Fenster"
#else
#define WITHOUT_WINDOW "Ohne Bildschirm (DISPLAY)"
#endif

// CP850, like every text of the program.
const char kUsage[] =
    "Aufruf: plotprops [Bauteilname]\n"
    "        plotprops -h | --help | -V | --version\n"
    "\n"
    "Bearbeitet die Ploteinstellungen der Bauteildatei (die ersten vier Zeichen\n"
    "des Bauteilnamens und .PPS) oder von " HELP_VARIABLE("DRAM") HELP_SEPARATOR "PLOTPROP.PPS, speichert sie und\n"
    "startet auf Wunsch KAPTOR, um vorhandene Pl\x84ne zu aktualisieren.\n"
    "\n"
    WITHOUT_WINDOW " wird es von einem Skript (VORKAGUI_SCRIPT) oder\n"
    "im Terminal (VORKAGUI_BACKEND=terminal) bedient.\n"
    "\n"
    "  -h, --help     diese Hilfe\n"
    "  -V, --version  die Programmversion\n"
    "\n"
    "Exit-Status: 0; 2 bei einer unbekannten Option (ein anderes Argument, das\n"
    "mit - beginnt).\n";

const ProgramHelp kHelp = {"plotprops", kUsage};

}  // namespace

int main(int argc, char** argv) {
  ProgramArgs args;
  program_args(argc, argv, &args);
  // Any result but kRunOn is already the exit status, by the usage text 0 after help or version
  // and 2 for an unknown option, so no page opens then.
  const int rc = answer_options(kHelp, args.argc(), args.argv.data());
  if (rc != kRunOn) return rc;
  return run_editor(args.argc(), args.argv.data());
}
