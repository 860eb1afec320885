// backend_win.cpp — the window backend on Windows: every sheet a dialog.
//
// Each sheet of the model is a top-level window of its own, owned by the
// sheet below it, which is disabled while it is open (modal, nested). The
// sheet's body is the client area: its elements lie at the positions
// window_layout gives, scaled from 96 dpi to the monitor the window is on.
// A sheet with a title shows it in the native caption, which takes the place
// of the title bar the other window backend draws, so its body starts
// kTitleBarHeight lower. The model stays the truth, as in the other
// backends: before the person gets control the windows are brought in line
// with the sheets (sync), and what the person does goes straight into the
// caller's variables and, for an element with a code, into the one pending
// code that Edit_Prop_Sheet_ or Quick_Check_Prop_Sheet_ picks up.
//
// The keyboard is handled here, not by IsDialogMessage: Tab must follow the
// places on the sheet (not the order the windows were made in), and Enter
// and Escape must reach the model's default and cancel buttons.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "button_faces.h"
#include "cp850.h"
#include "gui_state.h"
#include "label_fit.h"
#include "picture_shapes.h"
#include "switch_captions.h"
#include "typed_input.h"
#include "wide_text_win.h"
#include "window_layout.h"
#include "window_session.h"

namespace vorkagui {
namespace {

constexpr int kCharWidth = 7;      // one character of the field font at 96 dpi
constexpr int kFontSize = kLabelSize;  // labels and fields at 96 dpi, pixels
constexpr UINT kFirstId = 100;     // control ids: kFirstId + index in controls

const wchar_t kSheetClass[] = L"VorkaguiSheet";

// ---- colours and pictures ----

COLORREF colour(int entry) {
  if (entry < 0 || entry > 255) entry = 0;
  const int* rgb = g_gui.palette[entry];
  auto channel = [](int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); };
  return RGB(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

void fill(HDC dc, int x, int y, int w, int h, COLORREF c) {
  const RECT r{x, y, x + w, y + h};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Each bit becomes a block of whole device pixels, its edges rounded from
// the 96-dpi grid, so a face stays sharp at any scale: no bitmap is
// stretched and nothing is smoothed.
void draw_raster(HDC dc, const VorkaRaster* r, int x, int y, int dpi, COLORREF c) {
  if (!drawable(r)) return;
  HBRUSH brush = CreateSolidBrush(c);
  for (int row = 0; row < r->height; ++row) {
    for (int col = 0; col < r->width; ++col) {
      if ((r->bits[row * r->bytes_per_row + col / 8] & (0x80 >> (col % 8))) == 0) continue;
      const RECT b{x + MulDiv(col, dpi, 96), y + MulDiv(row, dpi, 96), x + MulDiv(col + 1, dpi, 96),
                   y + MulDiv(row + 1, dpi, 96)};
      FillRect(dc, &b, brush);
    }
  }
  DeleteObject(brush);
}

// ---- pictures ----
//
// The pictures are described in picture_shapes.cpp, at the window's dpi;
// here they are only painted, in device pixels: lines and fills stay sharp
// at 150 % and 200 %.

// A GDI object selected into a device context for as long as it lives,
// then put back out and deleted.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
  ~Selected() {
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_, old_;
};

// Lines and fills of one colour: a solid pen `width` device pixels wide and
// a brush.
struct Pen {
  Pen(HDC dc, COLORREF c, int width) : pen(dc, CreatePen(PS_SOLID, width, c)), brush(dc, CreateSolidBrush(c)) {}
  Selected pen, brush;
};

void frame_rect(HDC dc, int x, int y, int w, int h, COLORREF c, int pen = 1) {
  fill(dc, x, y, w, pen, c);
  fill(dc, x, y + h - pen, w, pen, c);
  fill(dc, x, y, pen, h, c);
  fill(dc, x + w - pen, y, pen, h, c);
}

HFONT name_font(int size) {
  return CreateFontW(-size, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

void paint_text(HDC dc, const Shape& s) {
  const std::wstring text(s.text, s.text + std::char_traits<char>::length(s.text));
  const int n = static_cast<int>(text.size());
  const int size = fitted_text_size(s, [&](int at) {
    const Selected font(dc, name_font(at));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), n, &extent);
    return static_cast<int>(extent.cx);
  });
  const Selected font(dc, name_font(size));
  SetTextColor(dc, colour(s.colour));
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  TextOutW(dc, s.box.x, s.box.y, text.c_str(), n);
}

// The point of the ellipse in `b` at `degrees` counter-clockwise from 3 o'clock.
POINT on_ellipse(const Box& b, int degrees) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  return POINT{static_cast<LONG>(std::lround(b.x + b.w / 2.0 + b.w / 2.0 * std::cos(a))),
               static_cast<LONG>(std::lround(b.y + b.h / 2.0 - b.h / 2.0 * std::sin(a)))};
}

void paint(HDC dc, const std::vector<Shape>& shapes) {
  for (const Shape& s : shapes) {
    const COLORREF c = colour(s.colour);
    const Box& b = s.box;
    std::vector<POINT> points;
    for (const Point& p : s.points) points.push_back(POINT{p.x, p.y});
    switch (s.kind) {
      case ShapeKind::kFill:
        fill(dc, b.x, b.y, b.w, b.h, c);
        break;
      case ShapeKind::kFrame:
        frame_rect(dc, b.x, b.y, b.w, b.h, c, s.pen);
        break;
      case ShapeKind::kPolygon: {
        Pen pen(dc, c, 1);  // covers the right and lower edges that GDI's fill leaves out
        Polygon(dc, points.data(), static_cast<int>(points.size()));
        break;
      }
      case ShapeKind::kOutline: {
        Pen pen(dc, c, s.pen);
        if (!points.empty()) points.push_back(points.front());
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        break;
      }
      case ShapeKind::kEllipse: {
        Pen pen(dc, c, 1);
        Ellipse(dc, b.x, b.y, b.x + b.w, b.y + b.h);
        break;
      }
      case ShapeKind::kArc: {
        Pen pen(dc, c, s.pen);
        const POINT from = on_ellipse(b, s.from), to = on_ellipse(b, s.to);
        Arc(dc, b.x, b.y, b.x + b.w, b.y + b.h, from.x, from.y, to.x, to.y);
        break;
      }
      case ShapeKind::kText:
        paint_text(dc, s);
        break;
    }
  }
}

// ---- windows of sheets ----

enum class Role { kButton, kField, kSteps, kList, kRow, kPicture };

struct Control {
  HWND hwnd = nullptr;
  Role role = Role::kButton;
  size_t index = 0;      // element (or picture) number on the sheet
  int row = 0;           // table rows
  Box box;               // unmoved window pixels
  bool edited = false;   // number field typed into since it was last judged
  double before = 0;     // number field: the variable when the typing began
  std::vector<std::string> shown;  // list: entries as shown (CP850)
};

struct SheetWindow {
  Sheet* sheet = nullptr;
  int serial = 0;
  HWND hwnd = nullptr;
  int dpi = 96;
  int inset = 0;                  // window pixels of the body above the client area (title)
  POINT anchor{};                 // screen position of the client area for the sheet's place in the model
  bool placing = false;           // the window is moved by us, not by the person
  std::vector<Control> controls;
  size_t built = 0, pictures_built = 0;
  HFONT label_font = nullptr, field_font = nullptr;
  HWND focus = nullptr;           // the control that had the focus when the window was left
  std::vector<LabelFit> fits;     // per element; labels only
  std::vector<Caption> captions;  // labels that name a switch, levelled with it
  size_t fitted = 0;              // elements when the labels were last fitted
  int fitted_dpi = 0;             // and the dpi they were measured at

  ~SheetWindow() {
    if (hwnd != nullptr) DestroyWindow(hwnd);
    if (label_font != nullptr) DeleteObject(label_font);
    if (field_font != nullptr) DeleteObject(field_font);
  }
  int px(int v) const { return MulDiv(v, dpi, 96); }
  // Original corner of the sheet: element positions are relative to it.
  int base_x() const { return sheet->left - sheet->moved_x; }
  int base_y() const { return sheet->top - sheet->moved_y + inset; }
  RECT client(const Box& b) const {
    const int x = px(b.x - base_x()), y = px(b.y - base_y());
    return RECT{x, y, x + px(b.w), y + px(b.h)};
  }
};

struct WindowState {
  bool started = false;
  std::vector<std::unique_ptr<SheetWindow>> windows;  // one per sheet, bottom to top
  WindowSession session;             // the pending code and refusal
  bool setting_text = false;         // our own SetWindowText: no typing
  int boxes_open = 0;                // message boxes being shown
  HHOOK box_hook = nullptr;
};

WindowState g_window;

void sync();
int run_box(const std::vector<std::string>& lines, BoxKind kind);
extern const WindowToolkit kToolkit;

void report_code(int serial, int code) { note_code(g_window.session, serial, code); }

SheetWindow* window_of(HWND hwnd) {
  for (auto& w : g_window.windows) {
    if (w->hwnd == hwnd) return w.get();
  }
  return nullptr;
}

SheetWindow* top_window() { return g_window.windows.empty() ? nullptr : g_window.windows.back().get(); }

std::wstring window_label() {
  std::string label = g_gui.window_title;
  if (!g_gui.frame_title.empty()) label += (label.empty() ? "" : " - ") + g_gui.frame_title;
  return wide_from_cp850(label);
}

HFONT make_font(int pixels, bool bold, bool fixed) {
  return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                     fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                     fixed ? L"Courier New" : L"Tahoma");
}

void make_fonts(SheetWindow& w) {
  if (w.label_font != nullptr) DeleteObject(w.label_font);
  if (w.field_font != nullptr) DeleteObject(w.field_font);
  w.label_font = make_font(w.px(kFontSize), false, false);
  w.field_font = make_font(w.px(kFontSize), false, true);
}

// ---- what the person does ----

void use_element(SheetWindow& w, size_t index) {
  if (vorkagui::use_element(g_window.session, kToolkit, w.serial, w.sheet->elements[index])) sync();
}

std::wstring text_of(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(std::max(n, 0)) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, &text[0], n + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void set_text(HWND hwnd, const std::wstring& text) {
  if (text_of(hwnd) == text) return;
  g_window.setting_text = true;
  SetWindowTextW(hwnd, text.c_str());
  g_window.setting_text = false;
}

void show_number(SheetWindow& w, Control& c) {
  const Element& e = w.sheet->elements[c.index];
  if (e.double_value == nullptr) return;
  set_text(c.hwnd, wide_from_cp850(format_number(e.text, *e.double_value)));
}

// While typing, the variable holds the text's value when the field accepts
// it and the value from before otherwise: a code reported before the text is
// judged never finds half a number ("4" of "4x44").
void number_typed(SheetWindow& w, Control& c) {
  Element& e = w.sheet->elements[c.index];
  if (e.double_value == nullptr) return;
  if (!c.edited) {
    c.before = *e.double_value;
    c.edited = true;
  }
  double number = 0;
  std::vector<std::string> refusal;
  *e.double_value = accept_number(e, utf8_from_wide(text_of(c.hwnd)), &number, &refusal) ? number : c.before;
}

// The person is done with the text: keep what the field accepts, else the
// value from before the typing, and say why (once the message is handled).
// False when the text was refused.
bool commit_number(SheetWindow& w, Control& c) {
  Element& e = w.sheet->elements[c.index];
  if (!c.edited || e.double_value == nullptr) return true;
  c.edited = false;
  double number = 0;
  std::vector<std::string> refusal;
  const bool accepted = accept_number(e, utf8_from_wide(text_of(c.hwnd)), &number, &refusal);
  if (accepted) {
    *e.double_value = number;
  } else {
    *e.double_value = c.before;
    note_refusal(g_window.session, refusal);
  }
  show_number(w, c);
  return accepted;
}

void step_number_field(SheetWindow& w, Control& c, int direction) {
  Element& e = w.sheet->elements[c.index];
  if (e.activity < 0 || !e.has_steps || e.double_value == nullptr) return;
  *e.double_value = step_number(*e.double_value, e.step, e.lower, e.upper, direction);
  c.edited = false;
  show_number(w, c);
}

// A typed row is kept in CP850, cut to the column's width; the row shows
// exactly what is kept, and a refused character is not taken.
void row_typed(SheetWindow& w, Control& c) {
  Element& e = w.sheet->elements[c.index];
  if (c.row >= static_cast<int>(e.entries.size())) return;
  std::string& row = e.entries[static_cast<size_t>(c.row)];
  std::string kept;
  std::vector<std::string> refusal;
  if (accept_typed_row(e, utf8_from_wide(text_of(c.hwnd)), &kept, &refusal)) {
    row = kept;
  } else {
    kept = row;
    note_refusal(g_window.session, refusal);
  }
  const std::wstring shown = wide_from_cp850(kept);
  if (shown != text_of(c.hwnd)) {
    DWORD start = 0, end = 0;
    SendMessageW(c.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    set_text(c.hwnd, shown);
    const DWORD caret = std::min<DWORD>(start, static_cast<DWORD>(shown.size()));
    SendMessageW(c.hwnd, EM_SETSEL, caret, caret);
  }
}

Control* control_of(SheetWindow& w, HWND hwnd) {
  for (Control& c : w.controls) {
    if (c.hwnd == hwnd) return &c;
  }
  return nullptr;
}

// The default button: the first active button with the OK face and a code.
const Element* default_button(const Sheet& sheet) {
  for (const Element& e : sheet.elements) {
    if (e.kind == Kind::kButton && e.picture == &_SYMBOLIC_OK_RASTER && e.code != 0 && e.activity > 0) return &e;
  }
  return nullptr;
}

void press_cancel(SheetWindow& w) {
  const Element* cancel = cancel_button(*w.sheet);
  if (cancel != nullptr) report_code(w.serial, cancel->code);
}

// ---- keyboard ----

// The controls that take the focus, in the order Tab visits them.
std::vector<HWND> focus_order(const SheetWindow& w) {
  std::vector<Box> boxes;
  std::vector<HWND> hwnds;
  for (const Control& c : w.controls) {
    if (c.role == Role::kSteps) continue;
    if (!IsWindowEnabled(c.hwnd) || !IsWindowVisible(c.hwnd)) continue;
    boxes.push_back(c.box);
    hwnds.push_back(c.hwnd);
  }
  std::vector<HWND> order;
  for (size_t i : tab_order(boxes, kRowHeight / 2)) order.push_back(hwnds[i]);
  return order;
}

// The focus given to a control is also what the window gives back when it
// is activated again: Windows (and Wine, on a late focus event from X)
// would otherwise give it to the window itself, where space does nothing.
void focus_control(SheetWindow& w, HWND hwnd) {
  w.focus = hwnd;
  SetFocus(hwnd);
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  if (lstrcmpiW(name, L"Edit") == 0) SendMessageW(hwnd, EM_SETSEL, 0, -1);
}

void move_focus(SheetWindow& w, int direction) {
  const std::vector<HWND> order = focus_order(w);
  if (order.empty()) return;
  const int n = static_cast<int>(order.size());
  HWND focus = GetFocus();
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (order[static_cast<size_t>(i)] == focus || IsChild(order[static_cast<size_t>(i)], focus)) at = i;
  }
  const int next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
  focus_control(w, order[static_cast<size_t>(next)]);
}

// Keys of the top sheet, before the control they were sent to sees them.
// True when the key was used up here.
bool take_key(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  SheetWindow* w = top_window();
  if (w == nullptr || w->hwnd == nullptr) return false;
  if (msg.hwnd != w->hwnd && !IsChild(w->hwnd, msg.hwnd)) return false;
  Control* c = nullptr;
  for (Control& each : w->controls) {
    if (each.hwnd == msg.hwnd || IsChild(each.hwnd, msg.hwnd)) c = &each;
  }
  switch (msg.wParam) {
    case VK_TAB:
      if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) return false;
      // A refused number keeps the focus, so the person corrects it where it is.
      if (c != nullptr && c->role == Role::kField && !commit_number(*w, *c)) return true;
      move_focus(*w, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? -1 : 1);
      return true;
    case VK_ESCAPE:
      press_cancel(*w);
      return true;
    case VK_RETURN: {
      // Enter presses a focused push button; on a check box, a radio button
      // or a field it presses the default button, as in any Windows dialog.
      const bool push = c != nullptr && (c->role == Role::kPicture ||
                                         (c->role == Role::kButton && w->sheet->elements[c->index].kind != Kind::kSwitch &&
                                          w->sheet->elements[c->index].kind != Kind::kChoice));
      if (push) {
        SendMessageW(w->hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c->hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(c->hwnd));
        return true;
      }
      if (c != nullptr && c->role == Role::kField && !commit_number(*w, *c)) return true;
      if (c != nullptr && c->role == Role::kList && SendMessageW(c->hwnd, CB_GETDROPPEDSTATE, 0, 0)) return false;
      const Element* ok = default_button(*w->sheet);
      if (ok != nullptr) report_code(w->serial, ok->code);
      return true;
    }
    case VK_UP:
    case VK_DOWN:
      if (c != nullptr && c->role == Role::kField && w->sheet->elements[c->index].has_steps) {
        step_number_field(*w, *c, msg.wParam == VK_UP ? 1 : -1);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void pump(bool wait) {
  MSG msg;
  if (wait) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
    if (!take_key(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (take_key(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// ---- message boxes ----

// A question closes with No on Escape as a message does with OK: the native
// box with Yes and No alone would ignore Escape.
LRESULT CALLBACK box_keys(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lparam);
  if (code == MSGF_DIALOGBOX && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    PostMessageW(GetAncestor(msg->hwnd, GA_ROOT), WM_COMMAND, IDNO, 0);
    return 1;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

UINT box_style(BoxKind kind) {
  switch (kind) {
    case BoxKind::kQuestion: return MB_YESNO | MB_ICONQUESTION;
    case BoxKind::kError: return MB_OK | MB_ICONERROR;
    case BoxKind::kNote: break;
  }
  return MB_OK | MB_ICONINFORMATION;
}

int run_box(const std::vector<std::string>& lines, BoxKind kind) {
  const bool question = kind == BoxKind::kQuestion;
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  SheetWindow* top = top_window();
  HWND owner = top != nullptr ? top->hwnd : nullptr;
  HWND focus = GetFocus();
  HHOOK hook = question ? SetWindowsHookExW(WH_MSGFILTER, box_keys, nullptr, GetCurrentThreadId()) : nullptr;
  ++g_window.boxes_open;
  const int answer = MessageBoxW(owner, wide_from_cp850(text).c_str(), window_label().c_str(),
                                 box_style(kind) |
                                     MB_SETFOREGROUND);
  --g_window.boxes_open;
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
  return answer == IDYES || (!question && answer == IDOK) ? 1 : 0;
}

// ---- painting ----

// Edges of a box: light above and left, dark below and right (raised), or
// the other way round (sunken).
void draw_edges(HDC dc, int x, int y, int w, int h, bool sunken) {
  const COLORREF light = colour(_MENUE_SUN_CI), dark = colour(_MENUE_LIN_CI);
  fill(dc, x, y, w, 1, sunken ? dark : light);
  fill(dc, x, y, 1, h, sunken ? dark : light);
  fill(dc, x, y + h - 1, w, 1, sunken ? light : dark);
  fill(dc, x + w - 1, y, 1, h, sunken ? light : dark);
}

HFONT label_font(const SheetWindow& w, int style, int size) {
  return make_font(w.px(size), style == 1 || style == 2, false);
}

// ---- label layout ----
//
// The labels are measured in device pixels at the window's dpi and fitted
// in 96-dpi window pixels, the unit of the sheet: rounded outward, so that
// what fits there fits on the screen.

int floor_div(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }
int to_window_floor(int device, int dpi) { return floor_div(device * 96, dpi); }
int to_window_ceil(int device, int dpi) { return -floor_div(-device * 96, dpi); }

std::wstring label_wide(const std::string& cp850, bool ellipsis) {
  return wide_from_cp850(cp850) + (ellipsis ? L"\u2026" : L"");
}

// Where the ink of a label drawn at the origin lies, device pixels: the
// glyphs' black boxes (spaces have none), never narrower than the advance.
RECT device_ink(HDC dc, const std::wstring& text) {
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  RECT ink{0, 0, extent.cx, 0};
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  int pen = 0;
  for (wchar_t ch : text) {
    GLYPHMETRICS gm{};
    if (GetGlyphOutlineW(dc, ch, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR) {
      TEXTMETRICW tm{};  // no outline (a bitmap font): the whole cell
      GetTextMetricsW(dc, &tm);
      return RECT{0, -tm.tmAscent, extent.cx, tm.tmDescent};
    }
    if (ch != L' ' && ch != L'\u00a0') {
      ink.left = std::min<LONG>(ink.left, pen + gm.gmptGlyphOrigin.x);
      ink.right = std::max<LONG>(ink.right, pen + gm.gmptGlyphOrigin.x + static_cast<LONG>(gm.gmBlackBoxX));
      ink.top = std::min<LONG>(ink.top, -gm.gmptGlyphOrigin.y);
      ink.bottom = std::max<LONG>(ink.bottom, static_cast<LONG>(gm.gmBlackBoxY) - gm.gmptGlyphOrigin.y);
    }
    pen += gm.gmCellIncX;
  }
  return ink;
}


// Every button carries its meaning as its window text, which a screen reader
// reads; the buttons are drawn by us, so the text is never painted.
void name_controls(SheetWindow& w) {
  for (Control& c : w.controls) {
    if (c.role == Role::kPicture) {
      set_text(c.hwnd, wide_from_cp850(picture_accessible_name(*w.sheet)));
    } else if (c.role == Role::kButton) {
      set_text(c.hwnd, wide_from_cp850(accessible_name(*w.sheet, c.index, w.captions)));
    }
  }
}

void fit_labels(HDC dc, SheetWindow& w) {
  const int dpi = w.dpi;
  const LabelMeasure measure = {
      [&](const std::string& text, bool ellipsis, int style, int size, int x, int y) {
        const Selected font(dc, label_font(w, style, size));
        const RECT ink = device_ink(dc, label_wide(text, ellipsis));
        const int left = to_window_floor(ink.left, dpi), top = to_window_floor(ink.top, dpi);
        return Box{x + left, y + top, to_window_ceil(ink.right, dpi) - left, to_window_ceil(ink.bottom, dpi) - top};
      },
      [&](const std::string& text, bool ellipsis, int style, int size) {
        const Selected font(dc, label_font(w, style, size));
        const std::wstring shown = label_wide(text, ellipsis);
        SIZE extent{};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        return to_window_ceil(extent.cx, dpi);
      },
  };
  w.fits = vorkagui::fit_labels(*w.sheet, measure);
  w.captions = level_captions(*w.sheet, w.fits, kCharWidth);
  w.fitted = w.sheet->elements.size();
  w.fitted_dpi = w.dpi;
  name_controls(w);
  report_layout(*w.sheet, w.fits);
  std::vector<ReportedControl> reported;
  for (const Control& c : w.controls) {
    const char* kind = c.role == Role::kPicture ? "picture"
                       : c.role == Role::kButton ? control_kind(w.sheet->elements[c.index])
                                                 : "";
    if (*kind != '\0') reported.push_back(ReportedControl{kind, c.box, utf8_from_wide(text_of(c.hwnd))});
  }
  report_controls(reported);
}

// A label in a label box is clipped to it, as its cut leaves it.
void draw_label(HDC dc, const SheetWindow& w, size_t index, const RECT* box) {
  const Element& e = w.sheet->elements[index];
  const LabelFit& f = w.fits[index];
  const std::wstring text = label_wide(f.kept, f.ellipsis);
  const int x = w.px(e.x - w.base_x()), y = w.px(e.y + caption_shift(w.captions, index) - w.base_y());
  const Selected font(dc, label_font(w, e.style, f.size));
  SetTextColor(dc, colour(text_colour_entry(e.colour)));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  ExtTextOutW(dc, x, y, box != nullptr ? ETO_CLIPPED : 0, box, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

void draw_busy(HDC dc, const SheetWindow& w) {
  const Box b = busy_box(w.sheet->busy_x, w.sheet->busy_y);
  const RECT r = w.client(b);
  fill(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, colour(_BUTTON_CI));
  draw_edges(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
  const double angle = (g_gui.busy_step % 8) * 3.14159265358979323846 / 4;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int rx = static_cast<int>(std::lround(std::cos(angle) * w.px(7)));
  const int ry = static_cast<int>(std::lround(std::sin(angle) * w.px(7)));
  Pen pen(dc, colour(_BLACK_CI), w.px(3));
  MoveToEx(dc, cx - rx, cy - ry, nullptr);
  LineTo(dc, cx + rx, cy + ry);
}

void paint_sheet(HDC dc, SheetWindow& w, int width, int height) {
  const Sheet& s = *w.sheet;
  fill(dc, 0, 0, width, height, colour(_MENUE_CI));
  if (w.fitted != s.elements.size() || w.fits.size() != s.elements.size() || w.fitted_dpi != w.dpi) fit_labels(dc, w);
  const Element* box = nullptr;
  for (size_t i = 0; i < s.elements.size(); ++i) {
    const Element& e = s.elements[i];
    switch (e.kind) {
      case Kind::kText: {
        const bool boxed = box != nullptr && e.x >= std::min(box->x, box->x2) && e.x <= std::max(box->x, box->x2) &&
                           e.y >= std::min(box->y, box->y2) && e.y <= std::max(box->y, box->y2);
        RECT inside{};
        if (boxed) {
          inside = w.client(Box{std::min(box->x, box->x2) + 1, std::min(box->y, box->y2) + 1,
                                std::abs(box->x2 - box->x) - 1, std::abs(box->y2 - box->y) - 1});
        }
        draw_label(dc, w, i, boxed ? &inside : nullptr);
        break;
      }
      case Kind::kLine: {
        const bool flat = std::abs(e.y2 - e.y) <= std::abs(e.x2 - e.x);
        const int x1 = w.px(e.x - w.base_x()), y1 = w.px(e.y - w.base_y());
        const int x2 = w.px(e.x2 - w.base_x()), y2 = w.px(e.y2 - w.base_y());
        const int t = std::max(1, w.px(1));
        {
          Pen pen(dc, colour(_MENUE_SHAD_CI), t);
          MoveToEx(dc, x1, y1, nullptr);
          LineTo(dc, x2, y2);
        }
        Pen pen(dc, colour(_MENUE_SUN_CI), t);
        MoveToEx(dc, x1 + (flat ? 0 : t), y1 + (flat ? t : 0), nullptr);
        LineTo(dc, x2 + (flat ? 0 : t), y2 + (flat ? t : 0));
        break;
      }
      case Kind::kArea: {
        if (e.filled) box = &e;
        const RECT r = w.client(Box{std::min(e.x, e.x2), std::min(e.y, e.y2), std::abs(e.x2 - e.x) + 1,
                                    std::abs(e.y2 - e.y) + 1});
        const int rw = r.right - r.left, rh = r.bottom - r.top;
        if (e.filled) fill(dc, r.left, r.top, rw, rh, colour(_EDIT_BG_CI));
        if (e.style == 6 && !e.filled) {  // a framed area: an engraved frame
          frame_rect(dc, r.left, r.top, rw, rh, colour(_MENUE_SHAD_CI));
          frame_rect(dc, r.left + 1, r.top + 1, rw, rh, colour(_MENUE_SUN_CI));
        } else {
          draw_edges(dc, r.left, r.top, rw, rh, true);
        }
        break;
      }
      default:
        break;
    }
  }
  for (const Picture& p : s.pictures) {
    const PictureLook* look = picture_look(p.name);
    if (look == nullptr || picture_reports_code(s)) continue;  // the usable one is a button
    const RECT r = w.client(Box{p.x, p.y, look->w, look->h});
    paint(dc, look->shapes(Box{r.left, r.top, r.right - r.left, r.bottom - r.top}, w.dpi));
  }
  if (s.has_busy) draw_busy(dc, w);
}

// A button of ours: a native push button, check box or radio button face
// with the element's picture, and the focus drawn as Windows draws it.
void draw_button(const SheetWindow& w, const Control& c, const DRAWITEMSTRUCT& d) {
  HDC dc = d.hDC;
  RECT r = d.rcItem;
  const bool focused = (d.itemState & ODS_FOCUS) != 0;
  const bool pushed = (d.itemState & ODS_SELECTED) != 0;
  if (c.role == Role::kPicture) {
    const Picture& p = w.sheet->pictures[c.index];
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const int shift = pushed ? 1 : 0;
    Box face = button_face(Box{r.left, r.top, r.right - r.left, r.bottom - r.top}, w.dpi);
    face.x += shift;
    face.y += shift;
    paint(dc, button_look(p.name).shapes(face, w.dpi));
    if (focused) {
      RECT f{r.left + w.px(3), r.top + w.px(3), r.right - w.px(3), r.bottom - w.px(3)};
      DrawFocusRect(dc, &f);
    }
    return;
  }
  const Element& e = w.sheet->elements[c.index];
  const bool usable = e.activity > 0;
  const bool on = e.int_value != nullptr &&
                  (e.kind == Kind::kSwitch ? *e.int_value != 0 : e.kind == Kind::kChoice && *e.int_value == e.choice_value);
  fill(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, colour(_MENUE_CI));
  if (e.kind == Kind::kSwitch || e.kind == Kind::kChoice) {
    UINT state = e.kind == Kind::kSwitch ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (on) state |= DFCS_CHECKED;
    if (!usable) state |= DFCS_INACTIVE;
    if (pushed) state |= DFCS_PUSHED;
    const int side = std::min(r.right - r.left, r.bottom - r.top) - w.px(4);
    RECT mark{r.left + (r.right - r.left - side) / 2, r.top + (r.bottom - r.top - side) / 2, 0, 0};
    mark.right = mark.left + side;
    mark.bottom = mark.top + side;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const VorkaRaster* face = e.kind == Kind::kHelp ? &kHelpRaster : e.kind == Kind::kCopy ? &kCopyRaster : e.picture;
    if (drawable(face)) {
      const int shift = pushed ? 1 : 0;
      const int fx = r.left + (r.right - r.left - w.px(face->width)) / 2 + shift;
      const int fy = r.top + (r.bottom - r.top - w.px(face->height)) / 2 + shift;
      draw_raster(dc, face, fx, fy, w.dpi, colour(usable ? _BLACK_CI : _MENUE_SHAD_CI));
    }
  }
  if (focused) {
    RECT f{r.left + w.px(2), r.top + w.px(2), r.right - w.px(2), r.bottom - w.px(2)};
    DrawFocusRect(dc, &f);
  }
}

// ---- building and refreshing ----

HWND make_control(SheetWindow& w, const wchar_t* cls, DWORD style, DWORD ex_style, const Box& box) {
  const RECT r = w.client(box);
  const UINT id = kFirstId + static_cast<UINT>(w.controls.size());
  HWND hwnd = CreateWindowExW(ex_style, cls, L"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, w.hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd != nullptr) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(w.field_font), FALSE);
  // The fields are as wide as their text in the field font: the margins an
  // edit control keeps by default would cut the last character off.
  if (hwnd != nullptr && std::wcscmp(cls, L"EDIT") == 0) {
    SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
  }
  return hwnd;
}

void add_control(SheetWindow& w, Role role, size_t index, int row, const Box& box, const wchar_t* cls, DWORD style,
                 DWORD ex_style) {
  Control c;
  c.role = role;
  c.index = index;
  c.row = row;
  c.box = box;
  c.hwnd = make_control(w, cls, style, ex_style, box);
  if (c.hwnd != nullptr) w.controls.push_back(c);
}

void build(SheetWindow& w, size_t index) {
  const Element& e = w.sheet->elements[index];
  const Box b = element_box(e, kCharWidth);
  switch (e.kind) {
    case Kind::kButton:
    case Kind::kSwitch:
    case Kind::kChoice:
    case Kind::kHelp:
    case Kind::kCopy:
      add_control(w, Role::kButton, index, 0, b, L"BUTTON", WS_TABSTOP | BS_OWNERDRAW, 0);
      break;
    case Kind::kFloat:
      add_control(w, Role::kField, index, 0, b, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE);
      if (e.has_steps) add_control(w, Role::kSteps, index, 0, step_box(e, kCharWidth), UPDOWN_CLASSW, 0, 0);
      if (!w.controls.empty() && w.controls.back().role == Role::kSteps) {
        SendMessageW(w.controls.back().hwnd, UDM_SETRANGE32, 0, 100);
        SendMessageW(w.controls.back().hwnd, UDM_SETPOS32, 0, 50);
      }
      break;
    case Kind::kList: {
      // The drop-down part lies below the box: room for the entries.
      Box drop = b;
      drop.h = kRowHeight * (std::clamp(e.capacity, 1, 12) + 1);
      add_control(w, Role::kList, index, 0, drop, L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0);
      if (!w.controls.empty() && w.controls.back().index == index) {
        w.controls.back().box = b;
        SendMessageW(w.controls.back().hwnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), w.px(kRowHeight) - 6);
      }
      break;
    }
    case Kind::kColumn: {
      const int rows = e.table >= 0 && e.table < static_cast<int>(w.sheet->elements.size())
                           ? w.sheet->elements[static_cast<size_t>(e.table)].rows
                           : 0;
      for (int row = 0; row < rows && row < 100; ++row) {
        add_control(w, Role::kRow, index, row, row_box(e, row, kCharWidth), L"EDIT",
                    WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE);
      }
      break;
    }
    default:
      break;  // drawn, not used
  }
}

void refresh_control(SheetWindow& w, Control& c) {
  if (c.role == Role::kPicture) {
    InvalidateRect(c.hwnd, nullptr, FALSE);
    return;
  }
  const Element& e = w.sheet->elements[c.index];
  bool enable = e.activity > 0;
  switch (c.role) {
    case Role::kButton:
      InvalidateRect(c.hwnd, nullptr, FALSE);
      break;
    case Role::kField: {
      double shown = 0;
      std::vector<std::string> refusal;
      const bool typing = GetFocus() == c.hwnd && c.edited && e.double_value != nullptr &&
                          accept_number(e, utf8_from_wide(text_of(c.hwnd)), &shown, &refusal) &&
                          shown == *e.double_value;
      if (!typing) {
        c.edited = false;
        show_number(w, c);
      }
      break;
    }
    case Role::kList: {
      const std::vector<std::string> entries(e.entries.begin(), e.entries.end());
      if (entries != c.shown) {
        c.shown = entries;
        SendMessageW(c.hwnd, CB_RESETCONTENT, 0, 0);
        for (const std::string& entry : entries) {
          SendMessageW(c.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide_from_cp850(entry).c_str()));
        }
      }
      const int selected = e.int_value != nullptr ? *e.int_value : -1;
      const int valid = selected >= 0 && selected < static_cast<int>(entries.size()) ? selected : -1;
      if (SendMessageW(c.hwnd, CB_GETCURSEL, 0, 0) != valid) SendMessageW(c.hwnd, CB_SETCURSEL, valid, 0);
      break;
    }
    case Role::kRow: {
      const bool there = c.row < static_cast<int>(e.entries.size());
      enable = enable && there;
      set_text(c.hwnd, there ? wide_from_cp850(e.entries[static_cast<size_t>(c.row)]) : L"");
      break;
    }
    default:
      break;
  }
  if ((IsWindowEnabled(c.hwnd) != FALSE) != enable) EnableWindow(c.hwnd, enable);
}

void refresh(SheetWindow& w) {
  for (; w.built < w.sheet->elements.size(); ++w.built) build(w, w.built);
  for (; w.pictures_built < w.sheet->pictures.size(); ++w.pictures_built) {
    const Picture& p = w.sheet->pictures[w.pictures_built];
    if (!picture_reports_code(*w.sheet)) continue;
    add_control(w, Role::kPicture, w.pictures_built, 0, picture_box(p.x, p.y), L"BUTTON",
                WS_TABSTOP | BS_OWNERDRAW, 0);
  }
  for (Control& c : w.controls) refresh_control(w, c);
  name_controls(w);
  InvalidateRect(w.hwnd, nullptr, FALSE);
}

// Places every control again, at the window's dpi (after it changed).
void lay_out(SheetWindow& w) {
  make_fonts(w);
  for (Control& c : w.controls) {
    Box b = c.box;
    if (c.role == Role::kList) b.h = kRowHeight * (std::clamp(w.sheet->elements[c.index].capacity, 1, 12) + 1);
    const RECT r = w.client(b);
    MoveWindow(c.hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(w.field_font), TRUE);
  }
  InvalidateRect(w.hwnd, nullptr, TRUE);
}

// ---- the sheet window procedure ----

void moved(SheetWindow& w, int x, int y) {
  if (w.placing) return;
  const int dx = MulDiv(x - w.anchor.x, 96, w.dpi), dy = MulDiv(y - w.anchor.y, 96, w.dpi);
  if (dx == 0 && dy == 0) return;
  Sheet& s = *w.sheet;
  // The model's numbers stay within int whatever the person does.
  const long long most = 1LL << 30;
  if (std::llabs(static_cast<long long>(s.moved_x) + dx) > most || std::llabs(static_cast<long long>(s.moved_y) + dy) > most) {
    return;
  }
  w.anchor.x += w.px(dx);
  w.anchor.y += w.px(dy);
  s.left += dx;
  s.right += dx;
  s.top += dy;
  s.bottom += dy;
  s.moved_x += dx;
  s.moved_y += dy;
  if (s.displacement_x != nullptr) *s.displacement_x = s.moved_x;
  if (s.displacement_y != nullptr) *s.displacement_y = s.moved_y;
}

// A click on the words of a switch works the switch, as on a check box.
void click_caption(SheetWindow& w, int x, int y) {
  const int owner = caption_owner_at(w.captions, w.fits, MulDiv(x, 96, w.dpi) + w.base_x(),
                                     MulDiv(y, 96, w.dpi) + w.base_y());
  if (owner < 0) return;
  for (Control& c : w.controls) {
    if (c.role != Role::kButton || c.index != static_cast<size_t>(owner) || !IsWindowEnabled(c.hwnd)) continue;
    focus_control(w, c.hwnd);
    use_element(w, c.index);
    return;
  }
}

LRESULT CALLBACK sheet_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  SheetWindow* w = window_of(hwnd);
  if (w == nullptr || w->sheet == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // Drawn off screen first: the labels and pictures never flicker.
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(1, r.right), std::max<LONG>(1, r.bottom));
      HGDIOBJ old = SelectObject(mem, bitmap);
      paint_sheet(mem, *w, r.right, r.bottom);
      BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteObject(bitmap);
      DeleteDC(mem);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      static HBRUSH brush = nullptr;
      static COLORREF brush_colour = 0;
      const COLORREF c = colour(_EDIT_BG_CI);
      if (brush == nullptr || brush_colour != c) {
        if (brush != nullptr) DeleteObject(brush);
        brush = CreateSolidBrush(c);
        brush_colour = c;
      }
      SetBkColor(reinterpret_cast<HDC>(wparam), c);
      SetTextColor(reinterpret_cast<HDC>(wparam), colour(_BLACK_CI));
      return reinterpret_cast<LRESULT>(brush);
    }
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      const Control* c = control_of(*w, d->hwndItem);
      if (c != nullptr) draw_button(*w, *c, *d);
      return TRUE;
    }
    case WM_COMMAND: {
      Control* c = control_of(*w, reinterpret_cast<HWND>(lparam));
      if (c == nullptr) return 0;
      const int note = HIWORD(wparam);
      const int number = static_cast<int>(c - w->controls.data());
      if (c->role == Role::kButton && (note == BN_CLICKED || note == BN_DOUBLECLICKED)) {
        note_used(g_window.session, w->serial, number);
        use_element(*w, c->index);
      } else if (c->role == Role::kPicture && note == BN_CLICKED) {
        note_used(g_window.session, w->serial, number);
        if (picture_reports_code(*w->sheet)) report_code(w->serial, 1);
      } else if (c->role == Role::kField && note == EN_CHANGE && !g_window.setting_text) {
        number_typed(*w, *c);
      } else if (c->role == Role::kField && note == EN_KILLFOCUS) {
        commit_number(*w, *c);
      } else if (c->role == Role::kRow && note == EN_CHANGE && !g_window.setting_text) {
        row_typed(*w, *c);
      } else if (c->role == Role::kList && note == CBN_SELCHANGE) {
        Element& e = w->sheet->elements[c->index];
        const LRESULT picked = SendMessageW(c->hwnd, CB_GETCURSEL, 0, 0);
        if (e.activity > 0 && picked >= 0) {
          if (e.int_value != nullptr) *e.int_value = static_cast<int>(picked);
          report_code(w->serial, e.code);
        }
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* head = reinterpret_cast<const NMHDR*>(lparam);
      Control* c = control_of(*w, head->hwndFrom);
      if (c != nullptr && c->role == Role::kSteps && head->code == UDN_DELTAPOS) {
        const auto* delta = reinterpret_cast<const NMUPDOWN*>(lparam);
        for (Control& field : w->controls) {
          if (field.role == Role::kField && field.index == c->index) {
            step_number_field(*w, field, delta->iDelta > 0 ? 1 : -1);
          }
        }
        return 1;  // the control keeps its own position
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
      if (!w->placing && w->sheet->movable == 0) pos->flags |= SWP_NOMOVE;
      return 0;
    }
    case WM_MOVE:
      moved(*w, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      w->dpi = HIWORD(wparam);
      w->placing = true;
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      w->placing = false;
      POINT origin{0, 0};
      ClientToScreen(hwnd, &origin);
      w->anchor = origin;
      lay_out(*w);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd, focus)) w->focus = focus;
      } else if (w->focus != nullptr && IsWindow(w->focus)) {
        SetFocus(w->focus);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      click_caption(*w, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      return 0;
    case WM_CLOSE:
      press_cancel(*w);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

// ---- windows in line with the sheets ----

// The screen point of window pixel (0, 0): the program's drawing area
// centred in the primary monitor's work area.
POINT area_origin(int dpi) {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = MulDiv(std::max(1, _NPIXEL_X), dpi, 96), h = MulDiv(std::max(1, _NPIXEL_Y), dpi, 96);
  return POINT{work.left + std::max(0, static_cast<int>(work.right - work.left) - w) / 2,
               work.top + std::max(0, static_cast<int>(work.bottom - work.top) - h) / 2};
}

using DpiForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

int dpi_of(HWND hwnd) {
  static const auto get = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get != nullptr && hwnd != nullptr) {
    const UINT dpi = get(hwnd);
    if (dpi >= 48) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(nullptr);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  return dpi >= 48 ? dpi : 96;
}

RECT outer_rect(RECT client, DWORD style, DWORD ex_style, int dpi) {
  static const auto adjust = reinterpret_cast<AdjustForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (adjust != nullptr) {
    adjust(&client, style, FALSE, ex_style, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&client, style, FALSE, ex_style);
  }
  return client;
}

void open_window(SheetWindow& w, HWND owner) {
  const Sheet& s = *w.sheet;
  w.inset = s.title.empty() ? 0 : kTitleBarHeight;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | (owner == nullptr ? WS_EX_APPWINDOW : 0);
  const std::wstring caption = s.title.empty() ? window_label() : wide_from_cp850(s.title);
  w.placing = true;
  w.hwnd = CreateWindowExW(ex_style, kSheetClass, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, 10, 10,
                           owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (w.hwnd == nullptr) {
    w.placing = false;
    return;
  }
  w.dpi = dpi_of(w.hwnd);
  make_fonts(w);
  const POINT origin = area_origin(w.dpi);
  const int cw = w.px(s.right - s.left + 1), ch = w.px(s.bottom - s.top + 1 - w.inset);
  const RECT client{origin.x + w.px(s.left), origin.y + w.px(s.top + w.inset), 0, 0};
  const RECT outer = outer_rect(RECT{client.left, client.top, client.left + cw, client.top + ch}, style, ex_style, w.dpi);
  SetWindowPos(w.hwnd, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (s.movable == 0) {
    HMENU menu = GetSystemMenu(w.hwnd, FALSE);
    if (menu != nullptr) DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
  }
  POINT at{0, 0};
  ClientToScreen(w.hwnd, &at);
  w.anchor = at;
  w.placing = false;
}

// The top window takes the input; the ones below wait, disabled.
// `returned`: the top sheet was there before, under a sheet that has closed;
// the focus goes back to the control that opened that one.
void settle(bool top_changed, bool returned) {
  for (size_t i = 0; i < g_window.windows.size(); ++i) {
    SheetWindow& w = *g_window.windows[i];
    const bool top = i + 1 == g_window.windows.size();
    if ((IsWindowEnabled(w.hwnd) != FALSE) != top) EnableWindow(w.hwnd, top);
  }
  SheetWindow* top = top_window();
  if (top == nullptr || !top_changed) return;
  ShowWindow(top->hwnd, SW_SHOW);
  SetForegroundWindow(top->hwnd);
  const std::vector<HWND> order = focus_order(*top);
  const int used = returned ? used_control(g_window.session, top->serial) : -1;
  HWND back = used >= 0 && used < static_cast<int>(top->controls.size()) ? top->controls[static_cast<size_t>(used)].hwnd
                                                                          : nullptr;
  if (back != nullptr && std::find(order.begin(), order.end(), back) != order.end()) {
    focus_control(*top, back);
  } else if (!order.empty()) {
    focus_control(*top, order.front());
  } else {
    SetFocus(top->hwnd);
  }
}

void sync() {
  if (!g_window.started) return;
  std::deque<Sheet>& sheets = g_gui.sheets;
  auto& windows = g_window.windows;
  size_t keep = 0;
  while (keep < windows.size() && keep < sheets.size() && windows[keep]->serial == sheets[keep].serial) ++keep;
  const bool top_changed = keep != windows.size() || keep != sheets.size();
  const bool returned = keep < windows.size() && keep == sheets.size();
  // The windows of sheets that are gone: the top first, each after the one
  // above it, so that the owner below gets the activation back in order.
  while (windows.size() > keep) {
    std::unique_ptr<SheetWindow> gone = std::move(windows.back());
    windows.pop_back();  // out of the list first: its window's last messages find no sheet
    gone->sheet = nullptr;
    if (keep > 0) EnableWindow(windows[keep - 1]->hwnd, TRUE);
    gone.reset();
  }
  for (size_t i = 0; i < keep; ++i) windows[i]->sheet = &sheets[i];
  for (size_t i = windows.size(); i < sheets.size(); ++i) {
    auto w = std::make_unique<SheetWindow>();
    w->sheet = &sheets[i];
    w->serial = sheets[i].serial;
    SheetWindow* raw = w.get();
    windows.push_back(std::move(w));
    open_window(*raw, i > 0 ? windows[i - 1]->hwnd : nullptr);
  }
  for (auto& w : windows) {
    if (w->hwnd != nullptr) refresh(*w);
  }
  forget_gone_sheets(g_window.session, sheets);
  settle(top_changed, returned);
}

// ---- the backend ----

bool register_class() {
  static bool done = false;
  if (done) return true;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = sheet_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));      // IDI_APPLICATION
  wc.lpszClassName = kSheetClass;
  done = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return done;
}

// Per-monitor aware, so that Windows does not stretch the windows' bitmaps
// (blurred) but tells each window its dpi; asked for through the loader,
// since older systems lack the call.
void become_dpi_aware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
  if (set != nullptr && set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;  // per monitor, v2
  using SetAware = BOOL(WINAPI*)();
  const auto old = reinterpret_cast<SetAware>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware")));
  if (old != nullptr) old();
}

void start() {
  if (g_window.started) return;
  g_window.started = true;
}

void stop() {
  if (!g_window.started) return;
  while (!g_window.windows.empty()) {
    std::unique_ptr<SheetWindow> gone = std::move(g_window.windows.back());
    g_window.windows.pop_back();
    gone->sheet = nullptr;
    gone.reset();
  }
  g_window = WindowState{};
}

const WindowToolkit kToolkit = {
    sync,
    [] { pump(true); },
    [] { pump(false); },
    [] {
      const SheetWindow* top = top_window();
      return top != nullptr && top->hwnd != nullptr && IsWindow(top->hwnd) != FALSE;
    },
    run_box,
};

// The backend's one session and toolkit, for the calls of kWindowBackend.
struct OurWindows {
  static WindowSession& session() { return g_window.session; }
  static const WindowToolkit& toolkit() { return kToolkit; }
};

const Backend kWindowBackend = windows_backend<OurWindows>(start, stop);

}  // namespace

bool window_backend_built() { return true; }

// A window can be opened when the window station has a desktop the program
// may draw on (not so for a service, nor under Wine without an X display):
// tried once with a window that is never shown.
const Backend* window_backend() {
  static int usable = -1;
  if (usable < 0) {
    become_dpi_aware();
    usable = 0;
    if (register_class()) {
      HWND probe = CreateWindowExW(0, kSheetClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
      if (probe != nullptr) {
        usable = 1;
        DestroyWindow(probe);
      }
    }
  }
  return usable == 1 ? &kWindowBackend : nullptr;
}

bool is_window_backend(const Backend* chosen) { return chosen == &kWindowBackend; }

void window_pause(double seconds) {
  if (!g_window.started) return;
  sync();
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::ceil(left * 1000)), QS_ALLINPUT);
    pump(false);
  }
}

// The program puts the pointer where the person is expected to act next (the
// OK button of the save dialog): the keyboard focus goes there too, so that
// Enter does what a click would.
// The windows are brought in line first: the page that calls this has
// usually just been activated, and has no window before.
void window_place_pointer(int x, int y) {
  if (!g_window.started) return;
  sync();
  SheetWindow* w = top_window();
  if (w == nullptr || w->hwnd == nullptr) return;
  const Sheet& s = *w->sheet;
  POINT at{w->px(x - s.left), w->px(y - s.top - w->inset)};
  ClientToScreen(w->hwnd, &at);
  SetCursorPos(at.x, at.y);
  const int ux = x - s.moved_x, uy = y - s.moved_y;  // the controls' boxes are unmoved
  for (const Control& c : w->controls) {
    const bool under = ux >= c.box.x && ux < c.box.x + c.box.w && uy >= c.box.y && uy < c.box.y + c.box.h;
    if (under && c.role != Role::kSteps && IsWindowEnabled(c.hwnd)) {
      focus_control(*w, c.hwnd);
      return;
    }
  }
}

}  // namespace vorkagui
