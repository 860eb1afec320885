// script_backend.cpp — a script file stands in for the person.
//
// The lines are consumed in order by whichever call waits for the person:
// Edit_Prop_Sheet_ applies lines until one makes the sheet report a code;
// Quick_Check_Prop_Sheet_ takes a "cancel before poll N" once poll N has
// come (or a press); Answer_is_Yes_ takes an "answer" line. A line that does
// not fit is reported with its line number. Messages and questions are
// written to standard error, so a test sees what a person would have read;
// so is the message of a typed value that its element refused.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cp850.h"
#include "gui_state.h"
#include "script.h"
#include "terminal_io.h"

namespace vorkagui {
namespace {

struct ScriptState {
  std::vector<ScriptLine> lines;
  size_t next = 0;  // first line not yet consumed
};

// The script of this run: one per process, like the person it stands for.
ScriptState g_script;

const ScriptLine* peek() { return g_script.next < g_script.lines.size() ? &g_script.lines[g_script.next] : nullptr; }

std::string where(const ScriptLine& line) {
  return "script line " + std::to_string(line.number) + " (" + line.source + ")";
}

// Through the platform's writer, as the terminal's: on Windows a console
// shows the characters and a redirection gets CP850, like every message.
void print_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) write_error(cp850_to_utf8(line) + "\n");
}

void start() {}

void stop() {
  for (size_t i = g_script.next; i < g_script.lines.size(); ++i) complain(where(g_script.lines[i]) + " was not used");
  g_script.next = g_script.lines.size();
}

int edit(Sheet& sheet) {
  for (;;) {
    const ScriptLine* line = peek();
    if (line == nullptr) return give_up_on_sheet(sheet, "the script has ended");
    ++g_script.next;
    Applied applied = apply_action(line->action, sheet);
    if (!applied.ok) {
      complain(where(*line) + ": " + applied.error + "; line skipped");
      continue;
    }
    if (!applied.refusal.empty()) print_lines(applied.refusal);
    print_lines(applied.help);
    if (applied.code != 0) return applied.code;
  }
}

int quick_check(Sheet& sheet, int poll) {
  const ScriptLine* line = peek();
  if (line == nullptr || line->action.op == Op::kAnswer) return -1;
  if (line->action.op == Op::kCancelBefore) {
    if (poll < line->action.a) return -1;
    ++g_script.next;
    const Element* cancel = cancel_button(sheet);
    if (cancel == nullptr) {
      complain(where(*line) + ": sheet \"" + sheet.title + "\" has no cancel button; line skipped");
      return -1;
    }
    return cancel->code;
  }
  ++g_script.next;
  Applied applied = apply_action(line->action, sheet);
  if (!applied.ok) {
    complain(where(*line) + ": " + applied.error + "; line skipped");
    return -1;
  }
  if (!applied.refusal.empty()) print_lines(applied.refusal);
  print_lines(applied.help);
  return applied.code != 0 ? applied.code : -1;
}

int answer_yes(const std::vector<std::string>& question) {
  print_lines(question);
  const ScriptLine* line = peek();
  int answer = 0;
  if (line == nullptr) {
    complain("the script has ended; the question is answered no");
  } else if (line->action.op != Op::kAnswer) {
    complain(where(*line) + " does not answer the question; it is answered no");
  } else {
    ++g_script.next;
    answer = line->action.a;
  }
  write_error(std::string("-> ") + (answer != 0 ? "ja" : "nein") + "\n");
  return answer;
}

// The kind is a window's icon; standard error carries the words alone.
void show_message(const std::vector<std::string>& lines, MessageKind) { print_lines(lines); }

void show_progress(const Sheet&, int) {}

void end_progress() {}

}  // namespace

const Backend kScriptBackend = {"script", start, stop, edit, quick_check, answer_yes, show_message, show_progress,
                                end_progress};

void reset_script_backend() { g_script = ScriptState{}; }

// Loads VORKAGUI_SCRIPT once; false (after a message) when it cannot be read.
bool prepare_script_backend() {
  const char* path = std::getenv("VORKAGUI_SCRIPT");
  g_script = ScriptState{};
  if (path == nullptr || *path == '\0') return true;
  std::vector<std::string> errors;
  if (!load_script(path, &g_script.lines, &errors)) {
    complain(std::string("cannot read the script file ") + path);
    return false;
  }
  for (const std::string& error : errors) complain(error);
  return true;
}

}  // namespace vorkagui
