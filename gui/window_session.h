// window_session.h — how a window backend hands what the person did to the
// calls that wait for it, whatever toolkit draws the sheets.
//
// A used element with a code leaves that code pending for its sheet; the
// first use counts until Edit_Prop_Sheet_ or Quick_Check_Prop_Sheet_ of
// that sheet picks it up, and the code of a sheet that is gone is
// forgotten. A typed value refused while the toolkit handles an event is
// explained once no handler runs any more: before the next answer. Before
// every answer the windows are brought in line with the model.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui_state.h"

namespace vorkagui {

struct WindowSession {
  int pending_serial = 0;            // sheet whose element reported a code
  int pending_code = 0;              // 0: nothing pending
  std::vector<std::string> refusal;  // why a typed value was refused; empty: none
  struct Used {
    int serial;   // sheet
    int control;  // the backend's number of the control used last on it
  };
  std::vector<Used> used;            // per sheet still there, at most one each
};

/// What a window backend does with its toolkit.
/// What a box of the toolkit is: the icon beside its lines and its buttons.
enum class BoxKind {
  kNote,      // a message, OK
  kError,     // a message that something failed, OK
  kQuestion,  // yes or no
};

struct WindowToolkit {
  void (*sync)();   // the windows in line with the sheets
  void (*wait)();   // handles the person's next action, waiting a while at most
  void (*check)();  // handles what the person did meanwhile, without waiting
  bool (*open)();   // the windows are still there to be worked in
  int (*run_box)(const std::vector<std::string>& lines, BoxKind kind);  // 1: OK or yes
};

/// An element of sheet `serial` with `code` was used (0: reports nothing).
void note_code(WindowSession& session, int serial, int code);
/// A typed value was refused, for these reasons.
void note_refusal(WindowSession& session, const std::vector<std::string>& why);
/// The person used control `control` (the backend's own number for it) of
/// sheet `serial`. When a sheet that this use opened closes again, the focus
/// goes back there, so a keyboard user goes on where they left.
void note_used(WindowSession& session, int serial, int control);
/// The control of sheet `serial` used last, or -1 when none was.
int used_control(const WindowSession& session, int serial);
/// A code pending for a sheet that is not among `sheets` is dropped, as is
/// what was used on a sheet that is gone.
void forget_gone_sheets(WindowSession& session, const std::deque<Sheet>& sheets);
/// The person used element `e` of sheet `serial`: a switch toggles, a
/// choice button selects its value, a help button shows its help text (or,
/// without one, its keyword) in a box, and the element's code is noted.
/// False, and nothing done, for an element that is not shown.
bool use_element(WindowSession& session, const WindowToolkit& toolkit, int serial, Element& e);

// The backend's calls (see Backend in gui_state.h) on top of a toolkit.
int edit_in_windows(WindowSession& session, const WindowToolkit& toolkit, Sheet& sheet);
int quick_check_in_windows(WindowSession& session, const WindowToolkit& toolkit, const Sheet& sheet);
int answer_in_windows(WindowSession& session, const WindowToolkit& toolkit, const std::vector<std::string>& question);
void message_in_windows(WindowSession& session, const WindowToolkit& toolkit, const std::vector<std::string>& lines,
                        MessageKind kind);
void progress_in_windows(const WindowToolkit& toolkit);

/// The Backend of a window toolkit: its own `start` and `stop`, every other
/// call the one above on the backend's one session and toolkit, which
/// `Windows` gives as `static WindowSession& session()` and
/// `static const WindowToolkit& toolkit()`.
template <typename Windows>
constexpr Backend windows_backend(void (*start)(), void (*stop)()) {
  return Backend{
      "window",
      start,
      stop,
      [](Sheet& sheet) { return edit_in_windows(Windows::session(), Windows::toolkit(), sheet); },
      [](Sheet& sheet, int) { return quick_check_in_windows(Windows::session(), Windows::toolkit(), sheet); },
      [](const std::vector<std::string>& question) {
        return answer_in_windows(Windows::session(), Windows::toolkit(), question);
      },
      [](const std::vector<std::string>& lines, MessageKind kind) {
        message_in_windows(Windows::session(), Windows::toolkit(), lines, kind);
      },
      [](const Sheet&, int) { progress_in_windows(Windows::toolkit()); },
      [] {},
  };
}

}  // namespace vorkagui
