// zebspawnv_test.cpp — ZEBSpawnv_ of the GUI layer called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"
#include "vorkagui.h"
#include "zebspawnv_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace zebspawnv_test;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::set_env;
using testing_support::unset_env;
using testing_support::write_file;

// A file that is no program, and a program that is on PATH but not in the
// current folder. (Wine starts a script with "#!" as a Unix program even
// under a Windows name; Windows would refuse it: the file holds plain text.)
#ifdef _WIN32
constexpr char kNotAProgram[] = "plain.exe";
constexpr char kNotAProgramText[] = "not a program\r\n";
constexpr char kOnPathOnly[] = "cmd.exe";
#else
constexpr char kNotAProgram[] = "plain";
constexpr char kNotAProgramText[] = "#!/bin/sh\nexit 0\n";  // not executable
constexpr char kOnPathOnly[] = "sh";
#endif

std::string folder_of(const std::string& path) { return fs::path(path).parent_path().string(); }

TEST(ZEBSpawnv, ModeZeroPassesArgumentsUnchanged) {
  TempDir dir;
  const Leftovers before;
  const std::string out = dir.file("out");
  set_env("ARGECHO_OUT", out.c_str());
  Argv argv({"POS1X", "a b", "", "-p"});
  const int pid = ZEBSpawnv_(kNoWait, ARGECHO_EXE, argv.get());
  unset_env("ARGECHO_OUT");
  ASSERT_GE(pid, 0);
  const std::string expected = "[POS1X]\n[a b]\n[]\n[-p]\n";
  EXPECT_EQ(wait_for_content(out, expected), expected);
  EXPECT_TRUE(before.none());
}

TEST(ZEBSpawnv, ModeZeroFailsWhenTheProgramCannotBeStarted) {
  TempDir dir;
  const Leftovers before;
  write_file(dir.file(kNotAProgram), kNotAProgramText);
  fs::create_directory(dir.file("folder"));
  // kOnPathOnly is on PATH but not in the current folder: there is no PATH search.
  for (const std::string& path :
       {dir.file("missing"), dir.file(kNotAProgram), dir.file("folder"), std::string(kOnPathOnly)}) {
    Argv argv({path});
    EXPECT_EQ(ZEBSpawnv_(kNoWait, path.c_str(), argv.get()), -1) << path;
  }
  EXPECT_TRUE(before.none());
}

TEST(ZEBSpawnv, UnknownModesAndMissingArgumentsFail) {
  const Leftovers before;
  Argv argv({"argecho"});
  for (int mode : {1, 2, -1, kLauncher + 1, 8}) {
    EXPECT_EQ(ZEBSpawnv_(mode, ARGECHO_EXE, argv.get()), -1) << mode;
  }
  EXPECT_EQ(ZEBSpawnv_(kNoWait, nullptr, argv.get()), -1);
  EXPECT_EQ(ZEBSpawnv_(kNoWait, "", argv.get()), -1);
  EXPECT_EQ(ZEBSpawnv_(kNoWait, ARGECHO_EXE, nullptr), -1);
  EXPECT_EQ(ZEBSpawnv_(kLauncher, nullptr, argv.get()), -1);
  EXPECT_TRUE(before.none());
}

// Windows hands a program one command line, which its runtime splits again:
// whatever the arguments hold, the program gets each back as it was, when
// started without waiting and as the real program behind a stub.
TEST(ZEBSpawnv, EveryArgumentArrivesAsItWas) {
  const std::vector<std::string> args = {
      "POS1X", "a b", "", "say \"hi\"", "\"", "\"\"", "end\\", "two\\\\", "blank \\", "\\\"", "a\\\\b", "\tx\t",
      "-p", "\xAE" "Br\x81" "cke\xAF", "  ",
  };
  std::string expected;
  for (const std::string& arg : args) expected += "[" + arg + "]\n";
  TempDir dir;
  const std::string out = dir.file("out");
  set_env("ARGECHO_OUT", out.c_str());
  Argv argv(args);
  EXPECT_GE(ZEBSpawnv_(kNoWait, ARGECHO_EXE, argv.get()), 0);
  EXPECT_EQ(wait_for_content(out, expected), expected);
  std::remove(out.c_str());
  // The launcher finds the program under the stub's name in the launch folder.
  set_env("VORKAGUI_LAUNCH_DIR", folder_of(ARGECHO_EXE).c_str());
  EXPECT_EQ(ZEBSpawnv_(kLauncher, "/stub/folder/argecho", argv.get()), 0);
  EXPECT_EQ(read_file(out).value_or("(none)"), expected);
  unset_env("VORKAGUI_LAUNCH_DIR");
  unset_env("ARGECHO_OUT");
}

}  // namespace
