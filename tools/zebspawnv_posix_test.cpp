// zebspawnv_posix_test.cpp — ZEBSpawnv_ on Linux: a shell as the program,
// zombies and signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "test_support.h"
#include "vorkagui.h"
#include "zebspawnv_test_support.h"

namespace zebspawnv_test {

Leftovers::Leftovers() = default;

// True when this process has no child left, ended or running.
bool Leftovers::none() const {
  int status;
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

}  // namespace zebspawnv_test

namespace {

namespace fs = std::filesystem;
using namespace zebspawnv_test;
using testing_support::TempDir;
using testing_support::write_file;

bool no_children() { return Leftovers().none(); }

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

// The launcher waits: its result is the exit status, or 128 + signal.
TEST(ZEBSpawnv, LauncherModeReturnsTheExitStatus) {
  TempDir dir;
  fs::create_symlink("/bin/sh", dir.file("shell"));
  testing_support::set_env("VORKAGUI_LAUNCH_DIR", dir.path().c_str());
  const struct {
    const char* script;
    int result;
  } cases[] = {{"exit 0", 0}, {"exit 42", 42}, {"kill -TERM $$", 128 + SIGTERM}};
  for (const auto& c : cases) {
    Argv argv({"/somewhere/else/shell", "-c", c.script});
    EXPECT_EQ(ZEBSpawnv_(kLauncher, "/somewhere/else/shell", argv.get()), c.result) << c.script;
  }
  testing_support::unset_env("VORKAGUI_LAUNCH_DIR");
  EXPECT_TRUE(no_children());
}

}  // namespace
