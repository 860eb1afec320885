// e2e_command_line_test.cpp — help, version and unknown options of the five
// programs, each run as a process.
//
// Every run has a job file with one plot in $TEMP and no display: a plotgen
// or plotprops that took an option for a component name would run and show
// itself on standard output or standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const std::string kVersion = Q5_VERSION;

struct Case {
  std::string exe;
  std::vector<std::string> args;
  int exit_code;
  std::string out;  // piece of standard output; "" when it must stay empty
  std::string err;  // piece of standard error; "" when it must stay empty
};

class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    write_file(dir_.file("MAKEPLOT.JOB"), "#JOB\n7 out.plt\n\xAET\xAF \xAE\xAF 0\n");
    write_file(dir_.file("lines.txt"), "eins\nzwei\n");
    fs::create_directory(dir_.file("empty"));
  }
  RunResult run(const Case& c) {
    const EnvChanges env = {{"TEMP", dir_.path()},         {"HOME", std::nullopt},
                            {"DRAM", std::nullopt},        {"DISPLAY", std::nullopt},
                            {"VORKAGUI_SCRIPT", std::nullopt}, {"VORKAGUI_BACKEND", "terminal"},
                            {"VORKAGUI_LAUNCH_DIR", dir_.file("empty")}};
    return run_program(c.exe, c.args, env, dir_.path(), "", 20);
  }
  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const RunResult r = run(c);
      std::string name = fs::path(c.exe).filename().string();
      for (const std::string& arg : c.args) name += " [" + arg + "]";
      EXPECT_EQ(r.exit_code, c.exit_code) << name << "\nout: " << r.out << "\nerr: " << r.err;
      if (c.out.empty()) {
        EXPECT_EQ(r.out, "") << name;
      } else {
        EXPECT_NE(r.out.find(c.out), std::string::npos) << name << "\nout: " << r.out;
      }
      if (c.err.empty()) {
        EXPECT_EQ(r.err, "") << name;
      } else {
        EXPECT_NE(r.err.find(c.err), std::string::npos) << name << "\nerr: " << r.err;
      }
    }
  }
  TempDir dir_;
};

TEST_F(CommandLine, HelpVersionAndUnknownOptions) {
  const std::string plotgen = PLOTGEN_EXE, plotprops = PLOTPROPS_EXE, plotsvg = PLOTSVG_EXE;
  const std::string prefixcat = PREFIXCAT_EXE, spawnstub = SPAWNSTUB_EXE;
  check({
      {plotgen, {"-h"}, 0, "Aufruf: plotgen [Bauteilname]", ""},
      {plotgen, {"--help"}, 0, "Pläne der Auftragsdatei", ""},
      {plotgen, {"-V"}, 0, "plotgen " + kVersion + "\n", ""},
      {plotgen, {"--version"}, 0, "plotgen " + kVersion + "\n", ""},
      {plotgen, {"DECKE1", "-h"}, 0, "Aufruf: plotgen", ""},
      {plotgen, {"-x"}, 2, "", "plotgen: unbekannte Option \"-x\" (Hilfe: plotgen --help)\n"},
      {plotgen, {"--"}, 2, "", "unbekannte Option \"--\""},
      {plotprops, {"-h"}, 0, "Aufruf: plotprops [Bauteilname]", ""},
      {plotprops, {"-V"}, 0, "plotprops " + kVersion + "\n", ""},
      {plotprops, {"--farbe"}, 2, "", "plotprops: unbekannte Option \"--farbe\""},
      {plotsvg, {"-h"}, 0, "usage: plotsvg", ""},
      {plotsvg, {"--version"}, 0, "plotsvg " + kVersion + "\n", ""},
      {plotsvg, {"-V", "a.plt"}, 0, "plotsvg " + kVersion + "\n", ""},
      {plotsvg, {"-o", "a.plt", "b.svg"}, 2, "", "plotsvg: unbekannte Option \"-o\""},
      // prefixcat and spawnstub take no options: every argument is plain, and
      // the usage line is prefixcat's whole help.
      {prefixcat, {"--help"}, 1, "", "prefix datei1 [datei2 ...]\n"},
      {prefixcat, {"-V"}, 1, "", "prefix datei1 [datei2 ...]\n"},
      {prefixcat, {"-h", "lines.txt"}, 0, "-heins\n-hzwei\n", ""},
      {prefixcat, {"--", "lines.txt"}, 0, "--eins\n--zwei\n", ""},
      {prefixcat, {"-x"}, 1, "", "prefix datei1 [datei2 ...]\n"},
      {spawnstub, {"--help"}, 255, "", "ist ein Starter"},
  });
}

// Without the program behind it the stub says which file it tried and what
// that file is for; a stub under another name hands an option on.
TEST_F(CommandLine, SpawnstubWithoutItsProgramAndUnderAnotherName) {
  const std::string stub = dir_.file("argecho");
  fs::create_symlink(SPAWNSTUB_EXE, stub);
  const std::string spawnstub = SPAWNSTUB_EXE;
  const std::string tried = dir_.file("empty") + "/spawnstub";
  check({
      {spawnstub, {"-x"}, 255, "", "Programm " + tried + " kann nicht gestartet werden"},
      {spawnstub, {"a"}, 255, "",
       "spawnstub: " + spawnstub + " ist ein Starter für das gleichnamige Programm spawnstub; es muss in "
       "$VORKAGUI_LAUNCH_DIR oder im Ordner real/ des Programmverzeichnisses liegen"},
  });
  fs::create_symlink(ARGECHO_EXE, dir_.file("empty/argecho"));
  check({{stub, {"--help"}, 0, "[" + stub + "]\n[--help]\n", ""},
         {stub, {"-V", "x"}, 0, "[" + stub + "]\n[-V]\n[x]\n", ""}});
}

}  // namespace
