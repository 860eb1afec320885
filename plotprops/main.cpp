// main.cpp — plotprops: the plot settings editor.
#include <cstdio>
#include <cstring>

#include "editor.h"
#include "vorkagui.h"

extern "C" const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {
    {1, "1"}, {2, "Q5-ORVA - Ploteinstellungen"}, {7, "APL-ICON"}, {9, "640"}, {10, "480"}, {11, "prv.bmp"},
    {20, "window"},  // worked by a person: never headless (a window or a script)
    {0, nullptr},
};

namespace {

const char kUsage[] =
    "Aufruf: plotprops [Bauteilname]\n"
    "\n"
    "Bearbeitet die Ploteinstellungen der Bauteildatei (die ersten vier Zeichen\n"
    "des Bauteilnamens und .PPS) oder von $DRAM/PLOTPROP.PPS, speichert sie und\n"
    "startet auf Wunsch KAPTOR, um vorhandene Pl\xC3\xA4ne zu aktualisieren.\n"
    "\n"
    "Ohne Bildschirm (DISPLAY) wird es von einem Skript (VORKAGUI_SCRIPT) oder\n"
    "im Terminal (VORKAGUI_BACKEND=terminal) bedient.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("plotprops %s\n", Q5_VERSION);
    return 0;
  }
  return run_editor(argc, argv);
}
