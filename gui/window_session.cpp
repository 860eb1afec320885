// window_session.cpp — the pending code and refusal of a window backend.
#include "window_session.h"

#include "help_texts.h"

namespace vorkagui {
namespace {

// A code that belongs to another sheet stays pending for that sheet's own call, and `*code` is
// written only when true is returned.
bool take_pending(WindowSession& session, int serial, int* code) {
  if (session.pending_code == 0 || session.pending_serial != serial) return false;
  *code = session.pending_code;
  session.pending_code = 0;
  return true;
}

// The refusal is taken out before it is shown: a box that is being shown
// runs the toolkit's handlers, which may refuse again.
void show_refusal(WindowSession& session, const WindowToolkit& toolkit) {
  if (session.refusal.empty()) return;
  std::vector<std::string> lines;
  lines.swap(session.refusal);
  toolkit.run_box(lines, BoxKind::kNote);
}

// A help button's page, by its sheet: its title finds the page's help.
std::string title_of(int serial) {
  for (const Sheet& sheet : g_gui.sheets) {
    if (sheet.serial == serial) return sheet.title;
  }
  return std::string();
}

}  // namespace

void note_code(WindowSession& session, int serial, int code) {
  if (code == 0 || session.pending_code != 0) return;  // the first use counts until it is picked up
  session.pending_serial = serial;
  session.pending_code = code;
}

// Replaces a refusal not shown yet instead of adding to it, so the next box explains only the
// latest one.
void note_refusal(WindowSession& session, const std::vector<std::string>& why) { session.refusal = why; }

void note_used(WindowSession& session, int serial, int control) {
  for (WindowSession::Used& u : session.used) {
    if (u.serial == serial) {
      u.control = control;
      return;
    }
  }
  session.used.push_back(WindowSession::Used{serial, control});
}

int used_control(const WindowSession& session, int serial) {
  for (const WindowSession::Used& u : session.used) {
    if (u.serial == serial) return u.control;
  }
  return -1;
}

void forget_gone_sheets(WindowSession& session, const std::deque<Sheet>& sheets) {
  auto there = [&](int serial) {
    for (const Sheet& s : sheets) {
      if (s.serial == serial) return true;
    }
    return false;
  };
  // The serial alone decides. With nothing pending this just writes 0 over 0.
  if (!there(session.pending_serial)) session.pending_code = 0;
  std::vector<WindowSession::Used> kept;
  for (const WindowSession::Used& u : session.used) {
    if (there(u.serial)) kept.push_back(u);
  }
  session.used.swap(kept);
}

bool use_element(WindowSession& session, const WindowToolkit& toolkit, int serial, Element& e) {
  if (e.activity < 0) return false;
  // Any nonzero value counts as on: 5 becomes 0, and the next use makes it 1.
  if (e.kind == Kind::kSwitch && e.int_value != nullptr) *e.int_value = *e.int_value == 0 ? 1 : 0;
  if (e.kind == Kind::kChoice && e.int_value != nullptr) *e.int_value = e.choice_value;
  if (e.kind == Kind::kHelp) toolkit.run_box(help_box(e.text, title_of(serial)), BoxKind::kNote);
  // Noted after the help box has closed, so a code that a handler leaves pending while the box is
  // up wins over this one.
  note_code(session, serial, e.code);
  return true;
}

int edit_in_windows(WindowSession& session, const WindowToolkit& toolkit, Sheet& sheet) {
  toolkit.sync();
  for (;;) {
    // Runs on every pass, because the wait below may have left both a refusal and a code, and the
    // refusal has to be explained before the code ends the loop.
    show_refusal(session, toolkit);
    int code = 0;
    if (take_pending(session, sheet.serial, &code)) return code;
    // Asked only after the pending code, so a code noted just before the windows went away is
    // still returned. As a wait ends after a while even without an action, this is asked again
    // regularly.
    if (!toolkit.open()) return give_up_on_sheet(sheet, "the window is gone");
    toolkit.wait();
  }
}

int quick_check_in_windows(WindowSession& session, const WindowToolkit& toolkit, const Sheet& sheet) {
  toolkit.sync();
  // Comes before the refusal and the code are looked at, so what the person did since the last
  // call counts in this one.
  toolkit.check();
  show_refusal(session, toolkit);
  int code = 0;
  return take_pending(session, sheet.serial, &code) ? code : -1;
}

int answer_in_windows(WindowSession& session, const WindowToolkit& toolkit, const std::vector<std::string>& question) {
  toolkit.sync();
  show_refusal(session, toolkit);
  return toolkit.run_box(question, BoxKind::kQuestion);
}

void message_in_windows(WindowSession& session, const WindowToolkit& toolkit, const std::vector<std::string>& lines,
                        MessageKind kind) {
  toolkit.sync();
  show_refusal(session, toolkit);
  toolkit.run_box(lines, kind == MessageKind::kError ? BoxKind::kError : BoxKind::kNote);
}

// Takes no session: a code or refusal that arises here stays there for a later call to pick up or
// show.
void progress_in_windows(const WindowToolkit& toolkit) {
  toolkit.sync();
  toolkit.check();
}

}  // namespace vorkagui
