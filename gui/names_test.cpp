// names_test.cpp — component, project, suffix and program directory.
#include <unistd.h>

#include "gui_test_fixture.h"

namespace {

using NamesTest = GuiTest;

TEST_F(NamesTest, ComponentFromTheEnvironmentElseTheFirstArgument) {
  EXPECT_STREQ(CurOb_Basicname_(), "");
  char arg0[] = "plotprops", arg1[] = "POS1X";
  char* argv[] = {arg0, arg1, nullptr};
  Init_Grafik_Mode_(2, argv);
  EXPECT_STREQ(CurOb_Basicname_(), "POS1X");
  setenv("VORKAGUI_COMPONENT", "DECKE1", 1);
  EXPECT_STREQ(CurOb_Basicname_(), "DECKE1");  // read at every call
}

TEST_F(NamesTest, ProjectElseTheCurrentDirectory) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  const std::string name = dir_.path().substr(dir_.path().rfind('/') + 1);
  EXPECT_EQ(std::string(CurOb_Filername_()), name);
  setenv("VORKAGUI_PROJECT", "HALLE", 1);
  EXPECT_STREQ(CurOb_Filername_(), "HALLE");
  unsetenv("VORKAGUI_PROJECT");
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(NamesTest, NamesFromTheEnvironmentAreKeptInCp850) {
  setenv("VORKAGUI_PROJECT", "B\xC3\xBCrohaus", 1);  // UTF-8 ü
  setenv("VORKAGUI_COMPONENT", "Stra\xC3\x9F" "e", 1);
  setenv("VORKAGUI_SUFFIX", "\xC3\x84", 1);
  EXPECT_STREQ(CurOb_Filername_(), "B\x81rohaus");
  EXPECT_STREQ(CurOb_Basicname_(), "Stra\xE1" "e");
  EXPECT_STREQ(CurOb_Suffixname_(), "\x8E");
  unsetenv("VORKAGUI_PROJECT");
  unsetenv("VORKAGUI_COMPONENT");
  unsetenv("VORKAGUI_SUFFIX");
}

TEST_F(NamesTest, SuffixIsNeverNull) {
  EXPECT_STREQ(CurOb_Suffixname_(), "");
  setenv("VORKAGUI_SUFFIX", "B", 1);
  EXPECT_STREQ(CurOb_Suffixname_(), "B");
}

TEST_F(NamesTest, ProgramDirectory) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string own(exe, static_cast<size_t>(n));
  EXPECT_EQ(std::string(CurOb_Programpath_()), own.substr(0, own.rfind('/')));
  setenv("VORKAGUI_PROGRAM_DIR", "/opt/zeb//", 1);
  EXPECT_STREQ(CurOb_Programpath_(), "/opt/zeb");
  setenv("VORKAGUI_PROGRAM_DIR", "", 1);
  EXPECT_EQ(CurOb_Programpath_(), nullptr);
}

}  // namespace
