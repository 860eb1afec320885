// test_support_test.cpp — run_program when tests start programs from several
// threads at once (the window tests do: the program under test in the
// background, the X tools in the foreground); the end-to-end fixture's run,
// which nothing of the test runner's environment may reach.
#include "test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include "run_folder.h"

namespace {

using namespace testing_support;

// The open descriptors of a program started by run_program.
std::vector<std::string> child_descriptors() {
  RunResult r = run_program("/bin/sh", {"-c", "ls /proc/$$/fd"}, {}, "");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return split_lines(r.out);
}

// While one run waits for its program, a program started by a second run
// inherits none of the first run's pipe ends: one that kept the first
// program's output open would hold that run until it ended itself.
TEST(RunProgram, ProgramsStartedMeanwhileHoldNoneOfAnotherRunsPipes) {
  const std::vector<std::string> alone = child_descriptors();
  TempDir dir;
  const std::string fifo = dir.file("gate");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The first program blocks reading the FIFO until the test writes to it.
  auto first = std::async(std::launch::async, [&] { return run_program("/bin/cat", {fifo}, {}, ""); });
  int gate = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (gate < 0 && std::chrono::steady_clock::now() < deadline) {
    gate = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // succeeds once cat reads
    if (gate < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(gate, 0) << "the first program never opened the FIFO";

  EXPECT_EQ(child_descriptors(), alone);

  ASSERT_EQ(write(gate, "done\n", 5), 5);
  close(gate);
  RunResult r = first.get();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "done\n");
}

// What steers the programs comes from the test, never from whoever runs the
// suite: a HOME, desktop folder, trace or component name of the runner's own
// does not reach the program, the folder is its job and desktop folder and
// its current one, and the test's own values win.
TEST(RunFolder, TheProgramSeesTheFolderAndNothingOfTheRunnersEnvironment) {
  const char* const steering[] = {"TEMP", "DRAM", "HOME", "USERPROFILE", "VORKAGUI_TRACE", "VORKAGUI_SCRIPT",
                                  "VORKAGUI_BACKEND", "VORKAGUI_SUFFIX", "VORKAGUI_COMPONENT", "VORKAGUI_PROJECT"};
  std::map<std::string, std::optional<std::string>> before;
  for (const char* name : steering) {
    const char* value = std::getenv(name);
    before[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    set_env(name, "from-the-runner");
  }
  RunFolder folder;
  const RunResult r = folder.run("/bin/sh", {"-c", "pwd; env"}, folder.environment({{"VORKAGUI_PROJECT", "Haus"}}));
  for (const auto& [name, value] : before) set_env(name, value ? value->c_str() : nullptr);

  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], folder.path());
  std::map<std::string, std::string> seen;
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
  }
  for (const char* name : steering) {
    const std::string expected =
        name == std::string("TEMP") || name == std::string("DRAM") ? folder.path()
        : name == std::string("VORKAGUI_PROJECT")                   ? "Haus"
                                                                    : "(unset)";
    EXPECT_EQ(seen.count(name) ? seen[name] : "(unset)", expected) << name;
  }
}

}  // namespace
