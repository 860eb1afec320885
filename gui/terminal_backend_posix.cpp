// terminal_backend_posix.cpp — the terminal on Linux: SIGINT, isatty, stdio.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "terminal_io.h"

namespace vorkagui {
namespace {

volatile sig_atomic_t g_interrupts = 0;  // Ctrl-C presses not yet picked up

// The SIGINT handling this process had before ours: one per process.
struct InterruptState {
  bool installed = false;
  struct sigaction previous {};
};
InterruptState g_interrupt;

void on_interrupt(int) {
  // The first press is still unread. SIGINT is blocked while its handler runs, so the raised
  // signal ends the process with the default action once this returns.
  if (g_interrupts > 0) {
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
    return;
  }
  g_interrupts = 1;
}

}  // namespace

void catch_interrupts() {
  // A second install would save our own handler as `previous`, and the original could not be
  // restored.
  if (g_interrupt.installed) return;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // A read waiting at the prompt resumes after Ctrl-C; otherwise it would fail and pass for end of
  // input.
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, &g_interrupt.previous) == 0) g_interrupt.installed = true;
  g_interrupts = 0;
}

void release_interrupts() {
  if (g_interrupt.installed) sigaction(SIGINT, &g_interrupt.previous, nullptr);
  g_interrupt = InterruptState{};
  g_interrupts = 0;
}

bool take_interrupt() {
  if (g_interrupts == 0) return false;
  g_interrupts = 0;
  return true;
}

bool input_is_terminal() { return isatty(STDIN_FILENO) != 0; }
bool error_is_terminal() { return isatty(STDERR_FILENO) != 0; }

void write_error(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

void write_status_line(const std::string& text) {
  // Erasing to the line's end leaves no remains of a longer text.
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
}

bool read_input_line(std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') *line += static_cast<char>(c);
  // An unterminated last line still counts: "ja" before end of file gives true, the next call
  // false.
  return c != EOF || !line->empty();
}

}  // namespace vorkagui
