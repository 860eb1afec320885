// gui_state.cpp — the layer's state, the choice of backend and shared helpers.
//
// The backend is chosen in one place, choose_backend(): VORKAGUI_BACKEND
// names one; otherwise a script file (VORKAGUI_SCRIPT) means the script
// backend, a display the window backend, and everything else the terminal
// backend, unless the program's string table says it cannot run headless.
#include "gui_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp850.h"
#include "terminal_io.h"

namespace vorkagui {

GuiState g_gui;

void reset_script_backend();  // script_backend.cpp
bool prepare_script_backend();
bool window_backend_built();  // backend_fltk.cpp / backend_none.cpp

const char* kind_name(Kind kind) {
  static const char* const kNames[] = {"text", "line",  "area",   "button", "switch", "choice",
                                       "field", "list", "table", "column", "help",   "copy"};
  return kNames[static_cast<int>(kind)];
}

void complain(const std::string& text) {
  write_error("vorkagui: " + cp850_to_utf8(text) + "\n");
}

namespace {

std::string why_no_window() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return "DISPLAY is not set";
  if (!window_backend_built()) return "this build has no window backend";
  return std::string("display \"") + display + "\" cannot be opened";
}

}  // namespace

const Backend* choose_backend() {
  if (g_gui.backend != nullptr) return g_gui.backend;
  const char* forced = std::getenv("VORKAGUI_BACKEND");
  const char* script = std::getenv("VORKAGUI_SCRIPT");
  const Backend* chosen = nullptr;
  if (forced != nullptr && *forced != '\0') {
    if (std::strcmp(forced, "script") == 0) {
      chosen = &kScriptBackend;
    } else if (std::strcmp(forced, "terminal") == 0) {
      chosen = &kTerminalBackend;
    } else if (std::strcmp(forced, "window") == 0) {
      chosen = window_backend();
      if (chosen == nullptr) {
        complain("VORKAGUI_BACKEND=window, but no window can be opened (" + why_no_window() + ")");
        return nullptr;
      }
    } else {
      complain(std::string("unknown backend \"") + forced + "\" in VORKAGUI_BACKEND (script, terminal, window)");
      return nullptr;
    }
  } else if (script != nullptr && *script != '\0') {
    chosen = &kScriptBackend;
  } else if ((chosen = window_backend()) == nullptr) {
    if (g_gui.window_or_script) {
      const std::string program = g_gui.args.empty() ? "this program" : g_gui.args[0];
      // Name every way to work it, so that the person at a terminal without
      // a display learns the one that is left.
      complain(program + " needs a display (DISPLAY) or a script (VORKAGUI_SCRIPT): " + why_no_window() +
               "; to work it at this terminal, start it with VORKAGUI_BACKEND=terminal");
      return nullptr;
    }
    chosen = &kTerminalBackend;
  }
  if (chosen == &kScriptBackend && !prepare_script_backend()) return nullptr;
  g_gui.backend = chosen;
  return chosen;
}

const Backend& backend() {
  const Backend* chosen = choose_backend();
  if (chosen == nullptr) {
    // Asked for something that cannot work: the terminal never hangs.
    g_gui.backend = &kTerminalBackend;
    chosen = g_gui.backend;
  }
  return *chosen;
}

void reset_state() {
  if (g_gui.backend != nullptr) g_gui.backend->stop();
  g_gui = GuiState{};
  reset_script_backend();
}

const Element* cancel_button(const Sheet& sheet) {
  for (const Element& e : sheet.elements) {
    if (e.kind == Kind::kButton && e.picture == &_SYMBOLIC_BREAK_RASTER && e.code != 0 && e.activity > 0) return &e;
  }
  return nullptr;
}

bool picture_reports_code(const Sheet& sheet) {
  for (const Element& e : sheet.elements) {
    if (e.code == 1) return false;
  }
  return true;
}

int give_up_on_sheet(const Sheet& sheet, const std::string& why) {
  const Element* cancel = cancel_button(sheet);
  if (cancel != nullptr) {
    complain(why + "; sheet \"" + sheet.title + "\" is cancelled");
    return cancel->code;
  }
  complain(why + "; sheet \"" + sheet.title + "\" has no cancel button, the program ends");
  std::exit(3);
}

}  // namespace vorkagui
