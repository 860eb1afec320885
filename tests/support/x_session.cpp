// x_session.cpp — Xvfb started for one test, and the X tools run against it.
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testing_support {

// Starts a private Xvfb for a test and drives it through command-line tools looked up in PATH. The
// constructor forks the server and reads its display number from a pipe; on failure pid_ is -1 and
// why_ holds the reason, so the destructor has nothing to stop. The tool methods go through run,
// which hands DISPLAY to run_program and leaves this process's environment alone. An empty PATH
// entry means the current folder.
std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

XServer::XServer(int width, int height) {
  const std::string xvfb = find_in_path("Xvfb");
  if (xvfb.empty()) {
    why_ = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  int fds[2];  // close-on-exec but for the end Xvfb writes to (see run_program)
  if (pipe2(fds, O_CLOEXEC) != 0) {
    why_ = "no pipe for Xvfb";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const std::string fd = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid < 0) {
    why_ = "cannot fork";
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server ends with the test, however that ends
    close(fds[0]);
    // The one descriptor that must survive execl; its number is the argument of -displayfd.
    fcntl(fds[1], F_SETFD, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
          "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy closed, a server that dies early gives end of file at the read below instead of
  // using up the 30 seconds.
  close(fds[1]);
  pid_ = pid;
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    if (read(fds[0], &c, 1) != 1) break;
    // The newline marks the number as complete: "12" and a newline give the display ":12".
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start";
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // The child is reaped, so its number may be reused; -1 keeps the destructor from signalling a
    // stranger.
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

RunResult XServer::run(const std::string& tool, const std::vector<std::string>& args, int timeout_seconds) const {
  const std::string exe = find_in_path(tool);
  // The same exit code that run_program gives for a program that cannot be started.
  if (exe.empty()) {
    RunResult missing;
    missing.exit_code = 127;
    missing.err = tool + " is not installed";
    return missing;
  }
  return run_program(exe, args, {{"DISPLAY", display_}}, "", "", timeout_seconds);
}

std::string XServer::wait_for_window(const std::string& pattern, int timeout_seconds) const {
  RunResult r = run("xdotool", {"search", "--sync", "--onlyvisible", "--name", pattern}, timeout_seconds);
  // With --sync xdotool waits for a match itself. When the time runs out run_program kills it, and
  // the non-zero code becomes "".
  if (r.exit_code != 0) return "";
  const std::vector<std::string> ids = split_lines(r.out);
  return ids.empty() ? "" : ids.front();
}

// True means that xdotool ended well, not that the window has already handled the click.
bool XServer::click(const std::string& window, int x, int y) const {
  return run("xdotool", {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"})
             .exit_code == 0;
}

bool XServer::screenshot(const std::string& window, const std::string& png) const {
  return run("import", {"-window", window, png}).exit_code == 0;
}

std::string XServer::pixel(const std::string& window, int x, int y) const {
  const std::string crop = "1x1+" + std::to_string(x) + "+" + std::to_string(y);
  RunResult r = run("import", {"-window", window, "-crop", crop, "-depth", "8", "txt:-"});
  // "0,0: (r,g,b)  #RRGGBB  name" on the line after the header
  const size_t open = r.out.find("0,0: (");
  const size_t close = r.out.find(')', open);
  if (r.exit_code != 0 || open == std::string::npos || close == std::string::npos) return "";
  // Skips the six characters of "0,0: (". For "0,0: (12,34,56)" open is 0 and close is 14, so 8
  // characters from position 6 give "12,34,56".
  return r.out.substr(open + 6, close - open - 6);
}

bool wait_for_text(const std::string& path, const std::string& text, int count, int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    // A file that cannot be read counts as empty, so waiting may begin before it exists.
    const std::string content = read_file(path).value_or("");
    int found = 0;
    // The search moves on by the length of text, so matches do not overlap: "aa" is found twice in
    // "aaaa". text must not be empty, or the step would be zero.
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + text.size())) ++found;
    if (found >= count) return true;
    // Checked after the search, so even a timeout of 0 looks once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace testing_support
