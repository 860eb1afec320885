// gui_state.h — what the GUI layer holds between calls, and its backends.
//
// The layer keeps a model of everything the program built: palette and
// colour roles, the stack of sheets with their elements, the message lines
// and the busy indicator. A backend only decides how a person (or a script
// standing in for one) sees that model and acts on it; the model, the
// element numbering and the trace are the same whatever the backend.
//
// Element numbers count every element of a sheet from 0 in the order added,
// labels, lines and areas included. The capacity a sheet is defined with
// counts only the elements a person can use (buttons, switches, choice
// buttons, number fields, lists, tables, table columns, help and copy
// buttons).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "vorkagui.h"

namespace vorkagui {

enum class Kind { kText, kLine, kArea, kButton, kSwitch, kChoice, kFloat, kList, kTable, kColumn, kHelp, kCopy };

/// Name of a kind as scripts and the terminal spell it ("switch", "field" ...).
const char* kind_name(Kind kind);

struct Element {
  Kind kind = Kind::kText;
  int x = 0, y = 0;                // position as passed, window pixels
  int x2 = 0, y2 = 0;              // other end of a line, other corner of an area
  int code = 0;                    // reported when used; 0 = reports nothing
  int activity = 1;                // 1 active, -1 inactive
  std::string text;                // label, number format or help key (CP850)
  int style = 0;                   // label style, area kind, copy key
  int colour = 2;                  // label: colour argument (0 light, 1 white, 2 text)
  bool filled = false;             // area: filled, not only framed
  VorkaRaster* picture = nullptr;  // button face (switch: the "yes" face)
  int* int_value = nullptr;        // switch 0/1, choice group, list selection
  double* double_value = nullptr;  // number field
  int choice_value = 0;            // what a choice button gives its group
  int width = 0;                   // characters of a field, list or column
  int rows = 0;                    // visible rows of a list, rows of a table
  int capacity = 0;                // entries a list can hold
  bool has_steps = false;          // number field with step buttons
  double lower = 0, step = 0, upper = 0;
  bool has_range = false;          // number field: typed values outside least..most are refused
  double least = 0, most = 0;
  std::string refused;             // column: characters a typed row may not hold (CP850)
  int table = -1;                  // column: element number of its table
  std::deque<std::string> entries; // list entries, column rows (CP850)
};

struct Picture {
  std::string name;  // as passed
  std::string path;  // where it was found in the program directory, else empty
  int x = 0, y = 0;  // window pixels, top left
};

struct Sheet {
  int serial = 0;                                // which Define_Prop_Sheet_ made it, from 1
  int left = 0, top = 0, right = 0, bottom = 0;  // window pixels
  int movable = 0, framed = 0, flags = 0;
  std::string title;                             // CP850
  int capacity = 0;                              // usable elements it can hold
  int used = 0;                                  // usable elements added
  std::deque<Element> elements;
  std::vector<Picture> pictures;
  bool active = false;                           // Activate_Prop_Sheet_ was called
  size_t shown_elements = 0;                     // elements at Activate_Prop_Sheet_
  int moved_x = 0, moved_y = 0;                  // displacement by the person
  int* displacement_x = nullptr;                 // registered with Prop_Sheet_Displacement_
  int* displacement_y = nullptr;
  bool has_busy = false;                         // carries the busy indicator
  int busy_x = 0, busy_y = 0;                    // where Draw_Busy_ put it, window pixels
  std::string status;                            // last label drawn after activation
  std::map<int, std::string> purposes;           // code -> what using it does, for a person (CP850)
};

/// What a message box says, for the icon a window shows beside it.
enum class MessageKind {
  kNote,   // Draw_Message_: something to take note of
  kError,  // Draw_Error_Message_: something failed
};

/// How a person sees the model and acts on it. Chosen once, in
/// choose_backend(); every interactive call goes through it.
struct Backend {
  const char* name;
  void (*start)();
  void (*stop)();
  int (*edit)(Sheet& sheet);                              // Edit_Prop_Sheet_
  int (*quick_check)(Sheet& sheet, int poll);             // Quick_Check_Prop_Sheet_, poll from 1
  int (*answer_yes)(const std::vector<std::string>& question);
  void (*show_message)(const std::vector<std::string>& lines, MessageKind kind);
  void (*show_progress)(const Sheet& sheet, int busy_step);  // busy moved or label changed
  void (*end_progress)();                                 // the busy sheet is going away
};

extern const Backend kScriptBackend;
extern const Backend kTerminalBackend;

struct GuiState {
  int palette[256][3] = {};                  // red, green, blue per entry
  std::vector<std::string> args;             // command line given to Init_Grafik_Mode_
  std::string window_title;                  // from the string table
  std::string frame_title;                   // ZEBSetFrameTitle_
  std::deque<Sheet> sheets;                  // bottom to top
  std::vector<std::string> message;          // lines of the message being built
  const Backend* backend = nullptr;          // nullptr until first needed
  int polls = 0;                             // Quick_Check_Prop_Sheet_ calls so far
  int busy_step = 0;                         // steps of the busy indicator
  int sheets_defined = 0;                    // Define_Prop_Sheet_ calls so far
  bool window_or_script = false;             // string table id 20 "window": never headless
};

/// The GUI layer's one state: the library is a set of C calls without a
/// handle, so the model it keeps between them is necessarily global.
extern GuiState g_gui;

/// The backend, chosen on first use. Returns nullptr after a message on
/// standard error when VORKAGUI_BACKEND names no known backend.
const Backend* choose_backend();
const Backend& backend();

/// The window backend when a window can be opened here (a display is there
/// and the layer was built with FLTK), else nullptr. backend_fltk.cpp, or
/// backend_none.cpp in a build without FLTK.
const Backend* window_backend();
/// Waits `seconds` with the window kept drawn and answering.
void window_pause(double seconds);
/// Puts the mouse pointer on window pixel (x, y).
void window_place_pointer(int x, int y);
/// True when `chosen` is the window backend.
bool is_window_backend(const Backend* chosen);

/// Forgets everything (sheets, messages, backend, script). For tests.
void reset_state();

/// The cancel button of a sheet: its first active single button with the
/// cancel picture and a non-zero code; nullptr when it has none.
const Element* cancel_button(const Sheet& sheet);

/// Whether a picture on `sheet` reports code 1 when used: only where no
/// element of the sheet carries that code (the plotprops main page opens its
/// system plots page so; the progress window's picture stays a picture).
bool picture_reports_code(const Sheet& sheet);

/// When no person and no script can answer a sheet: reports `why`, then the
/// code of the sheet's cancel button; without one the program ends (exit 3).
int give_up_on_sheet(const Sheet& sheet, const std::string& why);

/// The program directory without trailing slash, or nullptr (untraced).
const char* program_directory();

/// A line of the library on standard error, prefixed "vorkagui: ".
void complain(const std::string& text);

}  // namespace vorkagui
