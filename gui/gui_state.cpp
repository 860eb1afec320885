// gui_state.cpp — the layer's state, the choice of backend and shared helpers.
//
// The backend is chosen in one place, choose_backend(): VORKAGUI_BACKEND
// names one; otherwise a script file (VORKAGUI_SCRIPT) means the script
// backend, and everything else the terminal backend.
#include "gui_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp850.h"

namespace vorkagui {

GuiState g_gui;

void reset_script_backend();  // script_backend.cpp
bool prepare_script_backend();

const char* kind_name(Kind kind) {
  static const char* const kNames[] = {"text", "line",  "area",   "button", "switch", "choice",
                                       "field", "list", "table", "column", "help",   "copy"};
  return kNames[static_cast<int>(kind)];
}

void complain(const std::string& text) {
  std::fprintf(stderr, "vorkagui: %s\n", cp850_to_utf8(text).c_str());
  std::fflush(stderr);
}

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
    } else {
      complain(std::string("unknown backend \"") + forced + "\" in VORKAGUI_BACKEND (script, terminal)");
      return nullptr;
    }
  } else {
    chosen = script != nullptr && *script != '\0' ? &kScriptBackend : &kTerminalBackend;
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
