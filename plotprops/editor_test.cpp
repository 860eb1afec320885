// editor_test.cpp — program flow, main page, save dialog, saving and KAPTOR,
// through the real program under a script.
#include "editor.h"

#include <sys/stat.h>

#include "editor_test_fixture.h"

namespace {

using testing_support::file_exists;
using testing_support::read_file;
using Editor = EditorRun;

// The print program in the program directory, as plotprops names it.
#ifdef _WIN32
const char kKaptor[] = "\\KAPTOR.EXE";
const char kTracedKaptor[] = "\\\\KAPTOR.EXE";  // the trace escapes the backslash
// No symbolic links here (MinGW's library has none): a copy stands in.
void install_kaptor(const std::string& at) { std::filesystem::copy_file(ARGECHO_EXE, at); }
#else
const char kKaptor[] = "/KAPTOR";
const char kTracedKaptor[] = "/KAPTOR";
void install_kaptor(const std::string& at) { std::filesystem::create_symlink(ARGECHO_EXE, at); }
#endif

// The numbers are button codes of the page on top: press 3 is OK on the main page and opens the
// save dialog, switch 2 is its second switch (desktop file), press 2 its OK. The empty argument
// list leaves component null, so update_plots returns before the question.
TEST_F(Editor, WithoutComponentOnlyTheDesktopFileAndNoQuestion) {
  auto r = run("press 3\nswitch 2 on\npress 2\n", {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(file_exists(desktop_file));
  // Equal to the end iterator means that the working directory is empty: no component file under
  // any name.
  EXPECT_EQ(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator());
  EXPECT_TRUE(calls("Answer_is_Yes_").empty());
  EXPECT_EQ(calls("ZEBSetFrameTitle_"), std::vector<std::string>{"ZEBSetFrameTitle_(\"\")"});
}

TEST_F(Editor, FiveCharacterComponentGivesFourCharacterFileAndKaptorGetsAllFive) {
  install_kaptor(prog + kKaptor);
  // No switch line is needed, as the component target starts switched on.
  auto r = run("press 3\npress 2\nanswer yes\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(file_exists(component_file));
  EXPECT_FALSE(file_exists(desktop_file));
  // The program installed as KAPTOR prints its arguments in brackets, one to a line, so the output
  // shows the vector as passed: the path, all five characters of the name, then -p.
  EXPECT_EQ(r.out, "[" + prog + kKaptor + "]\n[POS1X]\n[-p]\n");
  EXPECT_EQ(calls("Answer_is_Yes_"), std::vector<std::string>{"Answer_is_Yes_(1) -> 1"});
  // The question is filled in with Fill_Message_ but not shown through Draw_Message_, so an empty
  // list means that no error was reported.
  EXPECT_EQ(calls("Draw_Message_"), std::vector<std::string>{});
}

// The start of the print program is a library call like every other: it is
// traced with its mode, path, argument vector and result.
TEST_F(Editor, StartOfThePrintProgramIsTraced) {
  struct Case {
    const char* name;
    bool installed;
    const char* result;  // how the traced line ends
  };
  const Case cases[] = {{"KAPTOR there", true, ") -> "}, {"KAPTOR missing", false, ") -> -1"}};
  for (const Case& c : cases) {
    // Clears what an earlier pass installed, so the missing case really runs without the program
    // and a new install finds the name free.
    std::filesystem::remove(prog + kKaptor);
    if (c.installed) install_kaptor(prog + kKaptor);
    run("press 3\npress 2\nanswer yes\n");
    const std::string kaptor = "\"" + prog + kTracedKaptor + "\"";
    const std::string start = "ZEBSpawnv_(0, " + kaptor + ", {" + kaptor + ", \"POS1X\", \"-p\", NULL}";
    const std::vector<std::string> lines = calls("ZEBSpawnv_");
    ASSERT_EQ(lines.size(), 1u) << c.name;
    // rfind with position 0 is a prefix test. The process id differs from run to run, so the
    // installed case is compared only up to the arrow.
    EXPECT_EQ(lines[0].rfind(start + c.result, 0), 0u) << c.name << ": " << lines[0];
    if (c.installed) {
      // Skips the five characters of ") -> " behind the argument list, so that stoi starts at the
      // number.
      EXPECT_GT(std::stoi(lines[0].substr(start.size() + 5)), 0) << lines[0];  // the process id
    }
    const std::vector<std::string> all = trace();
    const auto at = std::find(all.begin(), all.end(), lines[0]);
    // Makes the step back to at - 1 below valid.
    ASSERT_NE(at, all.begin());
    // The directory is asked for directly before the start, with no other traced call in between.
    EXPECT_EQ(*(at - 1), "CurOb_Programpath_() -> \"" + prog + "\"") << c.name;
  }
}

struct NothingWritten {
  const char* name;
  const char* script;
  bool question;  // the update question is still asked
};

TEST_F(Editor, NothingIsWritten) {
  // The same code means different things on different pages: in the first case the first press 3
  // is OK on the main page, the second is cancel in the save dialog. With both switches off the
  // dialog is still confirmed and save_dialog returns 1, so the update question follows although
  // no file was written.
  const NothingWritten cases[] = {
      {"cancel in the save dialog", "press 3\npress 3\n", false},
      {"cancel on the main page", "press 5\n", false},
      {"both switches off", "press 3\nswitch 1 off\npress 2\nanswer no\n", true},
  };
  for (const NothingWritten& c : cases) {
    auto r = run(c.script);
    EXPECT_FALSE(file_exists(component_file)) << c.name;
    EXPECT_FALSE(file_exists(desktop_file)) << c.name;
    EXPECT_EQ(calls("Answer_is_Yes_").size(), c.question ? 1u : 0u) << c.name;
    EXPECT_EQ(calls("Exit_Grafik_Mode_").size(), 1u) << c.name;
    EXPECT_EQ(count(r.err, "was not used"), 0) << c.name << r.err;
  }
}

TEST_F(Editor, DramUnsetWritesOnlyTheComponentFile) {
  // With DRAM removed from the environment the desktop target is dropped although its switch is
  // on; the component file is written all the same.
  run("press 3\nswitch 2 on\npress 2\nanswer no\n", {"POS1X"}, {{"DRAM", std::nullopt}});
  EXPECT_TRUE(file_exists(component_file));
  EXPECT_FALSE(file_exists(desktop_file));
}

TEST_F(Editor, BothTargetsHoldTheSameSettings) {
  // save_settings writes both files from one g_settings in a single call, with no page in between
  // that could change it.
  run("press 3\nswitch 2 on\npress 2\nanswer no\n");
  EXPECT_EQ(read_file(component_file), read_file(desktop_file));
}

// Sections without group lines: saving must not put the built-in group
// scale of 50 in place of the scales the file holds.
TEST_F(Editor, FileWithoutGroupLinesKeepsItsScalesWhenSaved) {
  // The second number of each section is its scale. 60, 75 and 40 all differ from the built-in 50,
  // so a scale replaced by the default would show.
  testing_support::write_file(component_file, "#ERFAS\n2 60 1 2 3 4 1\n#CONPLO\n2 75 3\n#NUMPLO\n2 40 0\n");
  run(kSaveComponent);
  // Reads the saved file back through the settings reader, so the checks rest on values and not on
  // the layout of the text.
  const PlotSettings saved = read_back(component_file);
  EXPECT_FLOAT_EQ(saved.erfas.scale, 60.0f);
  EXPECT_FLOAT_EQ(saved.conplo.scale, 75.0f);
  EXPECT_FLOAT_EQ(saved.numplo.scale, 40.0f);
  EXPECT_EQ(saved.conplo.density, 2);
}

// A file from the time the pages took any typed number: the editor starts
// from the built-in values in their place and the next save mends the file.
TEST_F(Editor, NumbersThatAreNotFiniteAreSavedAsTheBuiltInValues) {
  // The values that are not finite sit among good ones: inf is top_dir1 right behind the 3 of
  // top_dir2, nan is the font size right behind the width of 40, and -inf is the contour scale.
  // The checks below look at these neighbours too, so a reader that lost its place would be
  // noticed.
  testing_support::write_file(component_file,
                              "#ERFAS\n2 60 1 2 3 inf 4097\n60 30 40 nan 1\n#CONPLO\n2 -inf 3\n");
  auto r = run(kSaveComponent);
  // The reports do not follow the order of the file: the font size from the second #ERFAS line is
  // named before the inf of the first.
  EXPECT_EQ(r.out,
            "Einstellungen POS1.PPS: Basisschriftgröße der erf.As-Plots ungültig (nan), "
            "Standardwert 3 genommen\n"
            "Einstellungen POS1.PPS: Grundbewehrung oben -1- der erf.As-Plots ungültig (inf), "
            "Standardwert 0 genommen\n"
            "Einstellungen POS1.PPS: Maßstab der Konturenplots ungültig (-inf), "
            "Standardwert 50 genommen\n");
  const std::string text = read_file(component_file).value_or("");
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  const PlotSettings saved = read_back(component_file);
  EXPECT_FLOAT_EQ(saved.erfas.group.font_size, 3.0f);
  EXPECT_FLOAT_EQ(saved.erfas.top_dir1, 0.0f);
  EXPECT_FLOAT_EQ(saved.erfas.top_dir2, 3.0f);  // finite values stay as they were
  EXPECT_FLOAT_EQ(saved.erfas.group.width, 40.0f);
  EXPECT_FLOAT_EQ(saved.conplo.scale, 50.0f);
  EXPECT_FLOAT_EQ(saved.conplo.group.scale, 50.0f);
}

TEST_F(Editor, PrintProgramThatCannotBeStartedIsReportedOnce) {
  struct Case {
    const char* name;
    testing_support::EnvChanges env;
  };
  // Both cases end in the same show_message call at the foot of update_plots, so the person sees
  // one text whatever kept the program from starting.
  const Case cases[] = {
      {"KAPTOR missing", {}},
      {"no program directory", {{"VORKAGUI_PROGRAM_DIR", ""}}},
  };
  for (const Case& c : cases) {
    auto r = run("press 3\npress 2\nanswer yes\n", {"POS1X"}, c.env);
    EXPECT_EQ(r.exit_code, 0) << c.name;
    EXPECT_EQ(count(r.err, "Fehler beim Aufruf\ndes Druckprogramms !!!\n"), 1) << c.name << r.err;
    // The longer prefix leaves out the three lines of the update question, which also go through
    // Fill_Message_. The trace writes the line break as backslash and n, while the error output
    // above holds a real one.
    EXPECT_EQ(calls("Fill_Message_(\"Fehler"),
              std::vector<std::string>{"Fill_Message_(\"Fehler beim Aufruf\\ndes Druckprogramms !!!\")"})
        << c.name;
    EXPECT_EQ(calls("Draw_Message_").size(), 1u) << c.name;
  }
}

TEST_F(Editor, MainPageAndSaveDialogAsBuilt) {
  run("press 3\npress 2\nanswer no\n");
  // Screen 640 × 480: centre (320, 240).
  EXPECT_EQ(page_calls("Q5-ORVA PLAN-EIGENSCHAFTEN"),
            (std::vector<std::string>{
                "Define_Prop_Sheet_(178, 145, 462, 334, 1, 1, \"Q5-ORVA PLAN-EIGENSCHAFTEN\", 8, 1) -> 0",
                "Draw_Funny_Text_to_PS_(276, 203, \"Firmenbezeichnung\", 0, 2) -> 0",
                "Draw_Funny_Text_to_PS_(277, 229, \"Konturenplots\", 0, 2) -> 1",
                "Draw_Funny_Text_to_PS_(277, 255, \"Zahlenplots\", 0, 2) -> 2",
                "Draw_Funny_Text_to_PS_(277, 281, \"erf.As-Plots\", 0, 2) -> 3",
                "Set_RPC_Color_(-1, 13, 12, 5, 0, 3, 4)",
                "Draw_RPC_File_(\"#PLTCALL.RPC\", 194, 201)",
                "Add_Single_Button_to_PS_(424, 241, 1, 2, 0, _SYMBOLIC_MORE_RASTER, 0) -> 4",
                "Add_Single_Button_to_PS_(423, 306, 1, 3, 0, _SYMBOLIC_OK_RASTER, 0) -> 5",
                "Add_Help_to_PS_(309, 307, 1, 0, 0, \"PPS:GLOBAL\") -> 6",
                "Add_Single_Button_to_PS_(193, 306, 1, 5, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 7",
                "Add_Single_Button_to_PS_(424, 267, 1, 6, 0, _SYMBOLIC_MORE_RASTER, 0) -> 8",
                "Add_Single_Button_to_PS_(424, 215, 1, 7, 0, _SYMBOLIC_MORE_RASTER, 0) -> 9",
                "Add_Single_Button_to_PS_(424, 189, 1, 8, 0, _SYMBOLIC_MORE_RASTER, 0) -> 10",
                "Activate_Prop_Sheet_() -> 0",
            }));
  // The corner is 320 - 40 = 280 and 240 - 3 = 237. &1 and &0 are the values the switches start
  // with: component on, desktop off.
  EXPECT_EQ(page_calls("SPEICHERN"),
            (std::vector<std::string>{
                "Define_Prop_Sheet_(280, 237, 479, 363, 1, 1, \"SPEICHERN\", 5, 1) -> 0",
                "Draw_Funny_Text_to_PS_(297, 314, \"bauteilspezifisch\", 0, 2) -> 0",
                "Draw_Funny_Text_to_PS_(297, 294, \"schreibtischglobal\", 0, 2) -> 1",
                "Add_Help_to_PS_(369, 336, 1, 0, 0, \"PPS:SAVE\") -> 2",
                "Add_Single_Button_to_PS_(440, 335, 1, 2, 0, _SYMBOLIC_OK_RASTER, 0) -> 3",
                "Add_Single_Button_to_PS_(296, 335, 1, 3, 0, _SYMBOLIC_BREAK_RASTER, 0) -> 4",
                "Add_Logical_Button_to_PS_(448, 303, 1, 0, &1, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 5",
                "Add_Logical_Button_to_PS_(448, 282, 1, 0, &0, 0, 0, _SYMBOLIC_YES_RASTER, _SYMBOLIC_NO_RASTER) -> 6",
                "Activate_Prop_Sheet_() -> 0",
            }));
  const std::vector<std::string> lines = trace();
  // From the dialog's corner: 280 + 168 = 448 and 237 + 106 = 343. The dialog runs inside the main
  // page's callback, so its sheet is undefined first.
  const auto edit = std::find(lines.begin(), lines.end(), "msStCu_(448, 343)");
  ASSERT_NE(edit, lines.end());
  EXPECT_EQ(*(edit + 1), "Edit_Prop_Sheet_() -> 2");
  EXPECT_EQ(*(edit + 2), "Undefine_Prop_Sheet_()");  // the dialog
  EXPECT_EQ(*(edit + 3), "Undefine_Prop_Sheet_()");  // the main page
}

TEST_F(Editor, StartUpAndWindow) {
  run("press 5\n");
  const std::vector<std::string> lines = trace();
  // Keeps the fixed positions up to lines[7] inside the vector.
  ASSERT_GE(lines.size(), 8u);
  // Starts at the second entry, as the first is Init_Grafik_Mode_; the end is exclusive, so six
  // calls are compared in order.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
            (std::vector<std::string>{"Init_Mouse_Move_Restriction_(0, 0, 640, 480)", "Init_Mouse_Position_(320, 240)",
                                      "Init_RFont_()", "Init_Prop_Sheets_()", "CurOb_Basicname_() -> \"POS1X\"",
                                      "ZEBSetFrameTitle_(\"POS1X\")"}));
  EXPECT_EQ(lines[7], "pxSCR_(0, 0, 0, 0)");  // the screen colours follow
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"Exit_Prop_Sheets_()", "Exit_Grafik_Mode_()"}));
}

// The editor is worked by a person: without a display and without a script
// it says so and ends as when the graphics mode cannot start. Forced onto the
// terminal without a keyboard, it never waits.
TEST_F(Editor, WithoutDisplayAndScriptItSaysSoAndNothingWaits) {
  auto r = run("", {"POS1X"}, {{"VORKAGUI_SCRIPT", std::nullopt}, {"DISPLAY", std::nullopt}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("needs a display (DISPLAY) or a script (VORKAGUI_SCRIPT)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("VORKAGUI_BACKEND=terminal"), std::string::npos) << r.err;
  EXPECT_EQ(trace().size(), 1u);  // Init_Grafik_Mode_ only
  EXPECT_FALSE(file_exists(component_file));

  r = run("", {"POS1X"}, {{"VORKAGUI_SCRIPT", std::nullopt}, {"DISPLAY", std::nullopt}, {"VORKAGUI_BACKEND", "terminal"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("no window, no script"), std::string::npos) << r.err;
  // 5 is the main page's cancel code, so the editor leaves by its ordinary way out, without the
  // save dialog.
  EXPECT_EQ(calls("Edit_Prop_Sheet_"), std::vector<std::string>{"Edit_Prop_Sheet_() -> 5"});
  EXPECT_FALSE(file_exists(component_file));
}

TEST_F(Editor, StartThatFailsEndsQuietlyWithZero) {
  // No backend has this name, so Init_Grafik_Mode_ reports failure and run_editor returns 0 before
  // it loads settings or opens a page. The script is therefore never acted on.
  auto r = run("press 3\npress 2\n", {"POS1X"}, {{"VORKAGUI_BACKEND", "hologram"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(trace().size(), 1u);  // Init_Grafik_Mode_ only
  EXPECT_FALSE(file_exists(component_file));
}

// Saving never destroys the former file: a write that fails leaves it as it
// was and the person is told which file was not saved.
TEST_F(Editor, FailedWriteKeepsTheFormerFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file size limit (ulimit), which Windows has not";
#endif
  testing_support::write_file(component_file, "#TITLE\n");
  // The script is written by hand because this run starts through a shell and not through run().
  // The shell ignores XFSZ and exec passes that on, so a write beyond the limit returns an error
  // instead of ending the program. Tracing is off because a trace file could not grow either.
  testing_support::write_file(dir.file("script.txt"), "press 3\npress 2\nanswer no\n");
  // No file may grow past 0 blocks: every write of the settings fails.
  auto r = testing_support::run_program(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"", PLOTPROPS_EXE, "POS1X"},
      {{"VORKAGUI_SCRIPT", dir.file("script.txt")}, {"VORKAGUI_TRACE", std::nullopt}, {"DRAM", dram}}, work);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(component_file), "#TITLE\n");
  // The component path is relative to the working directory, so the message shows the bare file
  // name.
  EXPECT_EQ(count(r.err, "gespeichert werden:\nPOS1.PPS\n"), 1) << r.err;
  // One entry is the former file itself; a second would be a leftover of the failed write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator()), 1)
      << "temporary file left behind";
}

#ifdef _WIN32
TEST_F(Editor, ASettingsFileHeldOpenByAnotherProgramIsNamedAsInUseAndStays) {
  testing_support::write_file(component_file, "#TITLE\n");
  // Declared outside the block so that the result outlives the hold on the file, which ends before
  // the file is read below.
  testing_support::RunResult r;
  {
    testing_support::FileHeldOpen editor(component_file);
    ASSERT_TRUE(editor.held());
    r = run("press 3\npress 2\nanswer no\n");
  }
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(component_file), "#TITLE\n");
  EXPECT_EQ(count(r.err, "gespeichert werden:\nPOS1.PPS\nDie Datei wird von einem anderen Programm benutzt.\n"), 1)
      << r.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work), std::filesystem::directory_iterator()), 1)
      << "temporary file left behind";
}
#endif

TEST_F(Editor, TargetThatIsADeviceIsWrittenNotReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a symbolic link to /dev/full";
#endif
  // The settings are read from the component file, never from the device.
  write_settings_file(component_file, default_plot_settings());
  // Every write to /dev/full fails for lack of space, so the save has to report an error, and the
  // link and the device behind it must both still be there afterwards.
  std::filesystem::create_symlink("/dev/full", desktop_file);
  // With switch 1 off the device is the only target, so the one message counted below belongs to
  // it.
  auto r = run("press 3\nswitch 1 off\nswitch 2 on\npress 2\nanswer no\n");
  EXPECT_EQ(count(r.err, "gespeichert werden:\n" + desktop_file + "\n"), 1) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(desktop_file));
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(Editor, SavingKeepsASymbolicLinkAndThePermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links and permission bits are Linux's";
#endif
  const std::string real = dir.file("real.PPS");
  testing_support::write_file(real, "old");
  // A new file under the common umask 022 would get 0644, so finding 0640 afterwards shows that
  // the bits were kept.
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, component_file);
  run(kSaveComponent);
  EXPECT_TRUE(std::filesystem::is_symlink(component_file));
  // The new content is found behind the link, so the save went through it to the real file.
  EXPECT_NE(read_file(real), "old");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask removes the file type bits, which st_mode holds as well.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Editor, TargetFolderMissingIsSkippedSilently) {
  // DRAM names a folder that does not exist. Unlike a failed write this brings no message box, and
  // with switch 1 off no other target could cause one.
  auto r = run("press 3\nswitch 1 off\nswitch 2 on\npress 2\nanswer no\n", {"POS1X"},
               {{"DRAM", dir.file("nowhere")}});
  EXPECT_EQ(r.err.find("gespeichert"), std::string::npos) << r.err;
  EXPECT_TRUE(calls("Draw_Message_").empty());
}

}  // namespace
