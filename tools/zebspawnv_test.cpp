// zebspawnv_test.cpp — ZEBSpawnv_ of the GUI layer called directly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"
#include "vorkagui.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int kNoWait = 0;
constexpr int kLauncher = 4194304;

// A NULL-terminated argument vector over strings that outlive it.
struct Argv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  char* const* get() { return pointers.data(); }
};

// True when this process has no child left, ended or running.
bool no_children() {
  int status;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// The file's content once it equals `expected`, else what was there at the deadline.
std::string wait_for_content(const std::string& path, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string content;
  while (std::chrono::steady_clock::now() < deadline) {
    content = read_file(path).value_or("");
    if (content == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return content;
}

// The program waits for a file that is only made after ZEBSpawnv_ returned,
// so a spawn that waited would never come back.
TEST(ZEBSpawnv, ModeZeroReturnsWhileTheProgramRunsAndLeavesNoZombie) {
  TempDir dir;
  const std::string go = dir.file("go");
  const std::string done = dir.file("done");
  Argv argv({"sh", "-c", "while [ ! -e \"$0\" ]; do sleep 0.02; done; echo $$ >\"$1\"", go, done});
  const int pid = ZEBSpawnv_(kNoWait, "/bin/sh", argv.get());
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(no_children());
  write_file(go, "");
  EXPECT_EQ(wait_for_content(done, std::to_string(pid) + "\n"), std::to_string(pid) + "\n");
}

TEST(ZEBSpawnv, ModeZeroPassesArgumentsUnchanged) {
  TempDir dir;
  const std::string out = dir.file("out");
  setenv("ARGECHO_OUT", out.c_str(), 1);
  Argv argv({"POS1X", "a b", "", "-p"});
  const int pid = ZEBSpawnv_(kNoWait, ARGECHO_EXE, argv.get());
  unsetenv("ARGECHO_OUT");
  ASSERT_GE(pid, 0);
  const std::string expected = "[POS1X]\n[a b]\n[]\n[-p]\n";
  EXPECT_EQ(wait_for_content(out, expected), expected);
  EXPECT_TRUE(no_children());
}

TEST(ZEBSpawnv, ModeZeroFailsWhenTheProgramCannotBeStarted) {
  TempDir dir;
  write_file(dir.file("plain"), "#!/bin/sh\nexit 0\n");  // not executable
  fs::create_directory(dir.file("folder"));
  // "sh" is on PATH but not in the current folder: there is no PATH search.
  for (const std::string& path :
       {dir.file("missing"), dir.file("plain"), dir.file("folder"), std::string("sh")}) {
    Argv argv({path});
    EXPECT_EQ(ZEBSpawnv_(kNoWait, path.c_str(), argv.get()), -1) << path;
  }
  EXPECT_TRUE(no_children());
}

TEST(ZEBSpawnv, UnknownModesAndMissingArgumentsFail) {
  Argv argv({"argecho"});
  for (int mode : {1, 2, -1, kLauncher + 1, 8}) {
    EXPECT_EQ(ZEBSpawnv_(mode, ARGECHO_EXE, argv.get()), -1) << mode;
  }
  EXPECT_EQ(ZEBSpawnv_(kNoWait, nullptr, argv.get()), -1);
  EXPECT_EQ(ZEBSpawnv_(kNoWait, "", argv.get()), -1);
  EXPECT_EQ(ZEBSpawnv_(kNoWait, ARGECHO_EXE, nullptr), -1);
  EXPECT_EQ(ZEBSpawnv_(kLauncher, nullptr, argv.get()), -1);
  EXPECT_TRUE(no_children());
}

// The launcher waits: its result is the exit status, or 128 + signal.
TEST(ZEBSpawnv, LauncherModeReturnsTheExitStatus) {
  TempDir dir;
  fs::create_symlink("/bin/sh", dir.file("shell"));
  setenv("VORKAGUI_LAUNCH_DIR", dir.path().c_str(), 1);
  const struct {
    const char* script;
    int result;
  } cases[] = {{"exit 0", 0}, {"exit 42", 42}, {"kill -TERM $$", 128 + SIGTERM}};
  for (const auto& c : cases) {
    Argv argv({"/somewhere/else/shell", "-c", c.script});
    EXPECT_EQ(ZEBSpawnv_(kLauncher, "/somewhere/else/shell", argv.get()), c.result) << c.script;
  }
  unsetenv("VORKAGUI_LAUNCH_DIR");
  EXPECT_TRUE(no_children());
}

}  // namespace
