// terminal_backend.cpp — the person sits at a terminal, or nobody is there.
//
// Progress (the last label drawn on the busy sheet and a turning bar) is
// shown on standard error only when that is a terminal, and ended before any
// message of the program reaches the terminal (console.h). Messages go to
// standard error. A question is asked on the terminal when standard input is
// one; otherwise the answer is no. Ctrl-C counts as a press of the cancel
// button of the sheet that polls: the next Quick_Check_Prop_Sheet_ reports
// it, and when no terminal can take the answer the Ctrl-C itself confirms.
// A second Ctrl-C before the first was picked up ends the program at once.
// A sheet waiting in Edit_Prop_Sheet_ is worked from the keyboard with the
// script's actions; without a keyboard it is cancelled, never waited for.
//
// The listing of a sheet stands in for what a person would see in a window:
// a button shows no words there, only its picture, so here each button says
// what it does (the purpose the program gave its code, else what its picture
// means), and a picture that reports a code is listed like a button.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "console.h"
#include "cp850.h"
#include "gui_state.h"
#include "script.h"
#include "terminal_io.h"

namespace vorkagui {
namespace {

struct TerminalState {
  bool confirmed_by_interrupt = false;  // the pending question came from Ctrl-C
  bool status_shown = false;            // a progress line is on the terminal
  int stderr_is_terminal = -1;          // unknown yet; asked once, not at every poll
};

// The terminal this process talks to: one per process.
TerminalState g_terminal;

void print_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) write_error(cp850_to_utf8(line) + "\n");
}

void end_progress() {
  if (!g_terminal.status_shown) return;
  write_error("\n");
  g_terminal.status_shown = false;
}

// A message the program prints itself, on standard output or standard
// error, would otherwise go on behind the progress line.
void start() {
  catch_interrupts();
  set_open_line_closer(end_progress);
}

void stop() {
  end_progress();
  set_open_line_closer(nullptr);
  release_interrupts();
  g_terminal = TerminalState{};
}

// What a button's picture means when the program gave its code no purpose.
const char* picture_purpose(const VorkaRaster* picture) {
  if (picture == &_SYMBOLIC_OK_RASTER) return "OK";
  if (picture == &_SYMBOLIC_BREAK_RASTER) return "Abbrechen";
  if (picture == &_SYMBOLIC_MORE_RASTER) return "\x94" "ffnet eine weitere Seite";  // öffnet
  return nullptr;
}

// What using an element does, in UTF-8; empty when there is nothing to say.
std::string purpose_of(const Sheet& sheet, const Element& e) {
  const auto given = sheet.purposes.find(e.code);
  if (e.code != 0 && given != sheet.purposes.end()) return cp850_to_utf8(given->second);
  if (e.kind != Kind::kButton) return std::string();
  const char* meant = picture_purpose(e.picture);
  return meant != nullptr ? cp850_to_utf8(meant) : std::string();
}

// The elements of a sheet for a person, one line each, in the words of the
// script's actions (kind, ordinal, code).
std::string describe_sheet(const Sheet& sheet) {
  std::ostringstream out;
  out << "Sheet \"" << cp850_to_utf8(sheet.title) << "\"\n";
  int ordinal[12] = {};
  for (size_t i = 0; i < sheet.elements.size(); ++i) {
    const Element& e = sheet.elements[i];
    const int n = ++ordinal[static_cast<int>(e.kind)];
    out << "  @" << i << " " << kind_name(e.kind) << " " << n;
    if (e.activity < 0) out << " (inactive)";
    if (e.code != 0) out << " code " << e.code;
    const std::string purpose = purpose_of(sheet, e);
    if (!purpose.empty()) out << ": " << purpose;
    switch (e.kind) {
      case Kind::kText: out << " \"" << cp850_to_utf8(e.text) << "\""; break;
      case Kind::kSwitch: if (e.int_value) out << (*e.int_value ? " on" : " off"); break;
      case Kind::kChoice: if (e.int_value) out << (*e.int_value == e.choice_value ? " chosen" : ""); break;
      case Kind::kFloat: if (e.double_value) out << " = " << *e.double_value; break;
      case Kind::kList:
        for (size_t k = 0; k < e.entries.size(); ++k) {
          const bool chosen = e.int_value != nullptr && *e.int_value == static_cast<int>(k);
          out << (chosen ? " [" : " ") << k << ":" << cp850_to_utf8(e.entries[k]) << (chosen ? "]" : "");
        }
        break;
      case Kind::kColumn:
        for (size_t k = 0; k < e.entries.size(); ++k) out << "\n      " << k << ": \"" << cp850_to_utf8(e.entries[k]) << "\"";
        break;
      case Kind::kHelp: out << " \"" << cp850_to_utf8(e.text) << "\""; break;
      default: break;
    }
    out << "\n";
  }
  // A picture that acts as a button; the script reaches it with "code 1".
  if (picture_reports_code(sheet)) {
    const auto given = sheet.purposes.find(1);
    for (const Picture& picture : sheet.pictures) {
      out << "  picture \"" << cp850_to_utf8(picture.name) << "\" code 1";
      if (given != sheet.purposes.end()) out << ": " << cp850_to_utf8(given->second);
      out << "\n";
    }
  }
  return out.str();
}

int edit(Sheet& sheet) {
  if (!input_is_terminal()) {
    return give_up_on_sheet(sheet, "no window, no script (VORKAGUI_SCRIPT) and no terminal to work the sheet");
  }
  end_progress();
  write_error(describe_sheet(sheet));
  write_error("(actions as in a script, e.g. \"press 2\", \"field 1 3.5\"; \"?\" shows the sheet)\n");
  for (;;) {
    write_error("> ");
    std::string line;
    if (!read_input_line(&line)) return give_up_on_sheet(sheet, "end of input");
    if (line == "?") {
      write_error(describe_sheet(sheet));
      continue;
    }
    Action action;
    std::string error;
    int rc = parse_action(line, &action, &error);
    if (rc <= 0) {
      if (rc < 0) write_error(error + "\n");
      continue;
    }
    Applied applied = apply_action(action, sheet);
    if (!applied.ok) {
      write_error(cp850_to_utf8(applied.error) + "\n");
      continue;
    }
    if (!applied.refusal.empty()) print_lines(applied.refusal);
    print_lines(applied.help);
    if (applied.code != 0) return applied.code;
  }
}

int quick_check(Sheet& sheet, int) {
  if (!take_interrupt()) return -1;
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
  if (!input_is_terminal()) {
    write_error(std::string("-> ") + (by_interrupt ? "ja (Strg+C)" : "nein") + "\n");
    return by_interrupt ? 1 : 0;
  }
  for (;;) {
    write_error("[j/n] ");
    std::string line;
    if (!read_input_line(&line)) return 0;
    if (line == "j" || line == "J" || line == "ja" || line == "y" || line == "yes") return 1;
    if (line == "n" || line == "N" || line == "nein" || line == "no") return 0;
  }
}

// The kind is a window's icon; the terminal shows the words alone.
void show_message(const std::vector<std::string>& lines, MessageKind) {
  end_progress();
  print_lines(lines);
}

void show_progress(const Sheet& sheet, int busy_step) {
  // A plot polls before every region, hundreds of thousands of times: the
  // question to the kernel is asked once per run.
  if (g_terminal.stderr_is_terminal < 0) g_terminal.stderr_is_terminal = error_is_terminal() ? 1 : 0;
  if (g_terminal.stderr_is_terminal == 0) return;
  static const char kTurns[] = "|/-\\";
  write_status_line(std::string(1, kTurns[busy_step & 3]) + " " + cp850_to_utf8(sheet.status));
  g_terminal.status_shown = true;
}

}  // namespace

const Backend kTerminalBackend = {"terminal", start, stop, edit, quick_check, answer_yes, show_message, show_progress,
                                  end_progress};

}  // namespace vorkagui
