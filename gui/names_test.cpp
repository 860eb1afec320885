// names_test.cpp — component, project, suffix and program directory.
#include <unistd.h>

#include "gui_test_fixture.h"

namespace {

using NamesTest = GuiTest;
using testing_support::set_env;
using testing_support::unset_env;

// The names as the environment carries them: UTF-8 on Linux; on Windows the
// characters themselves, which set_env takes as CP850.
struct EnvNames {
  const char* project;
  const char* component;
  const char* suffix;
};
#ifdef _WIN32
// Hex escapes take every hex digit that follows, so the "e" stands in its own literal; written
// together, \xE1e would be read as a single escape too large for a char.
constexpr EnvNames kUmlautNames = {"B\x81rohaus", "Stra\xE1" "e", "\x8E"};
#else
constexpr EnvNames kUmlautNames = {"B\xC3\xBCrohaus", "Stra\xC3\x9F" "e", "\xC3\x84"};
#endif

#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

// The path of this test program, from the system.
std::string own_executable() {
#ifdef _WIN32
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  // GetModuleFileNameA returns the full buffer size when the path was cut, so only a smaller count
  // is a whole path; 0 means failure.
  return n > 0 && n < sizeof exe ? std::string(exe, n) : std::string();
#else
  char exe[4096];
  // readlink writes no terminating zero, so the string is built from the returned count; a failure
  // gives -1 and ends as the empty string, which the caller asserts against.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
#endif
}

TEST_F(NamesTest, ComponentFromTheEnvironmentElseTheFirstArgument) {
  EXPECT_STREQ(CurOb_Basicname_(), "");
  char arg0[] = "plotprops", arg1[] = "POS1X";
  char* argv[] = {arg0, arg1, nullptr};
  Init_Grafik_Mode_(2, argv);
  EXPECT_STREQ(CurOb_Basicname_(), "POS1X");
  // The argument POS1X is still stored at this point, so this shows that the environment wins over
  // it.
  set_env("VORKAGUI_COMPONENT", "DECKE1");
  EXPECT_STREQ(CurOb_Basicname_(), "DECKE1");  // read at every call
}

TEST_F(NamesTest, ProjectElseTheCurrentDirectory) {
  char old[4096];
  // The working directory belongs to the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  const std::string name = dir_.path().substr(dir_.path().rfind('/') + 1);
  EXPECT_EQ(std::string(CurOb_Filername_()), name);
  set_env("VORKAGUI_PROJECT", "HALLE");
  EXPECT_STREQ(CurOb_Filername_(), "HALLE");
  unset_env("VORKAGUI_PROJECT");
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(NamesTest, NamesFromTheEnvironmentAreKeptInCp850) {
  set_env("VORKAGUI_PROJECT", kUmlautNames.project);  // ü
  set_env("VORKAGUI_COMPONENT", kUmlautNames.component);
  set_env("VORKAGUI_SUFFIX", kUmlautNames.suffix);
  // The expected bytes are the same CP850 on both platforms, although on Linux the variables were
  // set in UTF-8: there C3 BC must come back as the single byte 81.
  EXPECT_STREQ(CurOb_Filername_(), "B\x81rohaus");
  EXPECT_STREQ(CurOb_Basicname_(), "Stra\xE1" "e");
  EXPECT_STREQ(CurOb_Suffixname_(), "\x8E");
  unset_env("VORKAGUI_PROJECT");
  unset_env("VORKAGUI_COMPONENT");
  unset_env("VORKAGUI_SUFFIX");
}

TEST_F(NamesTest, SuffixIsNeverNull) {
  EXPECT_STREQ(CurOb_Suffixname_(), "");
  set_env("VORKAGUI_SUFFIX", "B");
  EXPECT_STREQ(CurOb_Suffixname_(), "B");
}

TEST_F(NamesTest, ProgramDirectory) {
  const std::string own = own_executable();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(std::string(CurOb_Programpath_()), own.substr(0, own.find_last_of(kSeparators)));
  // Both trailing slashes must go, so "/opt/zeb//" is expected back as "/opt/zeb".
  set_env("VORKAGUI_PROGRAM_DIR", "/opt/zeb//");
  EXPECT_STREQ(CurOb_Programpath_(), "/opt/zeb");
#ifdef _WIN32
  set_env("VORKAGUI_PROGRAM_DIR", "C:\\zeb\\/");
  EXPECT_STREQ(CurOb_Programpath_(), "C:\\zeb");
#else
  // Windows keeps no empty variables: there an empty value is no value.
  set_env("VORKAGUI_PROGRAM_DIR", "");
  // A variable that is set but empty gives null and does not fall back to the directory of the
  // executable.
  EXPECT_EQ(CurOb_Programpath_(), nullptr);
#endif
}

}  // namespace
