// terminal_backend.cpp — the person sits at a terminal, or nobody is there.
//
// Progress (the last label drawn on the busy sheet and a turning bar) is
// shown on standard error only when that is a terminal. Messages go to
// standard error. A question is asked on the terminal when standard input is
// one; otherwise the answer is no. Ctrl-C counts as a press of the cancel
// button of the sheet that polls: the next Quick_Check_Prop_Sheet_ reports
// it, and when no terminal can take the answer the Ctrl-C itself confirms.
// A second Ctrl-C before the first was picked up ends the program at once.
// A sheet waiting in Edit_Prop_Sheet_ is worked from the keyboard with the
// script's actions; without a keyboard it is cancelled, never waited for.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cp850.h"
#include "gui_state.h"
#include "script.h"

namespace vorkagui {
namespace {

volatile sig_atomic_t g_interrupts = 0;  // Ctrl-C presses not yet picked up

struct TerminalState {
  bool handler_installed = false;
  struct sigaction previous {};
  bool confirmed_by_interrupt = false;  // the pending question came from Ctrl-C
  bool status_shown = false;            // a progress line is on the terminal
  int stderr_is_terminal = -1;          // unknown yet; asked once, not at every poll
};

// The terminal this process talks to: one per process.
TerminalState g_terminal;

void on_interrupt(int) {
  if (g_interrupts > 0) {
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
    return;
  }
  g_interrupts = 1;
}

void print_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", cp850_to_utf8(line).c_str());
  std::fflush(stderr);
}

void end_progress() {
  if (!g_terminal.status_shown) return;
  std::fputs("\n", stderr);
  std::fflush(stderr);
  g_terminal.status_shown = false;
}

void start() {
  if (g_terminal.handler_installed) return;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &action, &g_terminal.previous) == 0) g_terminal.handler_installed = true;
  g_interrupts = 0;
}

void stop() {
  end_progress();
  if (g_terminal.handler_installed) sigaction(SIGINT, &g_terminal.previous, nullptr);
  g_terminal = TerminalState{};
  g_interrupts = 0;
}

bool read_line(std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') *line += static_cast<char>(c);
  return c != EOF || !line->empty();
}

int edit(Sheet& sheet) {
  if (!isatty(STDIN_FILENO)) {
    return give_up_on_sheet(sheet, "no window, no script (VORKAGUI_SCRIPT) and no terminal to work the sheet");
  }
  end_progress();
  std::fprintf(stderr, "%s", describe_sheet(sheet).c_str());
  std::fprintf(stderr, "(actions as in a script, e.g. \"press 2\", \"field 1 3.5\"; \"?\" shows the sheet)\n");
  for (;;) {
    std::fprintf(stderr, "> ");
    std::fflush(stderr);
    std::string line;
    if (!read_line(&line)) return give_up_on_sheet(sheet, "end of input");
    if (line == "?") {
      std::fprintf(stderr, "%s", describe_sheet(sheet).c_str());
      continue;
    }
    Action action;
    std::string error;
    int rc = parse_action(line, &action, &error);
    if (rc <= 0) {
      if (rc < 0) std::fprintf(stderr, "%s\n", error.c_str());
      continue;
    }
    Applied applied = apply_action(action, sheet);
    if (!applied.ok) {
      std::fprintf(stderr, "%s\n", cp850_to_utf8(applied.error).c_str());
      continue;
    }
    if (!applied.refusal.empty()) print_lines(applied.refusal);
    if (applied.code != 0) return applied.code;
  }
}

int quick_check(Sheet& sheet, int) {
  if (g_interrupts == 0) return -1;
  g_interrupts = 0;
  const Element* cancel = cancel_button(sheet);
  if (cancel == nullptr) return -1;
  g_terminal.confirmed_by_interrupt = true;
  return cancel->code;
}

int answer_yes(const std::vector<std::string>& question) {
  end_progress();
  print_lines(question);
  const bool by_interrupt = g_terminal.confirmed_by_interrupt;
  g_terminal.confirmed_by_interrupt = false;
  if (!isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "-> %s\n", by_interrupt ? "ja (Strg+C)" : "nein");
    std::fflush(stderr);
    return by_interrupt ? 1 : 0;
  }
  for (;;) {
    std::fprintf(stderr, "[j/n] ");
    std::fflush(stderr);
    std::string line;
    if (!read_line(&line)) return 0;
    if (line == "j" || line == "J" || line == "ja" || line == "y" || line == "yes") return 1;
    if (line == "n" || line == "N" || line == "nein" || line == "no") return 0;
  }
}

void show_message(const std::vector<std::string>& lines) {
  end_progress();
  print_lines(lines);
}

void show_progress(const Sheet& sheet, int busy_step) {
  // A plot polls before every region, hundreds of thousands of times: the
  // question to the kernel is asked once per run.
  if (g_terminal.stderr_is_terminal < 0) g_terminal.stderr_is_terminal = isatty(STDERR_FILENO) ? 1 : 0;
  if (g_terminal.stderr_is_terminal == 0) return;
  static const char kTurns[] = "|/-\\";
  std::fprintf(stderr, "\r\033[K%c %s", kTurns[busy_step & 3], cp850_to_utf8(sheet.status).c_str());
  std::fflush(stderr);
  g_terminal.status_shown = true;
}

}  // namespace

const Backend kTerminalBackend = {"terminal", start, stop, edit, quick_check, answer_yes, show_message, show_progress,
                                  end_progress};

}  // namespace vorkagui
