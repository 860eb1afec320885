// pty_run.cpp — see pty_run.h.
#include "pty_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Forks a child whose terminal is the new pseudo terminal, hands it all input at once and collects
// output until the child ends. Failures to start or type are reported within the returned text.
std::string run_on_pty(const std::string& work, const std::string& dram, const std::string& prog,
                       const std::string& typed) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    setenv("VORKAGUI_BACKEND", "terminal", 1);
    setenv("DRAM", dram.c_str(), 1);
    setenv("VORKAGUI_PROGRAM_DIR", prog.c_str(), 1);
    for (const char* name : {"VORKAGUI_SCRIPT", "VORKAGUI_TRACE", "VORKAGUI_COMPONENT", "DISPLAY"}) unsetenv(name);
    if (chdir(work.c_str()) != 0) _exit(120);
    execl(PLOTPROPS_EXE, PLOTPROPS_EXE, "POS1X", static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit keeps the forked copy of the test program from running
    // its exit handlers or flushing inherited buffers.
    _exit(121);
  }
  std::string shown;
  if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) shown = "write failed\n";
  char buffer[512];
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    // The 20 seconds restart with each wait, limiting silence rather than the whole run.
    if (poll(&p, 1, 20000) <= 0) break;  // only a program that hangs gets here
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the program has ended
    shown.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return shown;
}
