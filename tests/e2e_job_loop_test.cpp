// End-to-end tests of plotgen's job loop: the real binary in a temporary
// folder holding MAKEPLOT.JOB (e2e_job_loop_posix_test.cpp holds what only
// Linux has). What needs a process of its own is here: the environment, the
// places looked in, the GUI layer's conversation, the exit code; how each
// record of a job file fails is plotgen/job_loop_test.cpp's table, run in
// process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e_job_loop_fixture.h"
#include "test_support.h"

namespace {

using namespace testing_support;

TEST_F(JobLoop, OutputThatCannotBeOpenedIsNamedAndSkipped) {
  RunResult r = run("#JOB\n7 missing/dir/out.plt\n" + kFrame + "#JOB\n7 b.plt\n" + kFrame);
  EXPECT_EQ(r.out,
            "missing/dir/out.plt\n"
            "Dateieröffnungsfehler (im Ordner kann keine Datei angelegt werden): missing/dir/out.plt\n"
            "unknown Typ\nPlan nicht erstellt: b.plt\n");
  // The box names the file between its two lines, with the error icon.
  EXPECT_NE(trace().find("Init_Message_()\n"
                         "Fill_Message_(\"Dateieröffnungsfehler\")\n"
                         "Fill_Message_(\"missing/dir/out.plt (im Ordner kann keine Datei angelegt werden)\")\n"
                         "Fill_Message_(\"Der Plan kann nicht erzeugt werden\")\n"
                         "Draw_Error_Message_()\n"),
            std::string::npos)
      << trace();
}

TEST_F(JobLoop, MissingJobFileShowsThreeMessageLines) {
  RunResult r = run_plotgen({}, dir_.environment({{"TEMP", dir_.file("nowhere")},
                                                   {"HOME", dir_.file("nohome")},
                                                   {"DRAM", std::nullopt},
                                                   {"VORKAGUI_TRACE", trace_path()}}));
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
  const std::string profile = dir_.file("noprofile");
  struct Case {
    // An empty optional removes the variable from plotgen's environment, which is a different case
    // from a folder that holds no job file.
    std::optional<std::string> temp, home, profile;
    std::string lines;  // the Fill_Message_ lines of the second message
  };
#ifdef _WIN32
  // The user's profile folder stands in for an unset HOME, which Windows
  // does not set and is then not worth a line. The trace doubles backslashes.
  const Case cases[] = {
      {temp, home, profile,
       "Fill_Message_(\"Gesucht: " + temp + "\\\\MAKEPLOT.JOB\")\n"
       "Fill_Message_(\"Gesucht: " + home + "\\\\KOVE\\\\MAKEPLOT.JOB\")\n"},
      {std::nullopt, std::nullopt, profile,
       "Fill_Message_(\"Nicht gesucht: %TEMP%\\\\MAKEPLOT.JOB (%TEMP% ist nicht gesetzt)\")\n"
       "Fill_Message_(\"Gesucht: " + profile + "\\\\KOVE\\\\MAKEPLOT.JOB\")\n"},
      {std::nullopt, std::nullopt, std::nullopt,
       "Fill_Message_(\"Nicht gesucht: %TEMP%\\\\MAKEPLOT.JOB (%TEMP% ist nicht gesetzt)\")\n"
       "Fill_Message_(\"Nicht gesucht: %USERPROFILE%\\\\KOVE\\\\MAKEPLOT.JOB (%USERPROFILE% ist nicht gesetzt)\")\n"},
  };
#else
  // In the third case USERPROFILE is set but must not count here: the message names HOME as the
  // variable that is not set, and the profile folder does not appear.
  const Case cases[] = {
      {temp, home, profile,
       "Fill_Message_(\"Gesucht: " + temp + "/MAKEPLOT.JOB\")\n"
       "Fill_Message_(\"Gesucht: " + home + "/KOVE/MAKEPLOT.JOB\")\n"},
      {std::nullopt, home, std::nullopt,
       "Fill_Message_(\"Nicht gesucht: $TEMP/MAKEPLOT.JOB ($TEMP ist nicht gesetzt)\")\n"
       "Fill_Message_(\"Gesucht: " + home + "/KOVE/MAKEPLOT.JOB\")\n"},
      {std::nullopt, std::nullopt, profile,
       "Fill_Message_(\"Nicht gesucht: $TEMP/MAKEPLOT.JOB ($TEMP ist nicht gesetzt)\")\n"
       "Fill_Message_(\"Nicht gesucht: $HOME/KOVE/MAKEPLOT.JOB ($HOME ist nicht gesetzt)\")\n"},
  };
#endif
  for (const Case& c : cases) {
    // The old trace goes first, so that the text checked below can come only from this case's run.
    std::remove(trace_path().c_str());
    const EnvChanges env = {{"TEMP", c.temp}, {"HOME", c.home}, {"USERPROFILE", c.profile},
                            {"DRAM", std::nullopt}, {"VORKAGUI_TRACE", trace_path()}};
    const RunResult r = run_plotgen({}, env);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    const std::string t = trace();
    // The pattern begins with the end of the first message and closes with Draw_Message_, so the
    // second message must follow at once and hold exactly the lines of the case.
    EXPECT_NE(t.find("Fill_Message_(\"auftragsdatei nicht öffnen.\")\nDraw_Message_()\n"
                     "Init_Message_()\n" + c.lines + "Draw_Message_()\n"),
              std::string::npos)
        << c.lines << "\n" << t;
  }
}

// Without a job file in TEMP: HOME/KOVE, and on Windows the user's profile
// folder when HOME is not set. The job's plot name tells which file ran.
TEST_F(JobLoop, JobFileUnderHomeKove) {
  TempDir home, profile;
  for (const TempDir* folder : {&home, &profile}) {
    std::filesystem::create_directories(folder->file("KOVE"));
    write_file(folder->file("KOVE/MAKEPLOT.JOB"), "#JOB\n7 " + folder->file("x.plt") + "\n" + kFrame +
                                                      made_plot(folder->file("made.plt")));
  }
  struct Case {
    std::optional<std::string> home, profile;
    const TempDir* used;  // nullptr: no job file found
  };
#ifdef _WIN32
  const Case cases[] = {{home.path(), profile.path(), &home}, {std::nullopt, profile.path(), &profile},
                        {std::nullopt, std::nullopt, nullptr}};
#else
  const Case cases[] = {{home.path(), profile.path(), &home}, {std::nullopt, profile.path(), nullptr}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.value_or("(no HOME)") + " " + c.profile.value_or("(no USERPROFILE)"));
    for (const TempDir* folder : {&home, &profile}) std::remove(folder->file("made.plt").c_str());
    const EnvChanges env = {{"TEMP", std::nullopt}, {"HOME", c.home}, {"USERPROFILE", c.profile}};
    RunResult r = run_plotgen({}, env);
    const std::string not_made = c.used != nullptr ? "Plan nicht erstellt: " + c.used->file("x.plt") + "\n" : "";
    EXPECT_EQ(r.out, c.used != nullptr ? "unknown Typ\n" + not_made : "");
    EXPECT_EQ(file_exists(home.file("made.plt")), c.used == &home);
    EXPECT_EQ(file_exists(profile.file("made.plt")), c.used == &profile);
  }
}

// The whole conversation with the GUI layer for one job: start-up, screen
// colours, progress window, the poll before the job, its label, shut-down.
TEST_F(JobLoop, TraceOfAOneJobRun) {
  EnvChanges env;
  env.emplace("VORKAGUI_COMPONENT", "POS1");
  // Theme variables set on the machine running the test would change the colours in the trace, so
  // they are removed and the built-in ones are expected.
  for (const char* theme : {"BUTTON.CI", "MENUE.CI", "SHADOW.CI", "SUNNY.CI", "DARK.CI"}) {
    env.emplace(theme, std::nullopt);
  }
  run("#JOB\n7 a.plt\n\xAETitel\xAF \xAE\xAF 0\n", env);
  const std::string t = trace();
  // The numbers after the arrows count up with each element put on the sheet, from 0 to 8 here.
  // Adding or dropping one drawing call therefore shifts the results of those after it, and the
  // expected text has to follow.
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
  // The first call is checked by name only, its arguments are left open. Everything after the
  // first line break must match exactly.
  ASSERT_EQ(t.rfind("Init_Grafik_Mode_(", 0), 0u) << t;
  EXPECT_EQ(t.substr(t.find('\n') + 1), expected);
}

TEST_F(JobLoop, ThemeColoursFromTheEnvironment) {
  EnvChanges env;
  env.emplace("BUTTON.CI", "1 2 3");
  env.emplace("SUNNY.CI", "200 100");  // two numbers: built-in colour
  // Blanks and tabs both separate the numbers, a leading blank is allowed and a fourth number is
  // ignored: this gives 7, 8, 9.
  env.emplace("DARK.CI", " 7\t8 9 10");
  // An empty job file is enough, because the colours are set at start-up, before the first poll
  // for a job.
  run("", env);
  const std::string t = trace();
  EXPECT_NE(t.find("pxSCR_(10, 1, 2, 3)\n"), std::string::npos) << t;
  // A value with too few numbers is dropped whole: 200 and 100 are not mixed with a built-in blue.
  EXPECT_NE(t.find("pxSCR_(13, 229, 175, 113)\n"), std::string::npos) << t;
  EXPECT_NE(t.find("pxSCR_(14, 7, 8, 9)\n"), std::string::npos) << t;
}

// Runs two jobs while a script file plays the user's part, pressing cancel before a given poll and
// answering the question that follows. Both jobs are of kind 7, so standard output holds one
// "unknown Typ" for each job that was run, and their different labels show in the trace which one
// was reached.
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
  EXPECT_EQ(r.out, "unknown Typ\nPlan nicht erstellt: a.plt\n");  // only the first job ran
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
  EXPECT_EQ(r.out, "unknown Typ\nPlan nicht erstellt: a.plt\nunknown Typ\nPlan nicht erstellt: b.plt\n");
  const std::string t = trace();
  EXPECT_NE(t.find("Answer_is_Yes_(0) -> 0\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\"Job B\""), std::string::npos);
  // The press is not remembered: the second poll asks nothing.
  EXPECT_EQ(t.find("Answer_is_Yes_", t.find("Answer_is_Yes_") + 1), std::string::npos);
}

// Names from the environment reach the title block in CP850: given as UTF-8
// on Linux, as characters on Windows (CP850 bytes to run_program there).
TEST_F(JobLoop, NamesWithUmlautsReachTheTitleBlock) {
#ifdef _WIN32
  // The literal is split before the e because e is a hex digit and would be read as part of the
  // escape. The r after \x81 is none, so that name needs no split.
  const std::string component = "Stra\xE1" "e", project = "B\x81rohaus";
#else
  // UTF-8 uses two bytes for each of these letters, CP850 one: C3 9F must arrive in the plot as
  // E1, and C3 BC as 81.
  const std::string component = "Stra\xC3\x9F" "e", project = "B\xC3\xBCrohaus";
#endif
  RunResult r = run(made_plot("a.plt"), {{"VORKAGUI_COMPONENT", component}, {"VORKAGUI_PROJECT", project}});
  EXPECT_EQ(r.out, "");
  const std::string plot = read_written_file(dir_.file("a.plt")).value_or("");
  EXPECT_NE(plot.find("\xAE" "Bauteil: Stra\xE1" "e\xAF\n"), std::string::npos) << plot;
  EXPECT_NE(plot.find("\xAEProjekt: B\x81rohaus\xAF\n"), std::string::npos) << plot;
}

// ---- plot files: written aside, put in place when whole -------------------

#ifndef _WIN32
mode_t mode_of(const std::string& path) {
  struct stat st;
  // The mask keeps the permission bits with setuid, setgid and sticky and drops the file type. A
  // file that cannot be examined gives 0, which matches none of the modes expected below.
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
#endif

// An older plot of the name stays as it was when the job fails, and is
// replaced, keeping its mode on Linux, when the job makes its plot.
TEST_F(JobLoop, OlderPlotStaysUntilANewOneIsMade) {
  write_file(dir_.file("a.plt"), "older plot\n");
#ifndef _WIN32
  ASSERT_EQ(chmod(dir_.file("a.plt").c_str(), 0640), 0);
#endif
  RunResult r = run(failed_plot("a.plt"));
  EXPECT_EQ(r.out, "unknown Typ\nPlan nicht erstellt: a.plt\n");
  EXPECT_EQ(read_file(dir_.file("a.plt")), "older plot\n");
  EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"MAKEPLOT.JOB", "a.plt", "trace.txt"}));

  r = run(made_plot("a.plt") + made_plot("new.plt"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(dir_.file("a.plt")).value_or("").rfind("vorka-Linara (1.0)A", 0), 0u);
#ifndef _WIN32
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(mode_of(dir_.file("a.plt")), 0640u);
  EXPECT_EQ(mode_of(dir_.file("new.plt")), 0666u & ~mask);  // as a new file gets it
#endif
  EXPECT_EQ(read_file(dir_.file("new.plt")), read_file(dir_.file("a.plt")));
  EXPECT_EQ(names_in(dir_.path()),
            (std::vector<std::string>{"MAKEPLOT.JOB", "a.plt", "new.plt", "trace.txt"}));
}

TEST_F(JobLoop, HelpAndVersion) {
  // Called without writing a job file, since both options must work in an empty folder.
  RunResult help = run_plotgen({"--help"}, {});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("MAKEPLOT.JOB"), std::string::npos);
  RunResult version = run_plotgen({"--version"}, {});
  // Only the start of the line is compared, so a new version number does not break the test.
  EXPECT_EQ(version.out.rfind("plotgen ", 0), 0u);
}

}  // namespace
