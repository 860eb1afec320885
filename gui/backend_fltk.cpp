// backend_fltk.cpp — the window backend: the model drawn in an FLTK window.
//
// One window of _NPIXEL_X × _NPIXEL_Y pixels is the program's drawing area.
// Every sheet of the model is a view inside it at its own pixel position;
// the top one takes the input, the ones below wait (modal, nested). The
// model stays the truth: whenever the layer hands control to the person, the
// views are first brought in line with the sheets (sync), and what the
// person does goes straight into the caller's variables and, for an element
// with a code, into the one pending code that Edit_Prop_Sheet_ or
// Quick_Check_Prop_Sheet_ picks up. Labels, lines and areas are drawn by the
// sheet itself at their positions (labels at their base line); the widgets
// carry no FLTK labels, which FLTK would draw outside them.
#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "button_faces.h"
#include "cp850.h"
#include "gui_state.h"
#include "label_fit.h"
#include "picture_shapes.h"
#include "switch_captions.h"
#include "typed_input.h"
#include "window_layout.h"
#include "window_session.h"

namespace vorkagui {
namespace {

// ---- colours, fonts and pictures ----

Fl_Color colour(int entry) {
  if (entry < 0 || entry > 255) entry = 0;
  const int* rgb = g_gui.palette[entry];
  auto channel = [](int v) { return static_cast<uchar>(std::clamp(v, 0, 255)); };
  return fl_rgb_color(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

constexpr Fl_Font kFieldFont = FL_COURIER;
constexpr int kFontSize = kLabelSize;  // labels and fields

void label_font(int style, int size = 0) {
  const Fl_Font font = style == 1 || style == 2 ? FL_HELVETICA_BOLD : FL_HELVETICA;
  fl_font(font, size > 0 ? size : style == 1 ? kHeadingSize : kFontSize);
}

void draw_raster(const VorkaRaster* r, int x, int y, Fl_Color c) {
  if (!drawable(r)) return;
  fl_color(c);
  for (int row = 0; row < r->height; ++row) {
    for (int col = 0; col < r->width; ++col) {
      if (r->bits[row * r->bytes_per_row + col / 8] & (0x80 >> (col % 8))) fl_rectf(x + col, y + row, 1, 1);
    }
  }
}

// Edges of a box: light above and left, dark below and right (raised), or
// the other way round (sunken).
void draw_edges(int x, int y, int w, int h, bool sunken) {
  const Fl_Color light = colour(_MENUE_SUN_CI);
  const Fl_Color dark = colour(_MENUE_LIN_CI);
  fl_color(sunken ? dark : light);
  fl_xyline(x, y, x + w - 1);
  fl_yxline(x, y, y + h - 1);
  fl_color(sunken ? light : dark);
  fl_xyline(x, y + h - 1, x + w - 1);
  fl_yxline(x + w - 1, y, y + h - 1);
}

void draw_text(const std::string& cp850, int x, int y) {
  const std::string text = cp850_to_utf8(cp850);
  fl_draw(text.c_str(), static_cast<int>(text.size()), x, y);
}

// The text a widget shows must not start FLTK's symbol or shortcut syntax.
std::string menu_text(const std::string& cp850) {
  std::string out;
  for (char c : cp850_to_utf8(cp850)) {
    if (c == '&' || c == '@') out += c;
    out += c;
  }
  return out;
}

class SheetView;
class MessageBox;

// ---- label layout ----

// The label fitting's measure of a label in the window's font.
Box ink_box(const std::string& utf8, int style, int size, int x, int y) {
  label_font(style, size);
  int dx = 0, dy = 0, w = 0, h = 0;
  fl_text_extents(utf8.c_str(), static_cast<int>(utf8.size()), dx, dy, w, h);
  const int advance = static_cast<int>(std::ceil(fl_width(utf8.c_str(), static_cast<int>(utf8.size()))));
  return Box{x + std::min(dx, 0), y + dy, std::max(dx + w, advance) - std::min(dx, 0), h};
}

std::string label_utf8(const std::string& cp850, bool ellipsis) {
  return cp850_to_utf8(cp850) + (ellipsis ? "\xE2\x80\xA6" : "");
}

const LabelMeasure kLabelMeasure = {
    [](const std::string& text, bool ellipsis, int style, int size, int x, int y) {
      return ink_box(label_utf8(text, ellipsis), style, size, x, y);
    },
    [](const std::string& text, bool ellipsis, int style, int size) {
      label_font(style, size);
      const std::string shown = label_utf8(text, ellipsis);
      return static_cast<int>(std::ceil(fl_width(shown.c_str(), static_cast<int>(shown.size()))));
    },
};

struct WindowState {
  Fl_Double_Window* window = nullptr;
  std::vector<SheetView*> views;  // one per sheet of the model, bottom to top
  MessageBox* box = nullptr;      // a message or question being shown
  Fl_Group* focus_owner = nullptr;  // the view or box that last got the focus
  WindowSession session;          // the pending code and refusal
  int char_width = 7;             // one character of the field font, pixels
};

// The program's one window, like the one graphics mode it stands for.
WindowState g_window;

void sync();
int run_box(const std::vector<std::string>& lines, BoxKind kind);
extern const WindowToolkit kToolkit;

void report_code(int serial, int code) { note_code(g_window.session, serial, code); }

// ---- keyboard focus ----

// The children of a view or box in the order Tab visits them: by their
// places, as the other window backend orders its controls.
std::vector<Fl_Widget*> tab_order(Fl_Group* group) {
  std::vector<Box> boxes;
  for (int i = 0; i < group->children(); ++i) {
    const Fl_Widget* w = group->child(i);
    boxes.push_back(Box{w->x(), w->y(), w->w(), w->h()});
  }
  std::vector<Fl_Widget*> order;
  for (size_t i : vorkagui::tab_order(boxes, kRowHeight / 2)) order.push_back(group->child(static_cast<int>(i)));
  return order;
}

// Moves the focus within `group` to the next (direction 1) or previous (-1)
// widget that takes it, wrapping at both ends; with no focus inside yet, to
// the first (or last) one.
bool move_focus(Fl_Group* group, int direction) {
  const std::vector<Fl_Widget*> order = tab_order(group);
  const int n = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (Fl::focus() != nullptr && order[static_cast<size_t>(i)]->contains(Fl::focus())) at = i;
  }
  for (int step = 1; step <= n; ++step) {
    const int i = at < 0 ? (direction > 0 ? step - 1 : n - step) : ((at + direction * step) % n + n) % n;
    Fl_Widget* w = order[static_cast<size_t>(i)];
    if (w->visible() && w->active() && w->take_focus()) return true;
  }
  return false;
}

bool is_tab(int event) { return event == FL_KEYBOARD && Fl::event_key() == FL_Tab; }
int tab_direction() { return Fl::event_state(FL_SHIFT) ? -1 : 1; }

// ---- buttons ----

// A button drawn by us: a face with a picture (and, in message boxes, a
// caption), pressed with the mouse or, when it has the focus, with space or
// Enter.
class FaceButton : public Fl_Widget {
 public:
  explicit FaceButton(const Box& b) : Fl_Widget(b.x, b.y, b.w, b.h) { box(FL_NO_BOX); }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH:
        if (!usable()) return 1;
        if (Fl::visible_focus()) take_focus();
        pressed_ = true;
        redraw();
        return 1;
      case FL_DRAG: {
        const bool inside = Fl::event_inside(this) != 0;
        if (inside != pressed_) {
          pressed_ = inside;
          redraw();
        }
        return 1;
      }
      case FL_RELEASE:
        if (pressed_) {
          pressed_ = false;
          redraw();
          use();
        }
        return 1;
      case FL_FOCUS:
        if (!usable()) return 0;
        redraw();
        return Fl::visible_focus();
      case FL_UNFOCUS:
        redraw();
        return 1;
      case FL_KEYBOARD:
        if (Fl::focus() == this && usable() &&
            (Fl::event_key() == ' ' || Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
          use();
          return 1;
        }
        return 0;
      case FL_ENTER:
      case FL_LEAVE:
        return 1;
      default:
        return Fl_Widget::handle(event);
    }
  }

 protected:
  enum class Look { kRaised, kField };

  virtual bool usable() const { return true; }
  virtual bool chosen() const { return false; }
  bool pressed() const { return pressed_; }
  virtual Look look() const { return Look::kRaised; }
  virtual const VorkaRaster* face() const = 0;
  virtual void use() = 0;

  std::string caption_;  // CP850, drawn beside the picture

  void draw() override {
    const bool sunken = pressed_ || chosen();
    if (look() == Look::kField) {
      fl_color(colour(_EDIT_BG_CI));
      fl_rectf(x(), y(), w(), h());
      draw_edges(x(), y(), w(), h(), true);
    } else {
      fl_color(colour(sunken ? _MENUE_SUN_CI : _BUTTON_CI));
      fl_rectf(x(), y(), w(), h());
      fl_color(colour(_MENUE_LIN_CI));
      fl_rect(x(), y(), w(), h());
      draw_edges(x() + 1, y() + 1, w() - 2, h() - 2, sunken);
    }
    const VorkaRaster* r = face();
    const int shift = sunken && look() == Look::kRaised ? 1 : 0;
    const Fl_Color ink = colour(usable() ? _BLACK_CI : _MENUE_SHAD_CI);
    int px = x() + (w() - (drawable(r) ? r->width : 0)) / 2 + shift;
    if (!caption_.empty()) px = x() + 6 + shift;
    const int py = y() + (h() - (drawable(r) ? r->height : 0)) / 2 + shift;
    draw_raster(r, px, py, ink);
    if (!caption_.empty()) {
      label_font(0);
      fl_color(ink);
      draw_text(caption_, px + (drawable(r) ? r->width : 0) + 6, y() + h() / 2 + 4 + shift);
    }
    if (Fl::focus() == this && Fl::visible_focus()) {
      // A field's face fills it nearly to its edges: the frame goes round
      // the face, between it and the edges.
      const int inset = look() == Look::kField ? 1 : 3;
      fl_color(colour(_BLACK_CI));
      fl_line_style(FL_DOT);
      fl_rect(x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset);
      fl_line_style(0);
    }
  }

 private:
  bool pressed_ = false;
};

/// Something in a view that shows the model: brought up to date at each sync.
struct Refreshable {
  virtual void refresh() = 0;
  virtual ~Refreshable() = default;
};

// ---- sheet views ----

class SheetView : public Fl_Group {
 public:
  explicit SheetView(Sheet& sheet)
      : Fl_Group(sheet.left, sheet.top, sheet.right - sheet.left + 1 + kShadowOffset,
                 sheet.bottom - sheet.top + 1 + kShadowOffset),
        sheet_(&sheet) {
    end();
    resizable(nullptr);
    box(FL_NO_BOX);
  }

  int serial() const { return sheet_ != nullptr ? sheet_->serial : 0; }
  // Element `i`; once detached an empty one, so that a widget still asked
  // by FLTK on its way out touches nothing of the freed sheet.
  Element& element(size_t i) {
    static Element none;
    if (sheet_ == nullptr) return none = Element{};
    return sheet_->elements[i];
  }
  void bind(Sheet& sheet) { sheet_ = &sheet; }
  void detach() { sheet_ = nullptr; }  // the sheet is gone: the view only waits to be deleted

  // Widgets for elements added since the last sync, then every widget
  // redrawn from its variable and activity.
  void refresh();

  // The person used element `index`: a switch toggles, a choice button
  // selects its value, a help button shows its help; a code is reported.
  // `by` is the widget used: when a sheet it opens closes, the focus comes
  // back to it.
  void use(size_t index, Fl_Widget* by) {
    if (sheet_ == nullptr) return;
    note_used(g_window.session, serial(), find(by));
    if (!use_element(g_window.session, kToolkit, serial(), element(index))) return;
    if (parent() != nullptr) parent()->redraw();
  }

  bool takes_input() const;

  // A picture of this sheet reports code 1 only where no element carries it.
  bool picture_usable() const { return sheet_ != nullptr && picture_reports_code(*sheet_); }
  void use_picture(Fl_Widget* by) {
    if (!picture_usable()) return;
    note_used(g_window.session, serial(), find(by));
    report_code(serial(), 1);
    if (parent() != nullptr) parent()->redraw();
  }

  int handle(int event) override {
    if (sheet_ == nullptr) return 0;
    switch (event) {
      case FL_PUSH:
        if (!takes_input()) return 0;
        if (Fl_Group::handle(event)) return 1;
        if (click_caption(Fl::event_x() - sheet_->moved_x, Fl::event_y() - sheet_->moved_y)) return 1;
        if (sheet_->movable == 0 || !inside_body(Fl::event_x(), Fl::event_y())) return 0;
        dragging_ = true;
        drag_x_ = Fl::event_x();
        drag_y_ = Fl::event_y();
        return 1;
      case FL_DRAG:
        if (!dragging_) return Fl_Group::handle(event);
        move_by(Fl::event_x() - drag_x_, Fl::event_y() - drag_y_);
        return 1;
      case FL_RELEASE:
        if (!dragging_) return Fl_Group::handle(event);
        dragging_ = false;
        return 1;
      case FL_FOCUS:
      case FL_KEYBOARD:
      case FL_SHORTCUT:
      case FL_MOUSEWHEEL:
      case FL_MOVE:
      case FL_ENTER:
        if (!takes_input()) return 0;
        if (is_tab(event)) return move_focus(this, tab_direction()) ? 1 : 0;
        return Fl_Group::handle(event);
      default:
        return Fl_Group::handle(event);
    }
  }

  void draw() override;

 private:
  bool inside_body(int px, int py) const {
    return px >= sheet_->left && px <= sheet_->right && py >= sheet_->top && py <= sheet_->bottom;
  }

  // Moves the sheet as the person drags it; the model and the registered
  // displacement follow at once. Part of the sheet always stays in the window.
  void move_by(int dx, int dy) {
    const Fl_Group* w = parent();
    if (w == nullptr) return;
    const int width = sheet_->right - sheet_->left + 1;
    const int left = std::clamp(sheet_->left + dx, 30 - width, w->w() - 30);
    const int top = std::clamp(sheet_->top + dy, 0, std::max(0, w->h() - kTitleBarHeight));
    dx = left - sheet_->left;
    dy = top - sheet_->top;
    if (dx == 0 && dy == 0) return;
    drag_x_ += dx;
    drag_y_ += dy;
    sheet_->left += dx;
    sheet_->right += dx;
    sheet_->top += dy;
    sheet_->bottom += dy;
    sheet_->moved_x += dx;
    sheet_->moved_y += dy;
    if (sheet_->displacement_x != nullptr) *sheet_->displacement_x = sheet_->moved_x;
    if (sheet_->displacement_y != nullptr) *sheet_->displacement_y = sheet_->moved_y;
    position(x() + dx, y() + dy);
    parent()->redraw();
  }

  // A click on the words of a switch works the switch, as on a check box.
  bool click_caption(int x, int y) {
    const int owner = caption_owner_at(captions_, fits_, x, y);
    for (const auto& [index, button] : buttons_) {
      if (static_cast<int>(index) != owner || !button->active() || element(index).activity < 0) continue;
      button->take_focus();
      use(index, button);
      return true;
    }
    return false;
  }

  void build(size_t index);
  void fit_labels();
  void draw_drawing(size_t index) const;
  void draw_busy() const;

  Sheet* sheet_;
  size_t built_ = 0;                      // elements that have their widgets
  size_t pictures_built_ = 0;             // pictures that have their stand-ins
  std::vector<Refreshable*> controls_;    // children that show the model
  std::vector<LabelFit> fits_;            // per element; labels only
  std::vector<Caption> captions_;         // labels that name a switch, levelled with it
  std::vector<std::pair<size_t, Fl_Widget*>> buttons_;  // element number, its button
  size_t fitted_ = 0;                     // elements when the labels were last fitted
  bool dragging_ = false;
  int drag_x_ = 0, drag_y_ = 0;           // pointer at the last drag step
};

// ---- pictures ----
//
// The pictures are described in picture_shapes.cpp; here they are only
// painted. A picture of a name we have no picture for is left out, unless
// it is the one that reports code 1.

constexpr int kWindowDpi = 96;  // the window's pixels are the pages' pixels

void paint(const std::vector<Shape>& shapes) {
  for (const Shape& s : shapes) {
    fl_color(colour(s.colour));
    const Box& b = s.box;
    switch (s.kind) {
      case ShapeKind::kFill:
        fl_rectf(b.x, b.y, b.w, b.h);
        break;
      case ShapeKind::kFrame:
        for (int i = 0; i < s.pen; ++i) fl_rect(b.x + i, b.y + i, b.w - 2 * i, b.h - 2 * i);
        break;
      case ShapeKind::kPolygon:
        if (s.points.size() == 4) {  // X's own fill of whole points: the edges as X draws them
          const Point* p = s.points.data();
          fl_polygon(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
        } else {
          fl_begin_polygon();
          for (const Point& p : s.points) fl_vertex(p.x, p.y);
          fl_end_polygon();
        }
        break;
      case ShapeKind::kOutline:
        fl_line_style(FL_SOLID, s.pen > 1 ? s.pen : 0);
        fl_begin_loop();
        for (const Point& p : s.points) fl_vertex(p.x, p.y);
        fl_end_loop();
        fl_line_style(0);
        break;
      case ShapeKind::kEllipse:
        fl_pie(b.x, b.y, b.w, b.h, 0, 360);
        break;
      case ShapeKind::kArc:
        fl_line_style(FL_SOLID, s.pen > 1 ? s.pen : 0);
        fl_arc(b.x, b.y, b.w, b.h, s.from, s.to);
        fl_line_style(0);
        break;
      case ShapeKind::kText: {
        const int size = fitted_text_size(s, [&](int at) {
          fl_font(FL_HELVETICA_BOLD_ITALIC, at);
          return fl_width(s.text);
        });
        fl_font(FL_HELVETICA_BOLD_ITALIC, size);
        fl_draw(s.text, b.x, b.y);
        break;
      }
    }
  }
}

// A picture of a sheet. The one that reports code 1 is framed like a button
// (72 × 88 pixels from where it was drawn) and used like one, with the mouse
// or, when it has the focus, with space or Enter.
class PictureSpot : public FaceButton {
 public:
  PictureSpot(SheetView* view, const Picture& p, int dx, int dy)
      : FaceButton(picture_box(p.x + dx, p.y + dy)), view_(view), name_(p.name), look_(picture_look(p.name)) {
    if (!usable() && look_ != nullptr) size(look_->w, look_->h);
  }

  int handle(int event) override { return usable() ? FaceButton::handle(event) : 0; }

 protected:
  bool usable() const override { return view_->picture_usable(); }
  const VorkaRaster* face() const override { return nullptr; }
  void use() override { view_->use_picture(this); }

  void draw() override {
    if (!usable()) {
      if (look_ != nullptr) paint(look_->shapes(Box{x(), y(), w(), h()}, kWindowDpi));
      return;
    }
    const bool sunken = pressed();
    fl_color(colour(sunken ? _MENUE_SUN_CI : _MENUE_CI));
    fl_rectf(x(), y(), w(), h());
    draw_edges(x(), y(), w(), h(), sunken);
    const int shift = sunken ? 1 : 0;
    Box face = button_face(Box{x(), y(), w(), h()}, kWindowDpi);
    face.x += shift;
    face.y += shift;
    paint(button_look(name_).shapes(face, kWindowDpi));
    if (Fl::focus() == this && Fl::visible_focus()) {
      fl_color(colour(_BLACK_CI));
      fl_line_style(FL_DOT);
      fl_rect(x() + 3, y() + 3, w() - 6, h() - 6);
      fl_line_style(0);
    }
  }

 private:
  SheetView* view_;
  std::string name_;         // as drawn
  const PictureLook* look_;  // nullptr: a name we have no picture for
};

// A button, switch, choice button, help or copy button of a sheet.
class ElementButton : public FaceButton, public Refreshable {
 public:
  ElementButton(SheetView* view, size_t index, const Box& b) : FaceButton(b), view_(view), index_(index) {}
  void refresh() override { redraw(); }

 protected:
  const Element& e() const { return view_->element(index_); }
  bool usable() const override { return e().activity > 0; }
  bool chosen() const override {
    return e().kind == Kind::kChoice && e().int_value != nullptr && *e().int_value == e().choice_value;
  }
  Look look() const override { return e().kind == Kind::kSwitch ? Look::kField : Look::kRaised; }
  const VorkaRaster* face() const override {
    switch (e().kind) {
      case Kind::kHelp: return &kHelpRaster;
      case Kind::kCopy: return &kCopyRaster;
      case Kind::kSwitch:
        if (e().int_value == nullptr || *e().int_value == 0) return &_SYMBOLIC_NO_RASTER;
        return e().picture == &_SYMBOLIC_YES_RASTER ? &kTickRaster : e().picture;
      default: return e().picture;
    }
  }
  void use() override { view_->use(index_, this); }

 private:
  SheetView* view_;
  size_t index_;
};

// A number field: shows its variable in the field's format, writes every
// number typed that the field accepts into the variable, and judges the
// whole text when the person leaves the field or presses Enter: a text the
// field refuses gives the variable back its value from before the typing,
// with a message. Up and Down step when it has steps.
class NumberField : public Fl_Input, public Refreshable {
 public:
  NumberField(SheetView* view, size_t index, const Box& b) : Fl_Input(b.x, b.y, b.w, b.h), view_(view), index_(index) {
    textfont(kFieldFont);
    textsize(kFontSize);
    when(FL_WHEN_CHANGED);
    callback(typed, this);
  }

  void refresh() override {
    Element& e = view_->element(index_);
    if (e.activity > 0) activate(); else deactivate();
    color(colour(_EDIT_BG_CI));
    textcolor(colour(_BLACK_CI));
    double shown = 0;
    std::vector<std::string> refusal;
    if (Fl::focus() == this && edited_ && e.double_value != nullptr && accept_number(e, value(), &shown, &refusal) &&
        shown == *e.double_value) {
      return;  // the person is typing this very value
    }
    show_variable();
  }

  void show_variable() {
    const Element& e = view_->element(index_);
    if (e.double_value == nullptr) return;
    value(cp850_to_utf8(format_number(e.text, *e.double_value)).c_str());
    redraw();
  }

  void step(int direction) {
    Element& e = view_->element(index_);
    if (e.activity < 0 || !e.has_steps || e.double_value == nullptr) return;
    *e.double_value = step_number(*e.double_value, e.step, e.lower, e.upper, direction);
    edited_ = false;
    show_variable();
  }

  // The person is done with the text: keep what the field accepts, else the
  // value from before the typing, and say why (shown after this event).
  // False when the text was refused.
  bool commit() {
    Element& e = view_->element(index_);
    if (!edited_ || e.double_value == nullptr) return true;
    edited_ = false;
    double number = 0;
    std::vector<std::string> refusal;
    if (accept_number(e, value(), &number, &refusal)) {
      *e.double_value = number;
      return true;
    }
    *e.double_value = before_;
    note_refusal(g_window.session, refusal);
    return false;
  }

  int handle(int event) override {
    if (event == FL_KEYBOARD) {
      const int key = Fl::event_key();
      if (key == FL_Enter || key == FL_KP_Enter) {
        commit();
        show_variable();
        position(0, size());
        return 1;
      }
      // Tab away from a refused text keeps the focus here, to correct it.
      if (key == FL_Tab && !commit()) {
        show_variable();
        position(0, size());
        return 1;
      }
      if ((key == FL_Up || key == FL_Down) && view_->element(index_).has_steps) {
        step(key == FL_Up ? 1 : -1);
        return 1;
      }
    }
    const int handled = Fl_Input::handle(event);
    if (event == FL_UNFOCUS) {
      commit();
      show_variable();
    }
    return handled;
  }

 private:
  // While typing, the variable holds the text's value when the field
  // accepts it and the value from before otherwise: a code reported before
  // the text is judged never finds half a number ("4" of "4x44").
  static void typed(Fl_Widget*, void* data) {
    auto* self = static_cast<NumberField*>(data);
    Element& e = self->view_->element(self->index_);
    if (e.double_value == nullptr) return;
    if (!self->edited_) {
      self->before_ = *e.double_value;
      self->edited_ = true;
    }
    double number = 0;
    std::vector<std::string> refusal;
    *e.double_value = accept_number(e, self->value(), &number, &refusal) ? number : self->before_;
  }

  SheetView* view_;
  size_t index_;
  bool edited_ = false;  // typed into since the text was last judged
  double before_ = 0;    // the variable when the typing began
};

// The up and down buttons beside a number field.
class StepButtons : public Fl_Widget, public Refreshable {
 public:
  StepButtons(SheetView* view, size_t index, NumberField* field, const Box& b)
      : Fl_Widget(b.x, b.y, b.w, b.h), view_(view), index_(index), field_(field) {}

  void refresh() override { redraw(); }

  int handle(int event) override {
    if (event == FL_PUSH) {
      if (view_->element(index_).activity < 0) return 1;
      pressed_ = Fl::event_y() < y() + h() / 2 ? 1 : -1;
      field_->step(pressed_);
      redraw();
      return 1;
    }
    if (event == FL_RELEASE) {
      pressed_ = 0;
      redraw();
      return 1;
    }
    return Fl_Widget::handle(event);
  }

 protected:
  void draw() override {
    const bool usable = view_->element(index_).activity > 0;
    const int half = h() / 2;
    for (int part = 0; part < 2; ++part) {
      const int top = y() + part * half;
      const int height = part == 0 ? half : h() - half;
      const bool sunken = pressed_ == (part == 0 ? 1 : -1);
      fl_color(colour(_BUTTON_CI));
      fl_rectf(x(), top, w(), height);
      draw_edges(x(), top, w(), height, sunken);
      fl_color(colour(usable ? _BLACK_CI : _MENUE_SHAD_CI));
      const int cx = x() + w() / 2, cy = top + height / 2;
      if (part == 0) {
        fl_polygon(cx - 4, cy + 2, cx + 4, cy + 2, cx, cy - 2);
      } else {
        fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2);
      }
    }
  }

 private:
  SheetView* view_;
  size_t index_;
  NumberField* field_;
  int pressed_ = 0;  // 1 upper half held, -1 lower half
};

// A list: a button showing the selected entry that drops down all entries.
class ListButton : public Fl_Choice, public Refreshable {
 public:
  ListButton(SheetView* view, size_t index, const Box& b) : Fl_Choice(b.x, b.y, b.w, b.h), view_(view), index_(index) {
    textfont(kFieldFont);
    textsize(kFontSize);
    when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
    callback(picked, this);
  }

  void refresh() override {
    const Element& e = view_->element(index_);
    if (e.activity > 0) activate(); else deactivate();
    color(colour(_EDIT_BG_CI));
    textcolor(colour(_BLACK_CI));
    if (std::vector<std::string>(e.entries.begin(), e.entries.end()) != shown_) {
      shown_.assign(e.entries.begin(), e.entries.end());
      texts_.clear();
      for (const std::string& entry : shown_) texts_.push_back(menu_text(entry));
      items_.assign(texts_.size() + 1, Fl_Menu_Item{});
      for (size_t i = 0; i < texts_.size(); ++i) {
        items_[i].text = texts_[i].c_str();
        items_[i].labelfont_ = kFieldFont;
        items_[i].labelsize_ = kFontSize;
      }
      menu(items_.data());
    }
    const int selected = e.int_value != nullptr ? *e.int_value : -1;
    value(selected >= 0 && selected < static_cast<int>(texts_.size()) ? selected : -1);
    redraw();
  }

 private:
  static void picked(Fl_Widget*, void* data) {
    auto* self = static_cast<ListButton*>(data);
    Element& e = self->view_->element(self->index_);
    if (e.activity < 0 || self->value() < 0) return;
    if (e.int_value != nullptr) *e.int_value = self->value();
    report_code(self->view_->serial(), e.code);
  }

  SheetView* view_;
  size_t index_;
  std::vector<std::string> shown_;   // entries as in the model (CP850)
  std::vector<std::string> texts_;   // the same for the menu (UTF-8)
  std::vector<Fl_Menu_Item> items_;  // the menu, ended by an empty item
};

// One row of a text column. What is typed is kept in CP850, cut to the
// column's width, and the row shows exactly what is kept.
class RowInput : public Fl_Input, public Refreshable {
 public:
  RowInput(SheetView* view, size_t index, int row, const Box& b)
      : Fl_Input(b.x, b.y, b.w, b.h), view_(view), index_(index), row_(row) {
    textfont(kFieldFont);
    textsize(kFontSize);
    when(FL_WHEN_CHANGED);
    callback(typed, this);
  }

  void refresh() override {
    const Element& e = view_->element(index_);
    const bool there = row_ < static_cast<int>(e.entries.size());
    if (there && e.activity > 0) activate(); else deactivate();
    color(colour(_EDIT_BG_CI));
    textcolor(colour(_BLACK_CI));
    const std::string text = there ? cp850_to_utf8(e.entries[static_cast<size_t>(row_)]) : "";
    if (text != value()) value(text.c_str());
    redraw();
  }

 private:
  static void typed(Fl_Widget*, void* data) {
    auto* self = static_cast<RowInput*>(data);
    Element& e = self->view_->element(self->index_);
    if (self->row_ >= static_cast<int>(e.entries.size())) return;
    std::string kept;
    std::vector<std::string> refusal;
    if (accept_typed_row(e, self->value(), &kept, &refusal)) {
      e.entries[static_cast<size_t>(self->row_)] = kept;
    } else {
      kept = e.entries[static_cast<size_t>(self->row_)];
      note_refusal(g_window.session, refusal);
    }
    const std::string shown = cp850_to_utf8(kept);
    if (shown != self->value()) {
      const int cursor = std::min(self->position(), static_cast<int>(shown.size()));
      self->value(shown.c_str());
      self->position(cursor);
    }
  }

  SheetView* view_;
  size_t index_;
  int row_;
};

void SheetView::build(size_t index) {
  Element& e = element(index);
  Box b = element_box(e, g_window.char_width);
  b.x += sheet_->moved_x;
  b.y += sheet_->moved_y;
  begin();
  switch (e.kind) {
    case Kind::kButton:
    case Kind::kSwitch:
    case Kind::kChoice:
    case Kind::kHelp:
    case Kind::kCopy:
      controls_.push_back(new ElementButton(this, index, b));
      buttons_.emplace_back(index, child(children() - 1));
      break;
    case Kind::kFloat: {
      auto* field = new NumberField(this, index, b);
      controls_.push_back(field);
      if (e.has_steps) {
        Box s = step_box(e, g_window.char_width);
        s.x += sheet_->moved_x;
        s.y += sheet_->moved_y;
        controls_.push_back(new StepButtons(this, index, field, s));
      }
      break;
    }
    case Kind::kList:
      controls_.push_back(new ListButton(this, index, b));
      break;
    case Kind::kColumn: {
      const int rows = e.table >= 0 && e.table < static_cast<int>(sheet_->elements.size())
                           ? sheet_->elements[static_cast<size_t>(e.table)].rows
                           : 0;
      for (int row = 0; row < rows && row < 100; ++row) {
        Box r = row_box(e, row, g_window.char_width);
        r.x += sheet_->moved_x;
        r.y += sheet_->moved_y;
        controls_.push_back(new RowInput(this, index, row, r));
      }
      break;
    }
    default:
      break;  // drawn, not used
  }
  end();
}

void SheetView::refresh() {
  // Step buttons follow their field, which may have got its steps late.
  for (; built_ < sheet_->elements.size(); ++built_) build(built_);
  for (; pictures_built_ < sheet_->pictures.size(); ++pictures_built_) {
    const Picture& p = sheet_->pictures[pictures_built_];
    begin();
    new PictureSpot(this, p, sheet_->moved_x, sheet_->moved_y);
    end();
  }
  for (Refreshable* control : controls_) control->refresh();
  redraw();
}

void SheetView::fit_labels() {
  fits_ = vorkagui::fit_labels(*sheet_, kLabelMeasure);
  captions_ = level_captions(*sheet_, fits_, g_window.char_width);
  fitted_ = sheet_->elements.size();
  report_layout(*sheet_, fits_);
  std::vector<ReportedControl> reported;
  for (const auto& [index, button] : buttons_) {
    const Box b{button->x() - sheet_->moved_x, button->y() - sheet_->moved_y, button->w(), button->h()};
    reported.push_back(ReportedControl{control_kind(sheet_->elements[index]), b,
                                       cp850_to_utf8(accessible_name(*sheet_, index, captions_))});
  }
  report_controls(reported);
}

void SheetView::draw_drawing(size_t index) const {
  const Element& e = sheet_->elements[index];
  const int dx = sheet_->moved_x, dy = sheet_->moved_y;
  switch (e.kind) {
    case Kind::kText: {
      const LabelFit& f = fits_[index];
      const std::string shown = shown_utf8(f);
      label_font(e.style, f.size);
      fl_color(colour(text_colour_entry(e.colour)));
      fl_draw(shown.c_str(), static_cast<int>(shown.size()), e.x + dx, e.y + dy + caption_shift(captions_, index));
      break;
    }
    case Kind::kLine: {
      // An engraved line: dark, with a light line beside it.
      const bool flat = std::abs(e.y2 - e.y) <= std::abs(e.x2 - e.x);
      fl_color(colour(_MENUE_SHAD_CI));
      fl_line(e.x + dx, e.y + dy, e.x2 + dx, e.y2 + dy);
      fl_color(colour(_MENUE_SUN_CI));
      fl_line(e.x + dx + (flat ? 0 : 1), e.y + dy + (flat ? 1 : 0), e.x2 + dx + (flat ? 0 : 1),
              e.y2 + dy + (flat ? 1 : 0));
      break;
    }
    case Kind::kArea: {
      const int x = std::min(e.x, e.x2) + dx, y = std::min(e.y, e.y2) + dy;
      const int w = std::abs(e.x2 - e.x) + 1, h = std::abs(e.y2 - e.y) + 1;
      if (e.filled) {
        fl_color(colour(_EDIT_BG_CI));
        fl_rectf(x, y, w, h);
      }
      if (e.style == 6 && !e.filled) {  // a framed area: an engraved frame
        fl_color(colour(_MENUE_SHAD_CI));
        fl_rect(x, y, w, h);
        fl_color(colour(_MENUE_SUN_CI));
        fl_rect(x + 1, y + 1, w, h);
      } else {
        draw_edges(x, y, w, h, true);
      }
      break;
    }
    default:
      break;
  }
}

// A bar turning by an eighth at each step of the busy indicator.
void SheetView::draw_busy() const {
  const Box b = busy_box(sheet_->busy_x + sheet_->moved_x, sheet_->busy_y + sheet_->moved_y);
  fl_color(colour(_BUTTON_CI));
  fl_rectf(b.x, b.y, b.w, b.h);
  draw_edges(b.x, b.y, b.w, b.h, true);
  const double angle = (g_gui.busy_step % 8) * M_PI / 4;
  const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  const int rx = static_cast<int>(std::lround(std::cos(angle) * 7));
  const int ry = static_cast<int>(std::lround(std::sin(angle) * 7));
  fl_color(colour(_BLACK_CI));
  fl_line_style(FL_SOLID, 3);
  fl_line(cx - rx, cy - ry, cx + rx, cy + ry);
  fl_line_style(0);
}

void SheetView::draw() {
  if (sheet_ == nullptr) return;
  if ((damage() & ~FL_DAMAGE_CHILD) == 0) {  // only a widget changed: it draws itself
    draw_children();
    return;
  }
  const Sheet& s = *sheet_;
  const int x = s.left, y = s.top, w = s.right - s.left + 1, h = s.bottom - s.top + 1;
  if (w <= 0 || h <= 0) return;
  if (s.framed) {
    fl_color(colour(_MENUE_LIN_CI));
    fl_rectf(x + kShadowOffset, y + kShadowOffset, w, h);
  }
  fl_color(colour(_MENUE_CI));
  fl_rectf(x, y, w, h);
  if (s.framed) {
    fl_color(colour(_MENUE_LIN_CI));
    fl_rect(x, y, w, h);
    draw_edges(x + 1, y + 1, w - 2, h - 2, false);
  }
  fl_push_clip(x, y, w, h);
  if (!s.title.empty()) {
    fl_color(colour(_MENUE_SHAD_CI));
    fl_rectf(x + 4, y + 4, w - 8, kTitleBarHeight - 8);
    label_font(2);
    fl_color(colour(_MENUE_SUN_CI));
    draw_text(s.title, x + 10, y + kTitleBarHeight - 9);
  }
  if (fitted_ != s.elements.size() || fits_.size() != s.elements.size()) fit_labels();
  // A label that starts in a filled area (a label box) stays inside it.
  const Element* box = nullptr;
  for (size_t i = 0; i < s.elements.size(); ++i) {
    const Element& e = s.elements[i];
    if (e.kind == Kind::kArea && e.filled) box = &e;
    const bool boxed = e.kind == Kind::kText && box != nullptr && e.x >= std::min(box->x, box->x2) &&
                       e.x <= std::max(box->x, box->x2) && e.y >= std::min(box->y, box->y2) &&
                       e.y <= std::max(box->y, box->y2);
    if (boxed) {
      fl_push_clip(std::min(box->x, box->x2) + s.moved_x + 1, std::min(box->y, box->y2) + s.moved_y + 1,
                   std::abs(box->x2 - box->x) - 1, std::abs(box->y2 - box->y) - 1);
    }
    draw_drawing(i);
    if (boxed) fl_pop_clip();
  }
  if (s.has_busy) draw_busy();
  fl_pop_clip();
  draw_children();
}

// ---- message boxes ----

// A message (one OK button) or a yes/no question, above all sheets until
// answered. Keys: Enter or space press the focused button, Escape and n
// answer no (or close a message), j and y answer yes.
class MessageBox : public Fl_Group {
 public:
  MessageBox(const std::vector<std::string>& lines, bool question, int window_w, int window_h)
      : Fl_Group(0, 0, 10, 10), question_(question) {
    label_font(0);
    for (const std::string& line : lines) {
      size_t start = 0;
      for (;;) {
        const size_t end = line.find('\n', start);
        lines_.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    int text_w = 0;
    for (const std::string& line : lines_) {
      text_w = std::max(text_w, static_cast<int>(fl_width(cp850_to_utf8(line).c_str())));
    }
    const int w = std::max(200, text_w + 48);
    const int h = 24 + static_cast<int>(lines_.size()) * 16 + 16 + kButtonH + 16;
    const int x = std::max(0, (window_w - w) / 2), y = std::max(0, (window_h - h) / 2);
    resize(x, y, w + kShadowOffset, h + kShadowOffset);
    w_ = w;
    h_ = h;
    const int by = y + h - 16 - kButtonH;
    if (question_) {
      yes_ = new Answer(this, Box{x + w / 2 - kButtonW - 12, by, kButtonW, kButtonH}, 1, "Ja", &_SYMBOLIC_OK_RASTER);
      new Answer(this, Box{x + w / 2 + 12, by, kButtonW, kButtonH}, 0, "Nein", &_SYMBOLIC_BREAK_RASTER);
    } else {
      yes_ = new Answer(this, Box{x + (w - kButtonW) / 2, by, kButtonW, kButtonH}, 1, "OK", &_SYMBOLIC_OK_RASTER);
    }
    end();
  }

  int answer() const { return answer_; }
  void focus_first() { yes_->take_focus(); }

  int handle(int event) override {
    if (is_tab(event)) return move_focus(this, tab_direction()) ? 1 : 0;
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
      const int key = Fl::event_key();
      if (key == FL_Escape || (question_ && key == 'n')) {
        answer_ = 0;
        return 1;
      }
      if (question_ && (key == 'j' || key == 'y')) {
        answer_ = 1;
        return 1;
      }
    }
    return Fl_Group::handle(event);
  }

  void draw() override {
    fl_color(colour(_MENUE_LIN_CI));
    fl_rectf(x() + kShadowOffset, y() + kShadowOffset, w_, h_);
    fl_color(colour(_MENUE_CI));
    fl_rectf(x(), y(), w_, h_);
    fl_color(colour(_MENUE_LIN_CI));
    fl_rect(x(), y(), w_, h_);
    draw_edges(x() + 1, y() + 1, w_ - 2, h_ - 2, false);
    label_font(0);
    fl_color(colour(_BLACK_CI));
    int baseline = y() + 24 + 12;
    for (const std::string& line : lines_) {
      draw_text(line, x() + 24, baseline);
      baseline += 16;
    }
    draw_children();
  }

 private:
  static constexpr int kButtonW = 72, kButtonH = 24;

  class Answer : public FaceButton {
   public:
    Answer(MessageBox* box, const Box& b, int value, const char* caption, const VorkaRaster* face)
        : FaceButton(b), box_(box), value_(value), face_(face) {
      caption_ = caption;
    }

   protected:
    const VorkaRaster* face() const override { return face_; }
    void use() override { box_->answer_ = value_; }

   private:
    MessageBox* box_;
    int value_;
    const VorkaRaster* face_;
  };

  bool question_;
  std::vector<std::string> lines_;  // CP850
  Answer* yes_ = nullptr;
  int answer_ = -1;                 // -1 while waiting
  int w_ = 0, h_ = 0;               // the box without its shadow
};

// The view or box that takes the person's input.
Fl_Group* input_owner() {
  if (g_window.box != nullptr) return g_window.box;
  return g_window.views.empty() ? nullptr : g_window.views.back();
}

bool SheetView::takes_input() const { return input_owner() == this; }

// Gives the focus to the first element (in Tab order) of the input owner that takes it,
// when the owner has changed since the last time.
// A sheet that is the input owner again, after the one above it closed,
// gives the focus back to the widget that opened that one.
void settle_focus() {
  Fl_Group* owner = input_owner();
  if (owner == g_window.focus_owner) return;
  g_window.focus_owner = owner;
  Fl::focus(nullptr);
  if (owner == nullptr) return;
  const auto* view = owner == g_window.box ? nullptr : static_cast<const SheetView*>(owner);
  const int used = view != nullptr ? used_control(g_window.session, view->serial()) : -1;
  if (used >= 0 && used < owner->children()) {
    Fl_Widget* back = owner->child(used);
    if (back->visible() && back->active() && back->take_focus()) return;
  }
  move_focus(owner, 1);
}

// The window's boxes show no icon: a note and an error look alike here.
int run_box(const std::vector<std::string>& lines, BoxKind kind) {
  if (g_window.window == nullptr) return 0;
  const bool question = kind == BoxKind::kQuestion;
  MessageBox* outer = g_window.box;  // a help box may open above a question
  Fl_Widget* focus_before = Fl::focus();
  Fl_Group::current(nullptr);
  auto* box = new MessageBox(lines, question, g_window.window->w(), g_window.window->h());
  g_window.window->add(box);
  g_window.box = box;
  box->focus_first();
  g_window.focus_owner = box;
  g_window.window->redraw();
  while (box->answer() < 0 && g_window.window != nullptr && g_window.window->shown()) Fl::wait(0.5);
  const int answer = box->answer() > 0 ? 1 : 0;
  if (g_window.window != nullptr) {
    g_window.window->remove(box);
    g_window.window->redraw();
  }
  delete box;
  g_window.box = outer;
  g_window.focus_owner = input_owner();
  if (focus_before != nullptr && g_window.focus_owner != nullptr && g_window.focus_owner->contains(focus_before)) {
    Fl::focus(focus_before);
  }
  return answer;
}

// ---- the window ----

std::string window_label() {
  std::string label = cp850_to_utf8(g_gui.window_title);
  if (!g_gui.frame_title.empty()) label += (label.empty() ? "" : " - ") + cp850_to_utf8(g_gui.frame_title);
  return label;
}

// Escape, or closing the window, answers a message box with no and presses
// the cancel button of the top sheet (when it has one).
void escape(Fl_Widget*, void*) {
  if (g_window.box != nullptr) return;  // the box answers Escape itself
  if (g_gui.sheets.empty() || g_window.views.empty()) return;
  const Sheet& top = g_gui.sheets.back();
  const Element* cancel = cancel_button(top);
  if (cancel != nullptr) report_code(top.serial, cancel->code);
}

class GraphicsWindow : public Fl_Double_Window {
 public:
  GraphicsWindow(int w, int h) : Fl_Double_Window(w, h) { callback(escape); }

  void draw() override {
    if ((damage() & ~FL_DAMAGE_CHILD) != 0) {
      fl_color(colour(_MENUE_SHAD_CI));
      fl_rectf(0, 0, w(), h());
    }
    draw_children();
  }
};

void sync() {
  if (g_window.window == nullptr) return;
  std::deque<Sheet>& sheets = g_gui.sheets;
  std::vector<SheetView*>& views = g_window.views;
  size_t keep = 0;
  while (keep < views.size() && keep < sheets.size() && views[keep]->serial() == sheets[keep].serial) ++keep;
  // The sheets of these views are gone already: every view is detached and
  // out of the window before any is deleted, and the focus is taken away,
  // so that FLTK, looking for a new focus while a widget is deleted, never
  // reaches an element that is no more.
  std::vector<SheetView*> gone(views.begin() + static_cast<std::ptrdiff_t>(keep), views.end());
  views.resize(keep);
  for (SheetView* view : gone) {
    view->detach();
    if (view->contains(Fl::focus())) Fl::focus(nullptr);
    if (g_window.focus_owner == view) g_window.focus_owner = nullptr;
    g_window.window->remove(view);
  }
  for (SheetView* view : gone) delete view;
  for (size_t i = views.size(); i < sheets.size(); ++i) {
    Fl_Group::current(nullptr);
    auto* view = new SheetView(sheets[i]);
    const int below_box = g_window.box != nullptr ? g_window.window->find(g_window.box) : g_window.window->children();
    g_window.window->insert(*view, below_box);
    views.push_back(view);
    // A new view may take the place (and address) of one just deleted: its
    // focus is settled afresh, never taken for the old one's.
    if (g_window.box == nullptr) g_window.focus_owner = nullptr;
  }
  for (size_t i = 0; i < views.size(); ++i) {
    views[i]->bind(sheets[i]);
    views[i]->refresh();
  }
  forget_gone_sheets(g_window.session, sheets);
  const std::string label = window_label();
  if (g_window.window->label() == nullptr || label != g_window.window->label()) {
    g_window.window->copy_label(label.c_str());
  }
  settle_focus();
  g_window.window->redraw();
}

// ---- the backend ----

void start() {
  if (g_window.window != nullptr || fl_display == nullptr) return;
  fl_font(kFieldFont, kFontSize);
  g_window.char_width = std::max(1, static_cast<int>(std::ceil(fl_width("0"))));
  Fl_Group::current(nullptr);
  g_window.window = new GraphicsWindow(std::max(1, _NPIXEL_X), std::max(1, _NPIXEL_Y));
  g_window.window->end();
  g_window.window->copy_label(window_label().c_str());
  g_window.window->show();
  Fl::check();
}

void stop() {
  if (g_window.window == nullptr) return;
  for (SheetView* view : g_window.views) view->detach();  // their sheets may be gone already
  Fl::focus(nullptr);
  g_window.window->hide();
  delete g_window.window;  // deletes the views with it
  const int char_width = g_window.char_width;
  g_window = WindowState{};
  g_window.char_width = char_width;
  Fl::flush();
  if (fl_display != nullptr) XSync(fl_display, False);
}

const WindowToolkit kToolkit = {
    sync,
    [] { Fl::wait(0.5); },
    [] { Fl::check(); },
    [] { return g_window.window != nullptr && g_window.window->shown() != 0; },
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

const Backend* window_backend() {
  if (fl_display != nullptr) return &kWindowBackend;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  fl_open_display(display);
  return &kWindowBackend;
}

bool is_window_backend(const Backend* chosen) { return chosen == &kWindowBackend; }

void window_pause(double seconds) {
  if (g_window.window == nullptr) return;
  sync();
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0 || g_window.window == nullptr || !g_window.window->shown()) return;
    Fl::wait(left);
  }
}

// The program puts the pointer where the person is expected to act next (the
// OK button of the save dialog): the keyboard focus goes there too, so that
// Enter does what a click would.
void window_place_pointer(int x, int y) {
  if (g_window.window == nullptr || !g_window.window->shown()) return;
  sync();
  XWarpPointer(fl_display, None, fl_xid(g_window.window), 0, 0, 0, 0, x, y);
  XFlush(fl_display);
  Fl_Group* owner = input_owner();
  if (owner == nullptr) return;
  for (int i = 0; i < owner->children(); ++i) {
    Fl_Widget* child = owner->child(i);
    const bool under = x >= child->x() && x < child->x() + child->w() && y >= child->y() && y < child->y() + child->h();
    if (under && child->visible() && child->active() && child->take_focus()) return;
  }
}

}  // namespace vorkagui
