// vorkagui.cpp — the library's calls: trace, model, then the backend.
//
// Every call first records itself in the trace, then changes the model
// (gui_state.h). Only the interactive calls (Edit_Prop_Sheet_,
// Quick_Check_Prop_Sheet_, the messages and the busy indicator) reach the
// backend, so a new backend never touches the calls the programs see.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui_state.h"
#include "trace.h"

using vorkagui::Element;
using vorkagui::g_gui;
using vorkagui::Kind;
using vorkagui::Sheet;
using vorkagui::Trace;

extern "C" {

int _NPIXEL_X = 309;  // until the string table says otherwise
int _NPIXEL_Y = 178;
int _BLACK_CI = 0;
int _WHITE_CI = 1;
int _YELLOW_CI = 2;
int _RED_CI = 3;
int _BLUE_CI = 5;
int _BUTTON_CI = 10;
int _MENUE_CI = 11;
int _MENUE_SHAD_CI = 12;
int _MENUE_SUN_CI = 13;
int _MENUE_LIN_CI = 14;
int _EDIT_BG_CI = 1;
// The faces of the standard buttons are in button_faces.cpp.

}  // extern "C"

namespace {

// A null pointer becomes an empty string, since a std::string must not be built from null. The
// model therefore cannot tell NULL from ""; the trace can, as it is given the raw pointer.
std::string text_of(const char* text) { return text != nullptr ? text : ""; }

// The top sheet, or nullptr after a message naming the call.
Sheet* top_sheet(const char* call) {
  // Sheets form a stack: Define_Prop_Sheet_ pushes, Undefine_Prop_Sheet_ pops, and the calls that
  // build or change a sheet work on the last one. The pointer leads into that container, so it is
  // fetched afresh in each call and not kept.
  if (g_gui.sheets.empty()) {
    vorkagui::complain(std::string(call) + " without a sheet");
    return nullptr;
  }
  return &g_gui.sheets.back();
}

// An element of the top sheet of the given kinds, or nullptr after a message.
Element* element_of(const char* call, int number, std::initializer_list<Kind> kinds) {
  Sheet* sheet = top_sheet(call);
  if (sheet == nullptr) return nullptr;
  // An element number is its index in the sheet. The -1 of a failed add is caught here too, so a
  // program that passes it on gets a message and no access outside the elements.
  if (number < 0 || number >= static_cast<int>(sheet->elements.size())) {
    vorkagui::complain(std::string(call) + ": no element " + std::to_string(number));
    return nullptr;
  }
  Element& e = sheet->elements[static_cast<size_t>(number)];
  for (Kind k : kinds) {
    if (e.kind == k) return &e;
  }
  vorkagui::complain(std::string(call) + ": element " + std::to_string(number) + " is a " + vorkagui::kind_name(e.kind));
  return nullptr;
}

// Texts, lines and areas are mere drawings: they take nothing from the sheet's capacity, and
// forget_painted_over may remove them. The other kinds count against the capacity and stay.
bool usable(Kind kind) { return kind != Kind::kText && kind != Kind::kLine && kind != Kind::kArea; }

// Appends an element to the top sheet; returns its number, or -1 when there
// is no sheet or the sheet's capacity for usable elements is used up.
int add_element(const char* call, Element element) {
  Sheet* sheet = top_sheet(call);
  if (sheet == nullptr) return -1;
  if (usable(element.kind)) {
    // The check comes before anything is changed, so a refused element leaves both the count and
    // the list as they were. With capacity 2, a third button gets -1 while a text is still
    // accepted.
    if (sheet->used >= sheet->capacity) {
      vorkagui::complain(std::string(call) + ": sheet \"" + sheet->title + "\" is full (capacity " +
                         std::to_string(sheet->capacity) + ")");
      return -1;
    }
    ++sheet->used;
  }
  sheet->elements.push_back(std::move(element));
  // The number is the index of the element just appended: the first one on a sheet gets 0.
  return static_cast<int>(sheet->elements.size()) - 1;
}

bool inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}

// On a sheet already shown, a filled area paints over what was drawn inside
// it since: the drawings at the end of the sheet that lie within the area
// are forgotten. A sheet drawn on again and again (plotgen clears and writes
// its job label for every job) thus keeps a constant number of elements
// instead of two more per job.
void forget_painted_over(int left, int top, int right, int bottom) {
  // Before activation nothing is forgotten, so the drawings made while a sheet is being built all
  // stay, even under a filled area.
  if (g_gui.sheets.empty() || !g_gui.sheets.back().active) return;
  Sheet& sheet = g_gui.sheets.back();
  // Works backwards from the end and stops at the first element that has to stay, even if older
  // ones lie inside the area. Removing only from the end keeps the numbers of the remaining
  // elements valid, and shown_elements protects what was there at activation.
  while (sheet.elements.size() > sheet.shown_elements) {
    const Element& e = sheet.elements.back();
    if (usable(e.kind) || !inside(e.x, e.y, left, top, right, bottom)) break;
    // A text has only its starting point, while a line or area must lie inside with both ends. For
    // an area from 10,10 to 100,30, a text at 12,20 goes, but a line from 12,20 to 150,20 stays.
    if (e.kind != Kind::kText && !inside(e.x2, e.y2, left, top, right, bottom)) break;
    sheet.elements.pop_back();
  }
}

Element make(Kind kind, int x, int y, int activity, int code) {
  Element e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  // Activity is reduced to two values: negative becomes -1, anything else, 0 included, becomes 1.
  // Change_Activity_PS_ applies the same rule.
  e.activity = activity < 0 ? -1 : 1;
  e.code = code;
  return e;
}

const char* string_table_entry(int id) {
  // The table ends at the entry whose text is null. If an id occurs twice, the first entry counts.
  for (const VorkaStringEntry* e = VORKAGUI_STRING_TABLE; e->text != nullptr; ++e) {
    if (e->id == id) return e->text;
  }
  return nullptr;
}

void read_string_table() {
  const char* width = string_table_entry(9);
  const char* height = string_table_entry(10);
  // atoi gives 0 for text that is no number, so a missing, unreadable or non-positive entry leaves
  // the size at its present value.
  if (width != nullptr && std::atoi(width) > 0) _NPIXEL_X = std::atoi(width);
  if (height != nullptr && std::atoi(height) > 0) _NPIXEL_Y = std::atoi(height);
  g_gui.window_title = text_of(string_table_entry(2));
  const char* person = string_table_entry(20);
  // Only the exact text "window" sets the flag; a missing entry 20 or any other text clears it.
  g_gui.window_or_script = person != nullptr && std::strcmp(person, "window") == 0;
}

void show_progress_if_busy() {
  // Needs both a busy indicator placed by Draw_Busy_ and an activated sheet, and looks at the top
  // sheet alone: a sheet opened above hides the indicator of the one below.
  if (!g_gui.sheets.empty() && g_gui.sheets.back().has_busy && g_gui.sheets.back().active) {
    vorkagui::backend().show_progress(g_gui.sheets.back(), g_gui.busy_step);
  }
}

}  // namespace

extern "C" {

// ---- window ----

int Init_Grafik_Mode_(int argc, char** argv) {
  Trace t("Init_Grafik_Mode_");
  t << argc;
  // A negative count would make Trace::argv read up to a NULL entry, so it is passed as 0 instead.
  t.argv(argv, argc < 0 ? 0 : argc);
  g_gui.args.clear();
  for (int i = 0; argv != nullptr && i < argc; ++i) g_gui.args.push_back(text_of(argv[i]));
  // The table is read before a backend is chosen and started, so the pixel size, the window title
  // and window_or_script are already set when that code runs.
  read_string_table();
  const vorkagui::Backend* chosen = vorkagui::choose_backend();
  // Without a backend nothing is started and the program gets 1; 0 means success.
  if (chosen == nullptr) return t.result(1);
  chosen->start();
  return t.result(0);
}

void Init_Mouse_Move_Restriction_(int x0, int y0, int x1, int y1) {
  // An unnamed Trace is destroyed at the end of its statement, so its line is written before the
  // rest of a call runs. A named one writes its line at result() or, without a result, when the
  // function returns. This call is recorded and has no other effect.
  Trace("Init_Mouse_Move_Restriction_") << x0 << y0 << x1 << y1;
}
void Init_Mouse_Position_(int x, int y) { Trace("Init_Mouse_Position_") << x << y; }
void Init_RFont_(void) { Trace t("Init_RFont_"); }
void Init_Prop_Sheets_(void) { Trace t("Init_Prop_Sheets_"); }

void ZEBSetFrameTitle_(const char* title) {
  Trace("ZEBSetFrameTitle_") << title;
  g_gui.frame_title = text_of(title);
}

void Exit_Prop_Sheets_(void) {
  Trace t("Exit_Prop_Sheets_");
  g_gui.sheets.clear();
}

void Exit_Grafik_Mode_(void) {
  Trace t("Exit_Grafik_Mode_");
  // The backend is null if none was ever set, so an exit without a successful start must not call
  // stop(). The sheets are left alone; Exit_Prop_Sheets_ clears those.
  if (g_gui.backend != nullptr) g_gui.backend->stop();
}

void pxFlsh_(void) {
  Trace t("pxFlsh_");
  show_progress_if_busy();
}

void Wait_Seconds_(double seconds) {
  // The call is traced before any test, so the trace shows the requested time even when no pause
  // follows.
  Trace("Wait_Seconds_") << seconds;
  // Only a person watching a window needs the pause.
  if (seconds <= 0 || seconds >= 60) return;
  // A window pauses through its own function. Otherwise the program sleeps only if standard error
  // is a terminal and the backend is not the script; usleep takes microseconds, so 0.5 becomes
  // 500000.
  if (vorkagui::is_window_backend(&vorkagui::backend())) {
    vorkagui::window_pause(seconds);
  } else if (isatty(STDERR_FILENO) && std::strcmp(vorkagui::backend().name, "script") != 0) {
    usleep(static_cast<useconds_t>(seconds * 1e6));
  }
}

void msStCu_(int x, int y) {
  Trace("msStCu_") << x << y;
  if (vorkagui::is_window_backend(g_gui.backend)) vorkagui::window_place_pointer(x, y);
}

// ---- colours and looks ----

void pxSCR_(int index, int red, int green, int blue) {
  Trace("pxSCR_") << index << red << green << blue;
  // The palette is written for 0 to 255 only; any other index is traced and then ignored, as it
  // would fall outside the array.
  if (index >= 0 && index < 256) {
    g_gui.palette[index][0] = red;
    g_gui.palette[index][1] = green;
    g_gui.palette[index][2] = blue;
  }
}

// This call and the other Set_ calls of this section only leave their line in the trace. Their
// values do not enter the model, so changing one has no effect on what a backend is given.
void Set_Menue_Colours_(int menue, int shadow, int sun, int line, int white, int button) {
  Trace("Set_Menue_Colours_") << menue << shadow << sun << line << white << button;
}
void Set_Menue_Shadow_(int dx, int dy, int colour, int pattern) {
  Trace("Set_Menue_Shadow_") << dx << dy << colour << pattern;
}
void Set_Menue_Spaces_(int a, int b, int c, int d, int e) { Trace("Set_Menue_Spaces_") << a << b << c << d << e; }
void Set_Menue_Font_(int a, int b) { Trace("Set_Menue_Font_") << a << b; }
void Set_Prop_Sheet_Screen_Base_(int x0, int y0, int x1, int y1) {
  Trace("Set_Prop_Sheet_Screen_Base_") << x0 << y0 << x1 << y1;
}
void Set_Prop_Sheet_Colours_(int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8, int c9, int c10,
                             int c11, int c12, int c13, int c14) {
  Trace("Set_Prop_Sheet_Colours_") << c1 << c2 << c3 << c4 << c5 << c6 << c7 << c8 << c9 << c10 << c11 << c12
                                   << c13 << c14;
}
void Set_Prop_Sheet_Shadow_(int dx, int dy, int colour, int pattern) {
  Trace("Set_Prop_Sheet_Shadow_") << dx << dy << colour << pattern;
}
void Set_Busy_Button_Colours_(int c1, int c2, int c3, int c4, int c5, int c6, int c7) {
  Trace("Set_Busy_Button_Colours_") << c1 << c2 << c3 << c4 << c5 << c6 << c7;
}

// ---- sheets ----

int Define_Prop_Sheet_(int left, int top, int right, int bottom, int movable, int framed, const char* title,
                       int capacity, int flags) {
  Trace t("Define_Prop_Sheet_");
  t << left << top << right << bottom << movable << framed << title << capacity << flags;
  Sheet sheet;
  // The counter is raised first and is not lowered when a sheet is removed, so a sheet defined
  // after an Undefine_Prop_Sheet_ gets a new serial and not the old one again.
  sheet.serial = ++g_gui.sheets_defined;
  sheet.left = left;
  sheet.top = top;
  sheet.right = right;
  sheet.bottom = bottom;
  sheet.movable = movable;
  sheet.framed = framed;
  sheet.title = text_of(title);
  sheet.capacity = capacity;
  sheet.flags = flags;
  // From here on this is the top sheet, and the Add_ and Draw_ calls go to it until it is
  // undefined or another one is defined.
  g_gui.sheets.push_back(std::move(sheet));
  return t.result(0);
}

int Activate_Prop_Sheet_(void) {
  Trace t("Activate_Prop_Sheet_");
  Sheet* sheet = top_sheet("Activate_Prop_Sheet_");
  if (sheet == nullptr) return t.result(-1);
  sheet->active = true;
  // Marks how many elements belong to the sheet as shown; forget_painted_over does not go below
  // this mark. Activating the sheet again moves the mark up to the present count, which then
  // protects later drawings too.
  sheet->shown_elements = sheet->elements.size();
  return t.result(0);
}

int Edit_Prop_Sheet_(void) {
  Trace t("Edit_Prop_Sheet_");
  Sheet* sheet = top_sheet("Edit_Prop_Sheet_");
  if (sheet == nullptr) return t.result(-1);
  // The backend's return value goes to the program unchanged. -1 above stands for a call without a
  // sheet.
  return t.result(vorkagui::backend().edit(*sheet));
}

int Quick_Check_Prop_Sheet_(void) {
  Trace t("Quick_Check_Prop_Sheet_");
  // Counted before the sheet is looked up, so the number passed to the backend counts calls,
  // including those made without a sheet.
  const int poll = ++g_gui.polls;
  Sheet* sheet = top_sheet("Quick_Check_Prop_Sheet_");
  if (sheet == nullptr) return t.result(-1);
  return t.result(vorkagui::backend().quick_check(*sheet, poll));
}

int Change_Activity_PS_(int element, int activity) {
  Trace t("Change_Activity_PS_");
  t << element << activity;
  Sheet* sheet = top_sheet("Change_Activity_PS_");
  if (sheet == nullptr || element < 0 || element >= static_cast<int>(sheet->elements.size())) {
    // top_sheet has already reported a missing sheet; this message is for a wrong number only. Any
    // kind of element is accepted, which is why element_of is not used.
    if (sheet != nullptr) vorkagui::complain("Change_Activity_PS_: no element " + std::to_string(element));
    return t.result(-1);
  }
  sheet->elements[static_cast<size_t>(element)].activity = activity < 0 ? -1 : 1;
  return t.result(0);
}

void Prop_Sheet_Displacement_(int* dx, int* dy) {
  Trace("Prop_Sheet_Displacement_") << dx << dy;
  Sheet* sheet = top_sheet("Prop_Sheet_Displacement_");
  if (sheet == nullptr) return;
  // The sheet keeps both addresses beyond this call, so the program's variables must live as long
  // as the sheet may use them. Either may be null; the present displacement is then not written to
  // it.
  sheet->displacement_x = dx;
  sheet->displacement_y = dy;
  if (dx != nullptr) *dx = sheet->moved_x;
  if (dy != nullptr) *dy = sheet->moved_y;
}

void Undefine_Prop_Sheet_(void) {
  Trace t("Undefine_Prop_Sheet_");
  if (top_sheet("Undefine_Prop_Sheet_") == nullptr) return;
  // Progress is ended while the sheet still exists, and only if this sheet had a busy indicator,
  // so removing another sheet does not disturb a running one.
  if (g_gui.sheets.back().has_busy && g_gui.backend != nullptr) g_gui.backend->end_progress();
  g_gui.sheets.pop_back();
}

void Set_Prop_Sheet_Edit_Float_Auto_Mode_(void) { Trace t("Set_Prop_Sheet_Edit_Float_Auto_Mode_"); }

int Draw_Funny_Text_to_PS_(int x, int y, const char* text, int style, int colour) {
  Trace t("Draw_Funny_Text_to_PS_");
  t << x << y << text << style << colour;
  Element e = make(Kind::kText, x, y, 1, 0);
  e.text = text_of(text);
  e.style = style;
  e.colour = colour;
  const int number = add_element("Draw_Funny_Text_to_PS_", e);
  // A text drawn after activation also becomes the sheet's status; texts drawn while the sheet is
  // being built are labels and leave it alone. The test for the number keeps a failed add, which
  // may have no sheet, from reaching back().
  if (number >= 0 && g_gui.sheets.back().active) g_gui.sheets.back().status = e.text;
  return t.result(number);
}

int Draw_Funny_Line_to_PS_(int kind, int x1, int y1, int x2, int y2) {
  Trace t("Draw_Funny_Line_to_PS_");
  t << kind << x1 << y1 << x2 << y2;
  Element e = make(Kind::kLine, x1, y1, 1, 0);
  e.x2 = x2;
  e.y2 = y2;
  e.style = kind;
  return t.result(add_element("Draw_Funny_Line_to_PS_", e));
}

int Draw_Funny_Area_to_PS_(int kind, int left, int top, int right, int bottom, int filled) {
  Trace t("Draw_Funny_Area_to_PS_");
  t << kind << left << top << right << bottom << filled;
  // Must run before the new area is added, or the area would remove itself. On a sheet shown with
  // 5 elements, area and text make 7; clearing the same rectangle again drops both, back to 5, and
  // adds the new area as the sixth.
  if (filled != 0) forget_painted_over(left, top, right, bottom);
  Element e = make(Kind::kArea, left, top, 1, 0);
  e.x2 = right;
  e.y2 = bottom;
  e.style = kind;
  e.filled = filled != 0;
  return t.result(add_element("Draw_Funny_Area_to_PS_", e));
}

int Add_Single_Button_to_PS_(int x, int y, int activity, int code, int a, VorkaRaster* picture, int b) {
  Trace t("Add_Single_Button_to_PS_");
  t << x << y << activity << code << a << picture << b;
  Element e = make(Kind::kButton, x, y, activity, code);
  // Only the address is stored, so the raster must outlive the sheet.
  e.picture = picture;
  return t.result(add_element("Add_Single_Button_to_PS_", e));
}

int Add_Logical_Button_to_PS_(int x, int y, int activity, int code, int* value, int a, int b,
                              VorkaRaster* yes_picture, VorkaRaster* no_picture) {
  Trace t("Add_Logical_Button_to_PS_");
  t << x << y << activity << code << value << a << b << yes_picture << no_picture;
  Element e = make(Kind::kSwitch, x, y, activity, code);
  // The model holds the address of the program's variable, not a copy of its value, so the
  // variable must outlive the sheet. The second picture is traced but not kept.
  e.int_value = value;
  e.picture = yes_picture;
  return t.result(add_element("Add_Logical_Button_to_PS_", e));
}

int Add_Alternativ_Button_to_PS_(int x, int y, int activity, int code, int a, int value, int b,
                                 VorkaRaster* picture, int* group_value) {
  Trace t("Add_Alternativ_Button_to_PS_");
  t << x << y << activity << code << a << value << b << picture << group_value;
  Element e = make(Kind::kChoice, x, y, activity, code);
  e.choice_value = value;
  e.picture = picture;
  // Choices belong together by sharing this address: each carries its own choice_value, and all of
  // a group point to the same variable.
  e.int_value = group_value;
  return t.result(add_element("Add_Alternativ_Button_to_PS_", e));
}

void Reset_Button_Frame_(int element) {
  Trace("Reset_Button_Frame_") << element;
  // The result is not used; the lookup serves to report a wrong number or a kind without a frame.
  // The model stays as it is.
  element_of("Reset_Button_Frame_", element, {Kind::kChoice, Kind::kButton, Kind::kSwitch});
}

int Add_Float_to_PS_(int x, int y, int width, const char* format, int activity, int a, double* value) {
  Trace t("Add_Float_to_PS_");
  t << x << y << width << format << activity << a << value;
  Element e = make(Kind::kFloat, x, y, activity, 0);
  e.width = width;
  // For a number field, text holds the format and not a label. The code is 0, as the call has no
  // parameter for one.
  e.text = text_of(format);
  e.double_value = value;
  return t.result(add_element("Add_Float_to_PS_", e));
}

void Add_SingleStep_to_Float_(int field, double lower, double step, double upper) {
  Trace("Add_SingleStep_to_Float_") << field << lower << step << upper;
  Element* e = element_of("Add_SingleStep_to_Float_", field, {Kind::kFloat});
  if (e == nullptr) return;
  // These limits are kept apart from those of Set_Range_of_Float_: accept_number does not look at
  // them, so they alone do not restrict what may be typed.
  e->has_steps = true;
  e->lower = lower;
  e->step = step;
  e->upper = upper;
}

void Set_Range_of_Float_(int field, double lower, double upper) {
  Trace("Set_Range_of_Float_") << field << lower << upper;
  Element* e = element_of("Set_Range_of_Float_", field, {Kind::kFloat});
  if (e == nullptr) return;
  // From now on accept_number refuses values outside lower to upper, both included. Without this
  // call any finite number passes. With lower above upper no number could.
  e->has_range = true;
  e->least = lower;
  e->most = upper;
}

int Add_Stringlist_to_PS_(int x, int y, int activity, int code, int width, int rows, int capacity, int* selected) {
  Trace t("Add_Stringlist_to_PS_");
  t << x << y << activity << code << width << rows << capacity << selected;
  Element e = make(Kind::kList, x, y, activity, code);
  e.width = width;
  e.rows = rows;
  // This limits the entries of the list and is separate from the sheet's capacity, of which the
  // list takes one place.
  e.capacity = capacity;
  e.int_value = selected;
  return t.result(add_element("Add_Stringlist_to_PS_", e));
}

void Fill_Stringlist_of_PS_(int list, int a, const char* text) {
  Trace("Fill_Stringlist_of_PS_") << list << a << text;
  Element* e = element_of("Fill_Stringlist_of_PS_", list, {Kind::kList});
  if (e == nullptr) return;
  if (static_cast<int>(e->entries.size()) >= e->capacity) {
    vorkagui::complain("Fill_Stringlist_of_PS_: list " + std::to_string(list) + " is full");
    return;
  }
  e->entries.push_back(text_of(text));
}

// Keeps the first `a` entries of the list; the capacity is the list's own.
void Truncate_Stringlist_of_PS_(int list, int a, int capacity) {
  Trace("Truncate_Stringlist_of_PS_") << list << a << capacity;
  Element* e = element_of("Truncate_Stringlist_of_PS_", list, {Kind::kList});
  if (e == nullptr) return;
  // Shortens only: a negative count or one at or above the present size changes nothing, and 0
  // empties the list. The next Fill_Stringlist_of_PS_ then continues after the entries kept.
  if (a >= 0 && a < static_cast<int>(e->entries.size())) e->entries.resize(static_cast<size_t>(a));
}

int Add_Tabel_to_PS_(int a, int rows, int b) {
  Trace t("Add_Tabel_to_PS_");
  t << a << rows << b;
  Element e = make(Kind::kTable, 0, 0, 1, 0);
  // The table has no position of its own; its columns bring theirs. It takes one place of the
  // sheet's capacity, and so does each column.
  e.rows = rows;
  return t.result(add_element("Add_Tabel_to_PS_", e));
}

int Add_Text_Column_to_Tabel_(int x, int y, int a, int table, int width) {
  Trace t("Add_Text_Column_to_Tabel_");
  t << x << y << a << table << width;
  // The table must be added before its columns. Checking the number here lets
  // Fill_Text_Column_of_Tabel_ use e->table as an index without a further test.
  if (element_of("Add_Text_Column_to_Tabel_", table, {Kind::kTable}) == nullptr) return t.result(-1);
  Element e = make(Kind::kColumn, x, y, 1, 0);
  e.table = table;
  e.width = width;
  return t.result(add_element("Add_Text_Column_to_Tabel_", e));
}

// Appends the next row of the column; a column holds as many rows as its table.
void Fill_Text_Column_of_Tabel_(int column, const char* text) {
  Trace("Fill_Text_Column_of_Tabel_") << column << text;
  Element* e = element_of("Fill_Text_Column_of_Tabel_", column, {Kind::kColumn});
  if (e == nullptr) return;
  const int rows = g_gui.sheets.back().elements[static_cast<size_t>(e->table)].rows;
  if (static_cast<int>(e->entries.size()) >= rows) {
    vorkagui::complain("Fill_Text_Column_of_Tabel_: column " + std::to_string(column) + " has all its " +
                       std::to_string(rows) + " rows");
    return;
  }
  std::string row = text_of(text);
  // Cuts by bytes, which equals characters because CP850 has one byte for each. A width of 0 or
  // less means no cut.
  if (e->width > 0 && row.size() > static_cast<size_t>(e->width)) row.resize(static_cast<size_t>(e->width));
  e->entries.push_back(row);
}

// The row's text, at most the column's width; "" for a row that is not there.
const char* Get_Text_Column_of_Tabel_(int column, int row) {
  Trace t("Get_Text_Column_of_Tabel_");
  t << column << row;
  Element* e = element_of("Get_Text_Column_of_Tabel_", column, {Kind::kColumn});
  if (e == nullptr || row < 0 || row >= static_cast<int>(e->entries.size())) {
    // A wrong column was already reported by element_of, so only a missing row needs a message
    // here.
    if (e != nullptr) vorkagui::complain("Get_Text_Column_of_Tabel_: no row " + std::to_string(row));
    return t.result("");
  }
  // The pointer leads into the stored row and is good only until that row is changed or its sheet
  // removed; a program that needs the text longer must copy it.
  return t.result(e->entries[static_cast<size_t>(row)].c_str());
}

void Refuse_Chars_in_Column_(int column, const char* chars) {
  Trace("Refuse_Chars_in_Column_") << column << chars;
  Element* e = element_of("Refuse_Chars_in_Column_", column, {Kind::kColumn});
  if (e == nullptr) return;
  // Replaces the earlier set, and an empty one lifts the refusal. The set is applied by accept_row
  // to typed rows; Fill_Text_Column_of_Tabel_ does not check it.
  e->refused = text_of(chars);
}

void Set_Purpose_of_Code_(int code, const char* purpose) {
  // Words for the person only: left out of the trace, which records what
  // the program asks of the library.
  Sheet* sheet = top_sheet("Set_Purpose_of_Code_");
  // Code 0 is what elements without a code of their own carry, such as texts and number fields, so
  // it cannot name one purpose.
  if (sheet == nullptr || code == 0) return;
  sheet->purposes[code] = text_of(purpose);
}

int Add_Help_to_PS_(int x, int y, int a, int b, int c, const char* key) {
  Trace t("Add_Help_to_PS_");
  t << x << y << a << b << c << key;
  Element e = make(Kind::kHelp, x, y, 1, 0);
  e.text = text_of(key);
  return t.result(add_element("Add_Help_to_PS_", e));
}

int Add_Copy_Button_to_PS_(int x, int y, int activity, int code, int key) {
  Trace t("Add_Copy_Button_to_PS_");
  t << x << y << activity << code << key;
  Element e = make(Kind::kCopy, x, y, activity, code);
  // The key is kept in the style field, which other kinds use for their drawing style.
  e.style = key;
  return t.result(add_element("Add_Copy_Button_to_PS_", e));
}

// ---- messages ----

void Init_Message_(void) {
  Trace t("Init_Message_");
  // A message is built in steps: this call empties it, each Fill_Message_ adds a line, and a Draw_
  // call or Answer_is_Yes_ hands all lines to the backend.
  g_gui.message.clear();
}

void Fill_Message_(const char* line) {
  Trace("Fill_Message_") << line;
  g_gui.message.push_back(text_of(line));
}

void Draw_Message_(void) {
  Trace t("Draw_Message_");
  vorkagui::backend().show_message(g_gui.message, vorkagui::MessageKind::kNote);
  // Emptied after showing, so the next message starts without these lines even if the program
  // leaves out Init_Message_.
  g_gui.message.clear();
}

void Draw_Error_Message_(void) {
  Trace t("Draw_Error_Message_");
  vorkagui::backend().show_message(g_gui.message, vorkagui::MessageKind::kError);
  g_gui.message.clear();
}

int Answer_is_Yes_(int flag) {
  Trace t("Answer_is_Yes_");
  t << flag;
  // Whatever non-zero value the backend gives becomes 1, so the program and the trace see just 0
  // or 1.
  const int answer = vorkagui::backend().answer_yes(g_gui.message) != 0 ? 1 : 0;
  g_gui.message.clear();
  return t.result(answer);
}

// ---- busy indicator ----

void Draw_Busy_(int id, int x, int y) {
  Trace("Draw_Busy_") << id << x << y;
  Sheet* sheet = top_sheet("Draw_Busy_");
  if (sheet == nullptr) return;
  // Only notes the indicator and its place; nothing is shown until Show_Busy_ or pxFlsh_ runs. A
  // sheet has one indicator, and a second call moves it. The id is merely traced.
  sheet->has_busy = true;
  sheet->busy_x = x;
  sheet->busy_y = y;
}

void Init_Busy_(int id, int a) {
  Trace("Init_Busy_") << id << a;
  // The step count is shared by all sheets and ids, so this restarts it for whichever indicator is
  // shown next.
  g_gui.busy_step = 0;
}

void Show_Busy_(int id, int a) {
  Trace("Show_Busy_") << id << a;
  // Advances even when no indicator can be shown. pxFlsh_ shows the present step again without
  // advancing it.
  ++g_gui.busy_step;
  show_progress_if_busy();
}

void Exit_Busy_(int id) {
  Trace("Exit_Busy_") << id;
  // The sheet keeps its indicator, so a later Show_Busy_ can bring the progress back.
  if (g_gui.backend != nullptr) g_gui.backend->end_progress();
}

// ---- pictures ----

void Set_RPC_Color_(int first, int c1, int c2, int c3, int c4, int c5, int c6) {
  Trace("Set_RPC_Color_") << first << c1 << c2 << c3 << c4 << c5 << c6;
}

// The picture files' contents are not read: the window shows its own
// stand-in wherever a picture is drawn, and on a page where no element
// carries code 1 the picture is what reports it. The path is kept when the
// file is in the program directory.
void Draw_RPC_File_(const char* name, int x, int y) {
  Trace("Draw_RPC_File_") << name << x << y;
  if (name == nullptr || g_gui.sheets.empty()) return;
  std::string path;
  const char* dir = vorkagui::program_directory();
  if (dir != nullptr) {
    path = std::string(dir) + "/" + name;
    // An unreadable file leaves the path empty, just like an unknown program directory. The
    // picture is recorded on the sheet in either case, with its name and position.
    if (access(path.c_str(), R_OK) != 0) path.clear();
  }
  g_gui.sheets.back().pictures.push_back(vorkagui::Picture{name, path, x, y});
}

}  // extern "C"
