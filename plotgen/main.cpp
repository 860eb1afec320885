// main.cpp — plotgen: makes the plot files listed in MAKEPLOT.JOB.
#include "job_loop.h"
#include "program_args.h"
#include "program_options.h"
#include "vorkagui.h"

// The entry with the null text closes the table, so a new text goes in front of it.
extern "C" const VorkaStringEntry VORKAGUI_STRING_TABLE[] = {
    {1, "1"}, {2, "ZEB - Planerstellung"}, {9, "309"}, {10, "178"}, {12, "165 151"}, {0, nullptr},
};

namespace {

// Where the job file is looked for (job_file.cpp): Windows sets no HOME of
// its own, and without one the user's profile folder stands in for it.
#define JOB_IN_TEMP HELP_VARIABLE("TEMP") HELP_SEPARATOR "MAKEPLOT.JOB"
#define JOB_IN_HOME HELP_VARIABLE("HOME") HELP_SEPARATOR "KOVE" HELP_SEPARATOR "MAKEPLOT.JOB"
#ifdef _WIN32
#define JOB_WITHOUT_HOME "Ohne %HOME% wird %USERPROFILE%\\KOVE\\MAKEPLOT.JOB gelesen.\n"
#else
#define JOB_WITHOUT_HOME ""
#endif

// CP850, like every text of the program.
const char kUsage[] =
    "Aufruf: plotgen [Bauteilname]\n"
    "        plotgen -h | --help | -V | --version\n"
    "\n"
    "Erzeugt die Pl\x84ne der Auftragsdatei " JOB_IN_TEMP " (sonst\n"
    JOB_IN_HOME "), je Auftrag eine Plotdatei. Die Ploteinstellungen\n"
    "kommen aus der Bauteildatei (die ersten vier Zeichen des Bauteilnamens und\n"
    ".PPS) oder aus " HELP_VARIABLE("DRAM") HELP_SEPARATOR "PLOTPROP.PPS. Auf einem Terminal nennt plotgen am Ende\n"
    "die Zahl der erstellten und der fehlgeschlagenen Pl\x84ne.\n"
    JOB_WITHOUT_HOME
    "\n"
    "  -h, --help     diese Hilfe\n"
    "  -V, --version  die Programmversion\n"
    "\n"
    "Exit-Status: 0, auch wenn Pl\x84ne fehlschlagen; 2 bei einer unbekannten\n"
    "Option (ein anderes Argument, das mit - beginnt).\n";

const ProgramHelp kHelp = {"plotgen", kUsage};

}  // namespace

// args stays alive until run_plotgen returns, because both calls below work on the argument array
// it holds rather than on the raw argv.
int main(int argc, char** argv) {
  ProgramArgs args;
  program_args(argc, argv, &args);
  // Options are answered before a job is touched. Any result other than kRunOn is already the exit
  // status, such as the 2 that the usage text names for an unknown option.
  const int rc = answer_options(kHelp, args.argc(), args.argv.data());
  if (rc != kRunOn) return rc;
  return run_plotgen(args.argc(), args.argv.data());
}
