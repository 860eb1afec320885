// script.h — the user's actions written as text lines.
//
// The script backend reads them from the file named by VORKAGUI_SCRIPT; the
// terminal backend reads the same lines from a person at the keyboard. One
// action a line; the syntax is described in gui/README.md. Parsing knows no
// sheet; applying an action checks it against the sheet it is meant for.
#pragma once

#include <string>
#include <vector>

#include "gui_state.h"

namespace vorkagui {

enum class Op {
  kPress,         // press CODE | press @N
  kCode,          // code CODE: a code no element carries
  kSwitch,        // switch REF on|off
  kField,         // field REF VALUE
  kList,          // list REF INDEX
  kRow,           // row REF ROW "TEXT"
  kChoose,        // choose REF
  kMove,          // move DX DY
  kAnswer,        // answer yes|no
  kCancelBefore,  // cancel before poll N
};

/// An element: the n-th of the action's kind (from 1), or element number n.
struct Ref {
  bool by_number = false;  // written @n
  int n = 0;
};

struct Action {
  Op op = Op::kPress;
  Ref ref;
  int a = 0, b = 0;  // code, on/off, index, row, dx/dy, yes/no, poll
  std::string text;  // number field, table row: as typed (UTF-8)
};

struct ScriptLine {
  int number = 0;      // line number in the file, from 1
  std::string source;  // the line as written (for messages)
  Action action;
};

/// Parses one line. Returns 1 and fills `action`, 0 for a blank or comment
/// line, -1 with `error` set when the line is not understood.
int parse_action(const std::string& line, Action* action, std::string* error);

/// Outcome of applying an action to a sheet.
struct Applied {
  bool ok = false;     // false: `error` says why nothing happened
  int code = 0;        // non-zero: the code the sheet reports
  std::string error;
  std::vector<std::string> refusal;  // typed input refused: the message box's lines (CP850)
  std::vector<std::string> help;     // a help button was pressed: the lines of its box (CP850)
};

/// Applies a press, code, value or move action to `sheet`, updating the
/// caller's variables as a person using the elements would. A typed number
/// or row that the element refuses (typed_input.h) changes nothing and
/// leaves the lines of its message in `refusal`; the backend shows them.
Applied apply_action(const Action& action, Sheet& sheet);

/// The lines of a script file; `errors` gets a message per line not
/// understood (those lines are dropped). Returns false when unreadable.
bool load_script(const std::string& path, std::vector<ScriptLine>* lines,
                 std::vector<std::string>* errors);

}  // namespace vorkagui
