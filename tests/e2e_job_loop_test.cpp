// End-to-end tests of plotgen's job loop: the real binary in a temporary
// folder holding MAKEPLOT.JOB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using namespace testing_support;

class JobLoop : public ::testing::Test {
 protected:
  RunResult run(const std::string& job, EnvChanges env = {}) {
    write_file(dir_.file("MAKEPLOT.JOB"), job);
    env.emplace("TEMP", dir_.path());
    env.emplace("HOME", std::nullopt);
    env.emplace("DRAM", std::nullopt);
    env.emplace("VORKAGUI_TRACE", trace_path());
    return run_program(PLOTGEN_EXE, {}, env, dir_.path());
  }
  std::string trace_path() const { return dir_.file("trace.txt"); }
  std::string trace() const { return read_file(trace_path()).value_or(""); }
  TempDir dir_;
};

const std::string kFrame = "\xAET\xAF \xAE\xAF 0\n";

TEST_F(JobLoop, UnknownKindCreatesThenDeletesTheFile) {
  RunResult r = run("#JOB\n7 out7.plt\n" + kFrame);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "unknown Typ\n");
  EXPECT_FALSE(file_exists(dir_.file("out7.plt")));
}

TEST_F(JobLoop, NoJobLineMakesNoPlot) {
  RunResult r = run("JOB\n7 out7.plt\n" + kFrame);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(JobLoop, JobLineRestIsIgnored) {
  RunResult r = run("#JOB 9 ignored.plt\n7 taken.plt\n" + kFrame);
  EXPECT_EQ(r.out, "unknown Typ\n");
  EXPECT_NE(trace().find("\"T\""), std::string::npos) << "job label shown";
}

TEST_F(JobLoop, UnreadableKindOrNameIsReportedAndNotRunWithEarlierValues) {
  RunResult r = run("#JOB\n7 first.plt\n" + kFrame + "#JOB\nx second.plt\n" + kFrame +
                    "#JOB\n7 third.plt\n" + kFrame + "#JOB\n7\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
            "unknown Typ\nFormatfehler: JOB -> Typ\nunknown Typ\nFormatfehler: JOB -> Dateiname\n");
  EXPECT_FALSE(file_exists(dir_.file("second.plt")));
}

TEST_F(JobLoop, OverlongFileNameIsReportedAndTheJobSkipped) {
  RunResult r = run("#JOB\n7 " + std::string(300, 'n') + "\n" + kFrame + "#JOB\n7 ok.plt\n" + kFrame);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Formatfehler: JOB -> Dateiname zu lang (300 Zeichen)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("unknown Typ\n"), std::string::npos);
}

TEST_F(JobLoop, OutputThatCannotBeOpenedIsNamedAndSkipped) {
  RunResult r = run("#JOB\n7 missing/dir/out.plt\n" + kFrame + "#JOB\n7 b.plt\n" + kFrame);
  EXPECT_EQ(r.out, "missing/dir/out.plt\nunknown Typ\n");
  EXPECT_NE(trace().find("Fill_Message_(\"Dateieröffnungsfehler\")"), std::string::npos) << trace();
}

TEST_F(JobLoop, FailedJobNeverDeletesAFolderOrDevice) {
  // A name that is an existing folder cannot be opened for writing; nothing
  // of it is touched.
  RunResult r = run("#JOB\n7 .\n" + kFrame);
  EXPECT_EQ(r.out, ".\n");
  EXPECT_TRUE(file_exists(dir_.file("MAKEPLOT.JOB")));
}

TEST_F(JobLoop, MissingJobFileShowsThreeMessageLines) {
  EnvChanges env;
  env.emplace("TEMP", dir_.file("nowhere"));
  env.emplace("HOME", dir_.file("nohome"));
  env.emplace("DRAM", std::nullopt);
  env.emplace("VORKAGUI_TRACE", trace_path());
  RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path());
  EXPECT_EQ(r.exit_code, 0);
  const std::string t = trace();
  EXPECT_NE(t.find("Init_Message_()\nFill_Message_(\"Sorry,\")\n"
                   "Fill_Message_(\"kann die Ploterstellungs-\")\n"
                   "Fill_Message_(\"auftragsdatei nicht öffnen.\")\nDraw_Message_()\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("Exit_Grafik_Mode_()"), std::string::npos);
}

// After the prescribed message a second one names every place looked at,
// or the variable that left a place out.
TEST_F(JobLoop, MissingJobFileNamesEachPlaceLookedAt) {
  const std::string temp = dir_.file("nowhere");
  const std::string home = dir_.file("nohome");
  struct Case {
    std::optional<std::string> temp, home;
    std::string lines;  // the Fill_Message_ lines of the second message
  };
  const Case cases[] = {
      {temp, home,
       "Fill_Message_(\"Gesucht: " + temp + "/MAKEPLOT.JOB\")\n"
       "Fill_Message_(\"Gesucht: " + home + "/KOVE/MAKEPLOT.JOB\")\n"},
      {std::nullopt, home,
       "Fill_Message_(\"Nicht gesucht: $TEMP/MAKEPLOT.JOB ($TEMP ist nicht gesetzt)\")\n"
       "Fill_Message_(\"Gesucht: " + home + "/KOVE/MAKEPLOT.JOB\")\n"},
      {std::nullopt, std::nullopt,
       "Fill_Message_(\"Nicht gesucht: $TEMP/MAKEPLOT.JOB ($TEMP ist nicht gesetzt)\")\n"
       "Fill_Message_(\"Nicht gesucht: $HOME/KOVE/MAKEPLOT.JOB ($HOME ist nicht gesetzt)\")\n"},
  };
  for (const Case& c : cases) {
    std::remove(trace_path().c_str());
    const EnvChanges env = {{"TEMP", c.temp}, {"HOME", c.home}, {"DRAM", std::nullopt},
                            {"VORKAGUI_TRACE", trace_path()}};
    const RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    const std::string t = trace();
    EXPECT_NE(t.find("Fill_Message_(\"auftragsdatei nicht öffnen.\")\nDraw_Message_()\n"
                     "Init_Message_()\n" + c.lines + "Draw_Message_()\n"),
              std::string::npos)
        << c.lines << "\n" << t;
  }
}

TEST_F(JobLoop, JobFileUnderHomeKove) {
  TempDir home;
  ASSERT_EQ(system(("mkdir -p " + home.file("KOVE")).c_str()), 0);
  write_file(home.file("KOVE/MAKEPLOT.JOB"), "#JOB\n7 x.plt\n" + kFrame);
  EnvChanges env;
  env.emplace("TEMP", std::nullopt);
  env.emplace("HOME", home.path());
  RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path());
  EXPECT_EQ(r.out, "unknown Typ\n");
}

// The whole conversation with the GUI layer for one job: start-up, screen
// colours, progress window, the poll before the job, its label, shut-down.
TEST_F(JobLoop, TraceOfAOneJobRun) {
  EnvChanges env;
  env.emplace("VORKAGUI_COMPONENT", "POS1");
  for (const char* theme : {"BUTTON.CI", "MENUE.CI", "SHADOW.CI", "SUNNY.CI", "DARK.CI"}) {
    env.emplace(theme, std::nullopt);
  }
  run("#JOB\n7 a.plt\n\xAETitel\xAF \xAE\xAF 0\n", env);
  const std::string t = trace();
  const std::string expected =
      "Init_Mouse_Move_Restriction_(0, 0, 309, 178)\n"
      "Init_Mouse_Position_(154, 89)\n"
      "Init_RFont_()\n"
      "Init_Prop_Sheets_()\n"
      "pxSCR_(0, 0, 0, 0)\npxSCR_(1, 255, 255, 255)\npxSCR_(2, 255, 255, 0)\n"
      "pxSCR_(3, 255, 0, 0)\npxSCR_(4, 200, 200, 170)\npxSCR_(5, 50, 50, 255)\n"
      "pxSCR_(6, 255, 255, 175)\npxSCR_(10, 177, 139, 95)\npxSCR_(11, 148, 116, 79)\n"
      "pxSCR_(12, 97, 76, 52)\npxSCR_(13, 229, 175, 113)\npxSCR_(14, 46, 36, 24)\n"
      "Set_Menue_Colours_(11, 12, 13, 14, 1, 10)\n"
      "Set_Menue_Shadow_(7, 7, 14, 28)\n"
      "Set_Menue_Spaces_(7, 5, 9, 7, 9)\n"
      "Set_Menue_Font_(0, 5)\n"
      "Set_Prop_Sheet_Screen_Base_(5, 5, 297, 166)\n"
      "Set_Prop_Sheet_Colours_(11, 13, 14, 10, 14, 12, 1, 4, 0, 13, 12, 1, 0, 1)\n"
      "Set_Prop_Sheet_Shadow_(7, 7, 14, 28)\n"
      "Set_Busy_Button_Colours_(11, 13, 14, 10, 12, 0, 2)\n"
      "CurOb_Basicname_() -> \"POS1\"\n"
      "ZEBSetFrameTitle_(\"POS1\")\n"
      // The window is narrower than 508 and lower than 278 pixels: the
      // sheet's corner is clamped to 0, 0.
      "Define_Prop_Sheet_(0, 0, 308, 177, 0, 0, \"\", 2, 0) -> 0\n"
      "Draw_Funny_Area_to_PS_(1, 82, 143, 293, 162, 1) -> 0\n"
      "Draw_Funny_Area_to_PS_(1, 247, 69, 293, 130, 0) -> 1\n"
      "Draw_Funny_Text_to_PS_(14, 156, \"erzeuge:\", 0, 2) -> 2\n"
      "Draw_Funny_Text_to_PS_(171, 60, \"PLANERSTELLUNG\", 1, 0) -> 3\n"
      "Draw_Funny_Text_to_PS_(170, 59, \"PLANERSTELLUNG\", 1, 2) -> 4\n"
      "Set_RPC_Color_(-1, 10, 11, 12, 14, 13, 13)\n"
      "Draw_RPC_File_(\"ORVALOGO.RPC\", 168, 7)\n"
      "Draw_Funny_Area_to_PS_(1, 12, 12, 158, 134, 1) -> 5\n"
      "Set_RPC_Color_(-1, 13, 12, 5, 0, 3, 4)\n"
      "Draw_RPC_File_(\"#PLTCALL.RPC\", 170, 70)\n"
      "Set_RPC_Color_(-1, 10, 12, 4, 0, 5, 6)\n"
      "Draw_RPC_File_(\"PLANW1.RPC\", 12, 12)\n"
      "Add_Single_Button_to_PS_(258, 102, 1, 1, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 6\n"
      "Draw_Busy_(0, 258, 77)\n"
      "Init_Busy_(0, 0)\n"
      "Activate_Prop_Sheet_() -> 0\n"
      "pxFlsh_()\n"
      "Show_Busy_(0, 0)\n"
      "Quick_Check_Prop_Sheet_() -> -1\n"
      "Draw_Funny_Area_to_PS_(1, 82, 143, 293, 162, 1) -> 7\n"
      "Draw_Funny_Text_to_PS_(91, 156, \"Titel\", 0, 2) -> 8\n"
      "pxFlsh_()\n"
      "Exit_Busy_(0)\n"
      "pxFlsh_()\n"
      "Wait_Seconds_(1.5)\n"
      "Undefine_Prop_Sheet_()\n"
      "Exit_Prop_Sheets_()\n"
      "Exit_Grafik_Mode_()\n";
  ASSERT_EQ(t.rfind("Init_Grafik_Mode_(", 0), 0u) << t;
  EXPECT_EQ(t.substr(t.find('\n') + 1), expected);
}

TEST_F(JobLoop, ThemeColoursFromTheEnvironment) {
  EnvChanges env;
  env.emplace("BUTTON.CI", "1 2 3");
  env.emplace("SUNNY.CI", "200 100");  // two numbers: built-in colour
  env.emplace("DARK.CI", " 7\t8 9 10");
  run("", env);
  const std::string t = trace();
  EXPECT_NE(t.find("pxSCR_(10, 1, 2, 3)\n"), std::string::npos) << t;
  EXPECT_NE(t.find("pxSCR_(13, 229, 175, 113)\n"), std::string::npos) << t;
  EXPECT_NE(t.find("pxSCR_(14, 7, 8, 9)\n"), std::string::npos) << t;
}

class Cancel : public JobLoop {
 protected:
  RunResult run_with_script(const std::string& script) {
    write_file(dir_.file("script.txt"), script);
    EnvChanges env;
    env.emplace("VORKAGUI_SCRIPT", dir_.file("script.txt"));
    return run(kTwoJobs, env);
  }
  static inline const std::string kTwoJobs = "#JOB\n7 a.plt\n\xAEJob A\xAF \xAE\xAF 0\n"
                                             "#JOB\n7 b.plt\n\xAEJob B\xAF \xAE\xAF 0\n";
};

TEST_F(Cancel, ConfirmedAtThePollBeforeTheSecondJobEndsTheRun) {
  RunResult r = run_with_script("cancel before poll 2\nanswer yes\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "unknown Typ\n");  // only the first job ran
  const std::string t = trace();
  EXPECT_NE(t.find("Quick_Check_Prop_Sheet_() -> 1\nInit_Message_()\n"
                   "Fill_Message_(\"Planerzeugung\")\nFill_Message_(\"abbrechen?\")\n"
                   "Answer_is_Yes_(0) -> 1\nExit_Busy_(0)\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("\"Job B\""), std::string::npos);
}

TEST_F(Cancel, DeclinedLetsTheRunGoOn) {
  RunResult r = run_with_script("cancel before poll 1\nanswer no\n");
  EXPECT_EQ(r.out, "unknown Typ\nunknown Typ\n");
  const std::string t = trace();
  EXPECT_NE(t.find("Answer_is_Yes_(0) -> 0\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\"Job B\""), std::string::npos);
  // The press is not remembered: the second poll asks nothing.
  EXPECT_EQ(t.find("Answer_is_Yes_", t.find("Answer_is_Yes_") + 1), std::string::npos);
}

// ---- plot files: written aside, put in place when whole -------------------

// A small plot that is made (kind 13) and one that fails (kind 7).
std::string made_plot(const std::string& name) {
  return "#JOB\n13 " + name + "\n\xAET\xAF \xAE\xAF 0\n0 0 0 4 3 \xAE" "cm\xAF\n"
         "3 1 1 0 1.5708 2.5 1.5 0\n0\n";
}
std::string failed_plot(const std::string& name) { return "#JOB\n7 " + name + "\n" + kFrame; }

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// An older plot of the name stays as it was when the job fails, and is
// replaced, keeping its mode, when the job makes its plot.
TEST_F(JobLoop, OlderPlotStaysUntilANewOneIsMade) {
  write_file(dir_.file("a.plt"), "older plot\n");
  ASSERT_EQ(chmod(dir_.file("a.plt").c_str(), 0640), 0);
  RunResult r = run(failed_plot("a.plt"));
  EXPECT_EQ(r.out, "unknown Typ\n");
  EXPECT_EQ(read_file(dir_.file("a.plt")), "older plot\n");
  EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"MAKEPLOT.JOB", "a.plt", "trace.txt"}));

  const mode_t mask = umask(0);
  umask(mask);
  r = run(made_plot("a.plt") + made_plot("new.plt"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(dir_.file("a.plt")).value_or("").rfind("vorka-Linara (1.0)A", 0), 0u);
  EXPECT_EQ(mode_of(dir_.file("a.plt")), 0640u);
  EXPECT_EQ(mode_of(dir_.file("new.plt")), 0666u & ~mask);  // as a new file gets it
  EXPECT_EQ(read_file(dir_.file("new.plt")), read_file(dir_.file("a.plt")));
  EXPECT_EQ(names_in(dir_.path()),
            (std::vector<std::string>{"MAKEPLOT.JOB", "a.plt", "new.plt", "trace.txt"}));
}

// An output name that is a link stays a link; the plot goes where it points
// (written aside there), and a failed plot leaves both as they were.
TEST_F(JobLoop, LinkedOutputStaysALinkAndItsTargetGetsThePlot) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_.file("plots")));
  write_file(dir_.file("plots/old.plt"), "older plot\n");
  ASSERT_EQ(symlink("plots/old.plt", dir_.file("failed.plt").c_str()), 0);
  ASSERT_EQ(symlink("plots/old.plt", dir_.file("made.plt").c_str()), 0);
  ASSERT_EQ(symlink("plots/new.plt", dir_.file("dangling.plt").c_str()), 0);

  RunResult r = run(failed_plot("failed.plt"));
  EXPECT_TRUE(is_link(dir_.file("failed.plt")));
  EXPECT_EQ(read_file(dir_.file("plots/old.plt")), "older plot\n");

  r = run(made_plot("made.plt") + made_plot("dangling.plt"));
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(is_link(dir_.file("made.plt")));
  EXPECT_TRUE(is_link(dir_.file("dangling.plt")));
  const std::string plot = read_file(dir_.file("plots/old.plt")).value_or("");
  EXPECT_EQ(plot.rfind("vorka-Linara (1.0)A", 0), 0u) << plot;
  EXPECT_EQ(read_file(dir_.file("plots/new.plt")), plot);
  EXPECT_EQ(names_in(dir_.file("plots")), (std::vector<std::string>{"new.plt", "old.plt"}));
}

// A name that is a FIFO, a device (through a link) or a folder is never
// written, replaced or deleted: the job cannot open its output.
TEST_F(JobLoop, OutputThatIsNoRegularFileIsRefusedAndLeftAlone) {
  ASSERT_EQ(mkfifo(dir_.file("fifo.plt").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", dir_.file("null.plt").c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", dir_.file("full.plt").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(dir_.file("folder.plt")));
  for (const char* name : {"fifo.plt", "null.plt", "full.plt", "folder.plt"}) {
    SCOPED_TRACE(name);
    write_file(dir_.file("MAKEPLOT.JOB"), made_plot(name) + made_plot("good.plt"));
    EnvChanges env = {{"TEMP", dir_.path()}, {"HOME", std::nullopt}, {"DRAM", std::nullopt},
                      {"VORKAGUI_TRACE", trace_path()}};
    RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path(), "", 20);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(name) + "\n");
    EXPECT_NE(trace().find("Fill_Message_(\"Der Plan kann nicht erzeugt werden\")"), std::string::npos);
    EXPECT_TRUE(file_exists(dir_.file("good.plt")));
  }
  struct stat st;
  EXPECT_TRUE(lstat(dir_.file("fifo.plt").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(is_link(dir_.file("null.plt")));
  EXPECT_TRUE(is_link(dir_.file("full.plt")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("folder.plt")));
  EXPECT_EQ(names_in(dir_.path()),
            (std::vector<std::string>{"MAKEPLOT.JOB", "fifo.plt", "folder.plt", "full.plt",
                                      "good.plt", "null.plt", "trace.txt"}));
}

// ---- files to read that are no files ------------------------------------

TEST_F(JobLoop, JobFileThatIsAFifoIsPassedOverAndNamed) {
  TempDir temp;
  TempDir home;
  ASSERT_EQ(mkfifo(temp.file("MAKEPLOT.JOB").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(home.file("KOVE")));
  // First a job file under HOME/KOVE as well, then a FIFO there too.
  for (bool home_job : {true, false}) {
    SCOPED_TRACE(home_job);
    if (home_job) {
      write_file(home.file("KOVE/MAKEPLOT.JOB"), failed_plot("x.plt"));
    } else {
      std::remove(home.file("KOVE/MAKEPLOT.JOB").c_str());
      ASSERT_EQ(mkfifo(home.file("KOVE/MAKEPLOT.JOB").c_str(), 0600), 0);
    }
    EnvChanges env = {{"TEMP", temp.path()}, {"HOME", home.path()}, {"DRAM", std::nullopt},
                      {"VORKAGUI_TRACE", trace_path()}};
    std::remove(trace_path().c_str());
    RunResult r = run_program(PLOTGEN_EXE, {}, env, dir_.path(), "", 20);
    EXPECT_EQ(r.exit_code, 0);
    const std::string named = "Keine gewöhnliche Datei, übergangen: " + temp.file("MAKEPLOT.JOB") + "\n";
    EXPECT_EQ(r.out.rfind(named, 0), 0u) << r.out;
    const bool sorry = trace().find("Fill_Message_(\"Sorry,\")") != std::string::npos;
    EXPECT_EQ(sorry, !home_job) << trace();
    if (home_job) {
      EXPECT_EQ(r.out, named + "unknown Typ\n");
    }
  }
}

TEST_F(JobLoop, SettingsFileThatIsAFifoIsPassedOverAndNamed) {
  // The component file is a FIFO: the desktop file is read instead. The
  // desktop file a FIFO as well: the built-in values.
  TempDir dram;
  ASSERT_EQ(mkfifo(dir_.file("POS1.PPS").c_str(), 0600), 0);
  write_file(dram.file("PLOTPROP.PPS"), "#TITLE\n\xAE" "Firma\xAF\n");
  write_file(dir_.file("MAKEPLOT.JOB"), made_plot("a.plt"));
  EnvChanges env = {{"TEMP", dir_.path()}, {"HOME", std::nullopt}, {"DRAM", dram.path()}};
  RunResult r = run_program(PLOTGEN_EXE, {"POS1X"}, env, dir_.path(), "", 20);
  EXPECT_EQ(r.out, "Keine gewöhnliche Datei, übergangen: POS1.PPS\n");
  EXPECT_NE(read_file(dir_.file("a.plt")).value_or("").find("Firma"), std::string::npos);

  std::remove(dram.file("PLOTPROP.PPS").c_str());
  ASSERT_EQ(mkfifo(dram.file("PLOTPROP.PPS").c_str(), 0600), 0);
  r = run_program(PLOTGEN_EXE, {"POS1X"}, env, dir_.path(), "", 20);
  EXPECT_EQ(r.out, "Keine gewöhnliche Datei, übergangen: POS1.PPS\n"
                   "Keine gewöhnliche Datei, übergangen: " + dram.file("PLOTPROP.PPS") + "\n");
  EXPECT_EQ(read_file(dir_.file("a.plt")).value_or("").find("Firma"), std::string::npos);
}

struct TerminalRun {
  int exit_code = -1;
  std::string out;       // standard output, a pipe
  std::string terminal;  // what reached the terminal that is standard error
};

// Runs plotgen with standard error on a pseudo-terminal of its own and
// standard output on a pipe; reads both until plotgen and everything it
// started have closed them.
TerminalRun run_with_terminal_stderr(const EnvChanges& env, const std::string& cwd) {
  TerminalRun run;
  int master = -1, slave = -1, out[2];
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(out) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, 0) < 0 || dup2(out[1], 1) < 0 || dup2(slave, 2) < 0 || chdir(cwd.c_str()) != 0) {
      _exit(126);
    }
    close(master);
    close(slave);
    close(out[0]);
    close(out[1]);
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    execl(PLOTGEN_EXE, PLOTGEN_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  close(out[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {master, POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.terminal};
  int open_count = 2;
  while (child > 0 && open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {  // a terminal whose last writer is gone says EIO
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  close(master);
  close(out[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

// One line on a terminal says what the run made; standard output and the
// exit code stay as they are.
TEST_F(JobLoop, SummaryLineOnATerminalOnly) {
  struct Case {
    std::string job;  // "" leaves the job file out
    std::string out;
    std::string line;
  };
  const Case cases[] = {
      {made_plot("a.plt") + failed_plot("b.plt"), "unknown Typ\n", "plotgen: 1 Plan erstellt, 1 fehlgeschlagen\r\n"},
      {made_plot("a.plt") + "#JOB\nx y\n" + made_plot("c.plt"), "Formatfehler: JOB -> Typ\n",
       "plotgen: 2 Pl\xC3\xA4ne erstellt, 1 fehlgeschlagen\r\n"},
      {"", "", "plotgen: 0 Pl\xC3\xA4ne erstellt, 0 fehlgeschlagen\r\n"},
  };
  for (const Case& c : cases) {
    std::remove(dir_.file("MAKEPLOT.JOB").c_str());
    if (!c.job.empty()) write_file(dir_.file("MAKEPLOT.JOB"), c.job);
    const EnvChanges env = {{"TEMP", dir_.path()},          {"HOME", std::nullopt},
                            {"DRAM", std::nullopt},         {"DISPLAY", std::nullopt},
                            {"VORKAGUI_SCRIPT", std::nullopt}, {"VORKAGUI_BACKEND", "terminal"}};
    const TerminalRun on_terminal = run_with_terminal_stderr(env, dir_.path());
    EXPECT_EQ(on_terminal.exit_code, 0) << c.line;
    EXPECT_EQ(on_terminal.out, c.out) << c.line;
    EXPECT_NE(on_terminal.terminal.find(c.line), std::string::npos) << c.line << on_terminal.terminal;

    const RunResult piped = run_program(PLOTGEN_EXE, {}, env, dir_.path());
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_EQ(piped.out, c.out);
    EXPECT_EQ(piped.err.find("erstellt"), std::string::npos) << piped.err;
  }
}

TEST_F(JobLoop, HelpAndVersion) {
  RunResult help = run_program(PLOTGEN_EXE, {"--help"}, {}, dir_.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("MAKEPLOT.JOB"), std::string::npos);
  RunResult version = run_program(PLOTGEN_EXE, {"--version"}, {}, dir_.path());
  EXPECT_EQ(version.out.rfind("plotgen ", 0), 0u);
}

}  // namespace
