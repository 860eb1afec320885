// main.cpp — plotgen: makes the plot files listed in MAKEPLOT.JOB.
#include <cstdio>
#include <cstring>

#include "job_loop.h"
#include "vorkagui.h"

extern "C" const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {
    {1, "1"}, {2, "ZEB - Planerstellung"}, {9, "309"}, {10, "178"}, {12, "165 151"}, {0, nullptr},
};

namespace {

const char kUsage[] =
    "Aufruf: plotgen [Bauteilname]\n"
    "\n"
    "Erzeugt die Pl\xC3\xA4ne der Auftragsdatei $TEMP/MAKEPLOT.JOB (sonst\n"
    "$HOME/KOVE/MAKEPLOT.JOB), je Auftrag eine Plotdatei. Die Ploteinstellungen\n"
    "kommen aus der Bauteildatei (die ersten vier Zeichen des Bauteilnamens und\n"
    ".PPS) oder aus $DRAM/PLOTPROP.PPS.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("plotgen %s\n", Q5_VERSION);
    return 0;
  }
  return run_plotgen(argc, argv);
}
