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

#include "run_folder.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A stub that cannot start its program returns -1: exit status 255 on
// Linux, exit code -1 on Windows.
#ifdef _WIN32
constexpr int kStubFailed = -1;
const std::string kExe = ".exe";
const std::string kLaunchPlaces = "%VORKAGUI_LAUNCH_DIR% oder im Ordner real\\ des Programmverzeichnisses liegen";
#else
constexpr int kStubFailed = 255;
const std::string kExe;
const std::string kLaunchPlaces = "$VORKAGUI_LAUNCH_DIR oder im Ordner real/ des Programmverzeichnisses liegen";
#endif

// A program under another name: a link on Linux, a copy on Windows, where
// links want rights a user seldom has.
void install_as(const std::string& program, const std::string& name) {
#ifdef _WIN32
  fs::copy_file(program, name);
#else
  fs::create_symlink(program, name);
#endif
}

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
    dir_.write("MAKEPLOT.JOB", "#JOB\n7 out.plt\n\xAET\xAF \xAE\xAF 0\n");
    dir_.write("lines.txt", "eins\nzwei\n");
    fs::create_directory(dir_.file("empty"));
  }
  RunResult run(const Case& c) {
    const EnvChanges env = dir_.environment({{"DRAM", std::nullopt},
                                             {"DISPLAY", std::nullopt},
                                             {"VORKAGUI_BACKEND", "terminal"},
                                             {"VORKAGUI_LAUNCH_DIR", dir_.file("empty")}});
    return dir_.run(c.exe, c.args, env, "", 20);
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
  RunFolder dir_;
};

TEST_F(CommandLine, HelpVersionAndUnknownOptions) {
  const std::string plotgen = PLOTGEN_EXE, plotprops = PLOTPROPS_EXE, plotsvg = PLOTSVG_EXE;
  const std::string plotconv = PLOTCONV_EXE, prefixcat = PREFIXCAT_EXE, spawnstub = SPAWNSTUB_EXE;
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
      {plotsvg, {"-h"}, 0, "Aufruf: plotsvg EINGABE AUSGABE", ""},
      {plotsvg, {"--version"}, 0, "plotsvg " + kVersion + "\n", ""},
      {plotsvg, {"-V", "a.plt"}, 0, "plotsvg " + kVersion + "\n", ""},
      {plotsvg, {"-o", "a.plt", "b.svg"}, 2, "", "plotsvg: unbekannte Option \"-o\""},
      {plotconv, {"-V"}, 0, "plotconv " + kVersion + "\n", ""},
      {plotconv, {"a.plt", "b.dxf"}, 1, "", "plotconv: a.plt: Datei nicht gefunden\n"},
      {plotconv, {"a.plt", "b.pdf"}, 1, "", "plotconv: a.plt: Datei nicht gefunden\n"},
#ifdef _WIN32
      // No cairo in the Windows build: asked for PNG, it says so before anything is read.
      {plotconv, {"a.plt", "b.png"}, 2, "", "plotconv: png: diese Fassung schreibt kein PNG"},
      {plotconv, {"--help"}, 0, "Aufruf: plotconv [--format svg|pdf|dxf] EINGABE AUSGABE", ""},
#else
      {plotconv, {"a.plt", "b.png"}, 1, "", "plotconv: a.plt: Datei nicht gefunden\n"},
      {plotconv, {"--help"}, 0, "Aufruf: plotconv [--format svg|pdf|png|dxf] [--dpi N] EINGABE AUSGABE", ""},
#endif
      // prefixcat and spawnstub take no options: every argument is plain, and
      // the usage line is prefixcat's whole help.
      {prefixcat, {"--help"}, 1, "", "prefix datei1 [datei2 ...]\n"},
      {prefixcat, {"-V"}, 1, "", "prefix datei1 [datei2 ...]\n"},
      {prefixcat, {"-h", "lines.txt"}, 0, "-heins\n-hzwei\n", ""},
      {prefixcat, {"--", "lines.txt"}, 0, "--eins\n--zwei\n", ""},
      {prefixcat, {"-x"}, 1, "", "prefix datei1 [datei2 ...]\n"},
      {spawnstub, {"--help"}, kStubFailed, "", "ist ein Starter"},
  });
}

// The help of the two main programs names the places as a person on this
// platform writes them; on Windows, where HOME is seldom set, also the
// profile folder plotgen reads then, and nothing of a display.
TEST_F(CommandLine, HelpNamesThePlatformsPlaces) {
  struct Help {
    std::string exe;
    std::vector<std::string> named;
  };
#ifdef _WIN32
  const Help helps[] = {
      {PLOTGEN_EXE, {"%TEMP%\\MAKEPLOT.JOB", "%HOME%\\KOVE\\MAKEPLOT.JOB", "%USERPROFILE%\\KOVE\\MAKEPLOT.JOB",
                     "%DRAM%\\PLOTPROP.PPS"}},
      {PLOTPROPS_EXE, {"%DRAM%\\PLOTPROP.PPS", "VORKAGUI_SCRIPT"}},
  };
  const std::vector<std::string> unsaid = {"$", "/MAKEPLOT", "DISPLAY"};
#else
  const Help helps[] = {
      {PLOTGEN_EXE, {"$TEMP/MAKEPLOT.JOB", "$HOME/KOVE/MAKEPLOT.JOB", "$DRAM/PLOTPROP.PPS"}},
      {PLOTPROPS_EXE, {"$DRAM/PLOTPROP.PPS", "Ohne Bildschirm (DISPLAY)"}},
  };
  const std::vector<std::string> unsaid = {"%", "\\", "USERPROFILE"};
#endif
  for (const Help& h : helps) {
    const RunResult r = run({h.exe, {"--help"}, 0, "", ""});
    EXPECT_EQ(r.exit_code, 0) << h.exe;
    for (const std::string& name : h.named) EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
    for (const std::string& name : unsaid) EXPECT_EQ(r.out.find(name), std::string::npos) << name << "\n" << r.out;
  }
}

// Without the program behind it the stub says which file it tried and what
// that file is for; a stub under another name hands an option on.
TEST_F(CommandLine, SpawnstubWithoutItsProgramAndUnderAnotherName) {
  const std::string stub = dir_.file("argecho" + kExe);
  install_as(SPAWNSTUB_EXE, stub);
  const std::string spawnstub = SPAWNSTUB_EXE;
  const std::string tried = native_path(dir_.file("empty"), "spawnstub" + kExe);
  check({
      {spawnstub, {"-x"}, kStubFailed, "", "Programm " + tried + " kann nicht gestartet werden"},
      {spawnstub, {"a"}, kStubFailed, "",
       "spawnstub: " + started_as(spawnstub) + " ist ein Starter für das gleichnamige Programm spawnstub" + kExe +
           "; es muss in " + kLaunchPlaces},
  });
  install_as(ARGECHO_EXE, dir_.file("empty/argecho" + kExe));
  const std::string argv0 = started_as(stub);
  check({{stub, {"--help"}, 0, "[" + argv0 + "]\n[--help]\n", ""},
         {stub, {"-V", "x"}, 0, "[" + argv0 + "]\n[-V]\n[x]\n", ""}});
}

}  // namespace
